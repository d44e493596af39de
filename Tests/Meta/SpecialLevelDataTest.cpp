// The catapult game's data set: what its objects load by name is there.
#include "EngineGlobals.h"
#include "Meta/SpecialLevelCatapult.h"
#include "Meta/SpecialLevelCollider.h"
#include "Objects/SimpleFrameAnim.h"
#include "qelfile/QelFile.h"
#include "qelgame/GameCore.h"
#include "qelgame/Models.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/SoundSystem.h"
#include "sparvex/ParticleEffect.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

// Checks the real GameData folder instead of a made-up one: models, particle effects, sounds and
// animation frames are asked for by the names the game objects use, so a renamed or lost asset
// shows up here. A core on null devices and a file system rooted in that folder are installed as
// globals before each test, since the objects load through them. Some tests let the objects load
// themselves through Init, others go through lists of names, and the last one renders a frame and
// looks at what was recorded.
class SpecialLevelData : public ::testing::Test {
protected:
    void SetUp() override
    {
        mCore = std::make_unique<qelgame::CGameCore>(qeldevice::CreateNullDevices());
        mFs = std::make_unique<qelfile::CFileSystem>((std::filesystem::path(DUSK_SOURCE_DIR) / "GameData").wstring());
        // Models and textures get a search folder of their own, which is why a model file can be
        // named below without its path. Particle effects are given with their full relative path.
        mFs->InsertPath(L"Data\\Models", qelfile::eFileModel);
        mFs->InsertPath(L"Data\\Textures", qelfile::eFileTexture);
        qelfile::SetFileSystem(mFs.get());
        // Comes last, once the core exists and the file system is installed.
        SetEngineGlobals(mCore.get());
    }
    void TearDown() override
    {
        // Undone in an order that keeps things usable: the globals let go of the core before it is
        // destroyed, and the file system stays installed until the core is gone.
        SetEngineGlobals(nullptr);
        mCore.reset();
        qelfile::SetFileSystem(nullptr);
    }
    std::unique_ptr<qelgame::CGameCore> mCore;
    std::unique_ptr<qelfile::CFileSystem> mFs;
};

TEST_F(SpecialLevelData, TheCatapultAndTheDrumMachineHaveTheirFrames)
{
    CMeta_SpecialLevel::CCatapult catapult;
    catapult.Init();
    // An assertion that stops the test, as the later checks mean little if the catapult's frames
    // did not load.
    ASSERT_EQ(catapult.GetAnim()->GetFrameCount(), 5);
    qelmath::Vec3<float> at;
    catapult.GetPosition(&at);
    EXPECT_EQ(at.x, 0.0f);
    EXPECT_EQ(at.z, -300.0f) << "at the near edge";
    CMeta_SpecialLevel::CCollider drum;
    drum.Init();
    EXPECT_EQ(drum.mWorking->GetFrameCount(), 2);
    EXPECT_EQ(drum.mBroken->GetFrameCount(), 2);
}

TEST_F(SpecialLevelData, ShellsPacksStarsEffectsAndSoundsLoadByTheirNames)
{
    for (const wchar_t* name :
         {L"shell_tykva", L"shell_sok", L"shell_bomby", L"shell_morda", L"shell_gaz", L"box_shell_tykva", L"box_shell_sok",
          L"box_shell_bomby", L"box_shell_morda", L"box_shell_gaz", L"prize_star", L"missed_ico", L"red_glow"}) {
        qelgame::CStaticObject3D model(mCore.get());
        // All these names are models inside one file, so a result above 0 is wanted for each name,
        // not just for the file.
        EXPECT_GT(model.LoadModel(L"dhw_sp_level_01.QELM", name, 11), 0) << name;
    }
    for (const wchar_t* name :
         {L"dhw_spl_tykva_01", L"dhw_spl_sok_01", L"dhw_spl_bomba_01", L"dhw_spl_morda_01", L"dhw_spl_gaz_01",
          L"dhw_spl_kolayder_01", L"dhw_spl_kolayder_02", L"dhw_prize_star_fx_01", L"dhw_strange_zombie_01",
          L"dhw_miss_fx_01", L"dhw_miss_fx_02"}) {
        Sparvex::CParticleEffect effect(mCore.get());
        EXPECT_NE(effect.LoadEffect((std::wstring(L"Data\\Particles\\") + name).c_str(), 0, nullptr, 11), 0) << name;
    }
    // The names are looked up in this bank, so nothing after it is worth checking if it does not
    // load.
    ASSERT_NE(g_SoundSystem->Load(L"DataLoc\\Sounds\\Sounds.xml"), 0);
    for (const wchar_t* name :
         {L"Vystrel_katapulty", L"Popadanie_tykvoi_po_zombi", L"Popadanie_chesnochnym_sokom", L"Popadanie_tykvo_bomboi",
          L"Popadanie_krasnoi_tykvoi", L"Popadanie_balonom_s_gazom", L"Zombie_dies", L"Zombi_probralsya",
          L"Vzyate_padayuschego_bonusa", L"Popadanie_padayuschego_bonusa", L"Vzyate_padayuschei_zvezdy",
          L"Popadanie_v_barabano-mashinu", L"Vzryv_barabano-mashiny", L"Barabano-mashina", L"Proletayuschii_pomoshnik",
          L"Padayuschii_bonus", L"Music_Level1", L"Music_Level2", L"AS_Ogorod", L"Voice_zomb_01_Par_1",
          L"Voice_zomb_07_Par_1", L"Voice_zomb_01_Udar_9", L"Voice_zomb_07_Udar_8"})
        EXPECT_TRUE(g_SoundSystem->IsKnown(name)) << name;
}

// The flying vampire wears the helper vampire's figure from the data set and
// draws it on its pass (it is initialised as the room's pool does it).
TEST_F(SpecialLevelData, TheFlyingVampireIsDrawnWithTheHelpersFigure)
{
    CMeta_SpecialLevel::CFlyingVampire vampire;
    ASSERT_TRUE(vampire.Init(11, 1));
    ASSERT_TRUE(vampire.Load(11));
    ASSERT_NE(vampire.mAnim, nullptr);
    vampire.Place(400.0f, 0.0f, 200.0f);
    // A true result means the flight is still on: at 500 units a second it has gone 50 units, from
    // x 400 to 350.
    EXPECT_TRUE(vampire.UpdateFlight(0.1f));
    qelcore::CRenderSystem& render = *g_RenderSystem;
    render.Begin();
    vampire.DoRender();
    // The journal is copied before End, so the check does not depend on what End does with it.
    // With null devices there is no picture to look at, and the recorded calls are the evidence
    // that something was drawn.
    const auto journal = render.FrameJournal();
    render.End();
    EXPECT_FALSE(journal.empty());
}
