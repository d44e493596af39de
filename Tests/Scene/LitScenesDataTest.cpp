// The lights, weather and animated models of the graveyard and the ruins, as
// the data set gives them: each entry holds its decoration, loaded whole, and
// a few seconds of the scene show them all.
#include "EngineGlobals.h"
#include "Interface/InterfaceBack.h"
#include "Objects/AnimObject3D.h"
#include "Objects/AnimTexture3D.h"
#include "Objects/Lampa.h"
#include "Objects/LuchiPil.h"
#include "Objects/MolniiElektr.h"
#include "Objects/ROAnimLoop.h"
#include "Objects/ROMolnia.h"
#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelFile.h"
#include "qelgame/AnimModels.h"
#include "qelgame/GameCore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

namespace {

class LitScenesData : public ::testing::Test {
protected:
    void SetUp() override
    {
        mCore = std::make_unique<qelgame::CGameCore>(qeldevice::CreateNullDevices());
        mFs = std::make_unique<qelfile::CFileSystem>((std::filesystem::path(DUSK_SOURCE_DIR) / "GameData").wstring());
        mFs->InsertPath(L"Data\\Models", qelfile::eFileModel);
        mFs->InsertPath(L"Data\\Textures", qelfile::eFileTexture);
        qelfile::SetFileSystem(mFs.get());
        mCore->GetRender()->GetSetingsManager().LoadSetingsFromXml(L"Data\\GameSetings.xml");
        SetEngineGlobals(mCore.get());
        qelcore::ClearDebugJournal();
    }
    void TearDown() override
    {
        SetEngineGlobals(nullptr);
        mCore.reset();
        qelfile::SetFileSystem(nullptr);
    }
    std::unique_ptr<CInterfaceBack> Load(const wchar_t* file)
    {
        auto back = std::make_unique<CInterfaceBack>(mCore.get());
        EXPECT_EQ(back->LoadBack(std::wstring(L"Data\\Backs\\") + file), 1);
        back->Load(11);
        return back;
    }
    // Names drawn over a few seconds of updates, with every flash forced once.
    std::set<std::wstring> Drawn(CInterfaceBack& back)
    {
        std::set<std::wstring> names;
        qelcore::CRenderSystem* rs = mCore->GetRender();
        for (int frame = 0; frame < 600; ++frame) {
            if (frame == 300)
                for (int i = 0; i < back.GetObjectCount(); ++i)
                    if (auto* flash = dynamic_cast<CROMolnia*>(back.GetBackObject(i)->object.get()))
                        flash->SetTimer(flash->GetInterval());
            back.Update(1.0f / 60.0f, nullptr);
            rs->Begin();
            back.Render();
            rs->End();
            for (const qelcore::SDrawRecord& r : rs->LastFrameJournal()) names.insert(r.name);
        }
        return names;
    }

    std::unique_ptr<qelgame::CGameCore> mCore;
    std::unique_ptr<qelfile::CFileSystem> mFs;
};

} // namespace

TEST_F(LitScenesData, TheGraveyardsLampsFlashCandleWispAndBat)
{
    auto back = Load(L"back_kladbishe.xml");
    for (const wchar_t* lamp : {L"Lampa_1", L"Lampa_2"}) {
        auto* l = dynamic_cast<CLampa*>(back->GetObject(lamp));
        ASSERT_NE(l, nullptr);
        EXPECT_FALSE(l->GetMesh().Empty());
    }
    auto* flash = dynamic_cast<CROMolnia*>(back->GetObject(L"Vspyshka_1"));
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->GetModelCount(), 2);
    EXPECT_EQ(flash->GetSoundName(), L"Grom");
    auto* candle = dynamic_cast<CROAnimTextureLoop*>(back->GetObject(L"Svecha_1"));
    ASSERT_NE(candle, nullptr);
    for (int i = 0; i < candle->GetFrameCount(); ++i) EXPECT_FALSE(candle->GetFrameTexture(i).Empty());
    auto* wisp = dynamic_cast<CROAnimModelLoop*>(back->GetObject(L"Prizrak01"));
    ASSERT_NE(wisp, nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_NE(wisp->GetFrame(i), nullptr);
    auto* bat = dynamic_cast<CAnimObject3D*>(back->GetObject(L"Letuchaya_1"));
    ASSERT_NE(bat, nullptr);
    ASSERT_NE(bat->GetAnimation(), nullptr);
    EXPECT_EQ(bat->GetAnimation()->GetPartCount(), 3);
    EXPECT_TRUE(bat->GetAnimation()->IsLooping());

    const std::set<std::wstring> drawn = Drawn(*back);
    for (const wchar_t* name : {L"Lampa_1", L"Lampa_2", L"Vspyshka_1", L"Razryad_1", L"Svecha_1", L"Prizrak01",
                                L"Prizrak04", L"mysh_telo", L"mysh_krylo_l"})
        EXPECT_TRUE(drawn.count(name)) << qelcore::WideToUtf8(name);
    EXPECT_FALSE(qelcore::JournalContains(L"", qelcore::ELogLevel::Error));
}

TEST_F(LitScenesData, TheRuinsRaysArcsFlashWindowAndLantern)
{
    auto back = Load(L"back_razvaliny.xml");
    auto* rays = dynamic_cast<CLuchiPil*>(back->GetObject(L"Luchi_1"));
    ASSERT_NE(rays, nullptr);
    EXPECT_EQ(rays->GetLayers().size(), 2u);
    auto* arcs = dynamic_cast<CMolniiElektr*>(back->GetObject(L"Molniya_1"));
    ASSERT_NE(arcs, nullptr);
    EXPECT_EQ(arcs->GetState(), 1); // without State 1 it would show nothing
    EXPECT_EQ(arcs->GetEntries().size(), 3u);
    EXPECT_NE(arcs->GetGlow(), nullptr);
    ASSERT_NE(dynamic_cast<CROMolnia*>(back->GetObject(L"Vspyshka_2")), nullptr);
    auto* window = dynamic_cast<CAnimTexture3D*>(back->GetObject(L"Okno_1"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetFrameCount(), 3);
    auto* lantern = dynamic_cast<CAnimObject3D*>(back->GetObject(L"Fonar_kach"));
    ASSERT_NE(lantern, nullptr);
    ASSERT_NE(lantern->GetAnimation(), nullptr);

    const std::set<std::wstring> drawn = Drawn(*back);
    for (const wchar_t* name : {L"Luchi_1", L"Molniya_1", L"Molniya_2", L"Zasvet_1", L"Vspyshka_2", L"Okno_1",
                                L"fonar", L"fonar_cep"})
        EXPECT_TRUE(drawn.count(name)) << qelcore::WideToUtf8(name);
    EXPECT_FALSE(qelcore::JournalContains(L"", qelcore::ELogLevel::Error));
}
