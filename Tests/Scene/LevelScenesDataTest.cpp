// The level scenes of the data set, loaded as a level loads them: every
// scene file loads whole, its models and textures are found, the objects a
// level draws before the field exist and some are left to cover it where the
// scene has a split, the grounds of all six building places are there in
// every variant, and each scene's wide-screen side panel loads.
#include "EngineGlobals.h"
#include "Interface/InterfaceBack.h"
#include "Interface/back_ogon.h"
#include "Support/SceneDataFixture.h"
#include "Utils.h"
#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelFile.h"
#include "qelgame/GameCore.h"
#include "qelgame/Models.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace {

struct SSceneCase {
    const wchar_t* file;     // under Data\Backs
    int split;               // objects drawn before the field; -1 all of them
    const wchar_t* grounds;  // the building places' grounds
    int variants;            // kinds of empty place
    const wchar_t* panel;    // the side panel
};

const SSceneCase kScenes[] = {
    {L"back_ogorod.xml", 22, L"dhw_back_ogorod.QELM", 3, L"wide_side_panel_04"},
    {L"back_boloto.xml", 30, L"dhw_back_boloto.QELM", 3, L"wide_side_panel_02"},
    {L"back_kladbishe.xml", -1, L"dhw_back_kladbishe.QELM", 2, L"wide_side_panel_03"},
    {L"back_ogon.xml", 7, L"dhw_back_ogon.QELM", 1, L"wide_side_panel_05"},
    {L"back_razvaliny.xml", -1, L"dhw_back_razvaliny.QELM", 2, L"wide_side_panel_01"},
};

void PrintTo(const SSceneCase& c, std::ostream* os) { *os << qelcore::WideToUtf8(c.file); }

class LevelScenesData : public SceneDataFixture<::testing::TestWithParam<SSceneCase>> {};

TEST_P(LevelScenesData, LoadsWholeWithItsLayersPlacesAndPanel)
{
    const SSceneCase& c = GetParam();
    const bool volcano = std::wstring(c.file) == L"back_ogon.xml";
    std::unique_ptr<CInterfaceBack> back(volcano ? new Cback_ogon(mCore.get()) : new CInterfaceBack(mCore.get()));
    ASSERT_EQ(back->LoadBack(std::wstring(L"Data\\Backs\\") + c.file), 1);
    back->Load(11);

    // Every entry has its model or live object; a split leaves objects for
    // the front.
    ASSERT_GT(back->GetObjectCount(), c.split);
    if (c.split >= 0) {
        EXPECT_LE(back->GetObjectCount() - c.split, 8) << "the front covers the field only a little";
    }
    int models = 0;
    for (int i = 0; i < back->GetObjectCount(); ++i) {
        SBackObject* entry = back->GetBackObject(i);
        ASSERT_NE(entry, nullptr);
        EXPECT_NE(entry->object, nullptr) << qelcore::WideToUtf8(entry->nameModel);
        if (dynamic_cast<qelgame::CStaticObject3D*>(entry->object.get())) ++models;
    }

    // The building places: place numbers by place index as the level gives them.
    const int numbers[6] = {1, 2, 3, 6, 5, 4};
    for (int place : numbers) {
        wchar_t name[32];
        std::swprintf(name, 32, L"pod_%.2d", place);
        std::unique_ptr<qelgame::CStaticObject3D> built(LoadModel(c.grounds, name, 11 + 8));
        EXPECT_NE(built, nullptr) << qelcore::WideToUtf8(name);
        for (int variant = 1; variant <= c.variants; ++variant) {
            std::swprintf(name, 32, L"dirka_%i_%.2d", variant, place);
            std::unique_ptr<qelgame::CStaticObject3D> empty(LoadModel(c.grounds, name, 11));
            EXPECT_NE(empty, nullptr) << qelcore::WideToUtf8(name);
        }
    }
    std::unique_ptr<qelgame::CStaticObject3D> panel(LoadModel(L"dhw_wide_side_panel_01.QELM", c.panel, 11));
    EXPECT_NE(panel, nullptr);

    // A frame as the level draws it: the scene round the field, the grounds,
    // the panels; every texture is found.
    back->Update(1.0f / 60.0f, nullptr);
    qelcore::CRenderSystem* rs = mCore->GetRender();
    rs->Begin();
    if (c.split < 0) {
        back->Render();
    } else {
        back->RenderObjectsRange(0, c.split);
        back->RenderObjectsRange(c.split, -1);
    }
    if (panel) panel->Render();
    rs->End();
    int textured = 0;
    for (const qelcore::SDrawRecord& r : rs->LastFrameJournal())
        if (!r.texture.empty()) ++textured;
    EXPECT_GE(textured, models); // every drawn model is a picture
    EXPECT_EQ(JournalProblems(), "");

    if (volcano) {
        auto* ogon = static_cast<Cback_ogon*>(back.get());
        EXPECT_NE(ogon->GetMeteor(), nullptr);
        EXPECT_NE(ogon->GetTrail(), nullptr);
        EXPECT_NE(ogon->GetSmoke(), nullptr);

        // The camp fire burns beside the market, not on its roof: the market
        // stands at the same place in every level.
        std::unique_ptr<qelgame::CStaticObject3D> fire(LoadModel(L"dhw_fx_fire_01.qelm", L"dhw_fire_01", 11));
        std::unique_ptr<qelgame::CStaticObject3D> market(LoadModel(L"dhw_dom_01.QELM", L"pole_dom_market1_01", 11));
        ASSERT_NE(fire, nullptr);
        ASSERT_NE(market, nullptr);
        const auto f = fire->GetAABBox(1);
        const auto m = market->GetAABBox(1);
        EXPECT_GT(m.max.x - m.min.x, 50.0f);
        const bool apart = f.max.x <= m.min.x || m.max.x <= f.min.x || f.max.z <= m.min.z || m.max.z <= f.min.z;
        EXPECT_TRUE(apart) << "fire x " << f.min.x << ".." << f.max.x << " z " << f.min.z << ".." << f.max.z
                           << ", market x " << m.min.x << ".." << m.max.x << " z " << m.min.z << ".." << m.max.z;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, LevelScenesData, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<SSceneCase>& info) {
                             std::string name = qelcore::WideToUtf8(info.param.file);
                             return name.substr(5, name.size() - 9); // "back_X.xml" -> "X"
                         });

} // namespace
