// The living decorations of the swamp, the ruins, the graveyard and the
// garden as the data set gives them: each entry holds its decoration, loaded
// whole, and a few seconds of the scene show them all without an error.
#include "EngineGlobals.h"
#include "GameRandom.h"
#include "Interface/InterfaceBack.h"
#include "Objects/ROListopad.h"
#include "Objects/ROLuchi.h"
#include "Objects/ROModelAnimatoinList.h"
#include "Objects/ROMoveTexture.h"
#include "Objects/ROOtragenie.h"
#include "Objects/ROPlavaet.h"
#include "Objects/ROSimpleDerevo.h"
#include "Objects/Struya.h"
#include "Support/SceneDataFixture.h"
#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelFile.h"
#include "qelgame/GameCore.h"
#include "qelgame/Models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <set>

namespace {

// Works on the real data set: a test loads a back by file name, finds decorations by name and
// casts them to the class they should have. A null pointer therefore means either a missing name
// or an entry built as another class. The frames are run afterwards, because phases, offsets and
// drawn names need updates first.
class LivingScenesData : public SceneDataFixture<> {
protected:
    void SetUp() override
    {
        SceneDataFixture::SetUp();
        // Seeded after the base set-up, so that whatever that draws or seeds cannot shift the
        // sequence the tests start from, and a failure repeats from run to run.
        GameSrand(11);
    }
    // The names drawn over 20 s of frames.
    std::set<std::wstring> Drawn(CInterfaceBack& back) { return DrawnOver(back, 600, 1.0f / 30.0f, [](int) {}); }
};

} // namespace

TEST_F(LivingScenesData, TheSwampsReflectionRipplesAndLily)
{
    auto back = Load(L"back_boloto.xml");
    auto* reflection = dynamic_cast<CROOtragenie*>(back->GetObject(L"deco4_otragenie"));
    ASSERT_NE(reflection, nullptr);
    EXPECT_GE(reflection->GetVertexCount(), 24); // strips enough for a ripple
    auto* ripples = dynamic_cast<CROMoveTexture*>(back->GetObject(L"deco4_ryab"));
    ASSERT_NE(ripples, nullptr);
    // An entry can exist while its model is absent, so the model is asked for separately.
    ASSERT_NE(ripples->GetModel(), nullptr);
    auto* lily = dynamic_cast<CROPlavaet*>(back->GetObject(L"deco4_kuvshinka"));
    ASSERT_NE(lily, nullptr);
    ASSERT_NE(lily->GetModel(), nullptr);

    const std::set<std::wstring> drawn = Drawn(*back);
    for (const wchar_t* name : {L"deco4_otragenie", L"deco4_ryab", L"deco4_kuvshinka"})
        EXPECT_TRUE(drawn.count(name)) << qelcore::WideToUtf8(name);
    // Read after the 600 frames, since it is the updates that move the texture.
    EXPECT_NE(ripples->GetOffsetU(), 0.0f);
    EXPECT_FALSE(qelcore::JournalContains(L"", qelcore::ELogLevel::Error));
}

TEST_F(LivingScenesData, TheRuinsStreamAndWeedAndTheGraveyardsRays)
{
    auto ruins = Load(L"back_razvaliny.xml");
    auto* stream = dynamic_cast<CStruya*>(ruins->GetObject(L"deco4_struya"));
    ASSERT_NE(stream, nullptr);
    EXPECT_FALSE(stream->IsStopped()); // without State it would show nothing
    EXPECT_EQ(stream->GetLayers().size(), 2u);
    auto* weed = dynamic_cast<CROSimpleDerevo*>(ruins->GetObject(L"deco4_trava_kach_6"));
    ASSERT_NE(weed, nullptr);
    // The 6 at the end of the name is taken as degrees: 6 * pi / 180 is about 0.1047 rad, the unit
    // the amplitude is kept in.
    EXPECT_NEAR(weed->GetAmplitude(), 6.0f * std::numbers::pi_v<float> / 180.0f, 1e-5f); // from its name
    std::set<std::wstring> drawn = Drawn(*ruins);
    for (const wchar_t* name : {L"deco4_struya", L"deco4_trava_kach_6"})
        EXPECT_TRUE(drawn.count(name)) << qelcore::WideToUtf8(name);
    // The phase is checked after the 20 s run, when the stream has to have reached its steady
    // state.
    EXPECT_EQ(stream->GetPhase(), CStruya::eRunning);

    auto graveyard = Load(L"back_kladbishe.xml");
    auto* rays = dynamic_cast<CROLuchi*>(graveyard->GetObject(L"deco4_luchi"));
    ASSERT_NE(rays, nullptr);
    ASSERT_NE(rays->GetModel(), nullptr);
    // The assignment replaces the names from the ruins, so the rays can only be found here if the
    // graveyard drew them.
    drawn = Drawn(*graveyard);
    EXPECT_TRUE(drawn.count(L"deco4_luchi"));
    EXPECT_FALSE(qelcore::JournalContains(L"", qelcore::ELogLevel::Error));
}

TEST_F(LivingScenesData, TheGardensLeavesAndCrow)
{
    auto back = Load(L"back_ogorod.xml");
    auto* leaves = dynamic_cast<CROListopad*>(back->GetObject(L"deco4_list1"));
    ASSERT_NE(leaves, nullptr);
    EXPECT_EQ(leaves->GetModelCount(), 2);
    EXPECT_EQ(leaves->GetLeaves().size(), 18u);
    auto* crow = dynamic_cast<CROModelAnimatoinList*>(back->GetObject(L"deco4_vorona"));
    ASSERT_NE(crow, nullptr);
    ASSERT_NE(crow->GetStillModel(), nullptr);
    EXPECT_EQ(crow->GetAnimCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_NE(crow->GetAnim(i), nullptr) << i;
    // With three animations the indexes run from 0 to 2, so a click is tied to the last one.
    EXPECT_EQ(crow->GetClickIndex(), 2);

    const std::set<std::wstring> drawn = Drawn(*back);
    // The second leaf group and the crow's body parts were not looked up above; for them, turning
    // up among the drawn names is the whole check. The parts have names of their own, so drawing
    // deco4_vorona alone would not be enough.
    for (const wchar_t* name : {L"deco4_list1", L"deco4_list2", L"deco4_vorona", L"vorona_telo", L"vorona_krylo",
                                L"vorona_golova"})
        EXPECT_TRUE(drawn.count(name)) << qelcore::WideToUtf8(name);
    EXPECT_FALSE(qelcore::JournalContains(L"", qelcore::ELogLevel::Error));
}
