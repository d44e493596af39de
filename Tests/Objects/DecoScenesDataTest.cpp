// The live decorations of the data set: the scenes that have trees, clouds,
// a bat and glints load them from the bundled data without an error, and
// after some seconds each of them draws.
#include "EngineGlobals.h"
#include "GameRandom.h"
#include "Interface/InterfaceBack.h"
#include "Objects/Blesk.h"
#include "Objects/Derevo.h"
#include "Objects/Oblaka.h"
#include "Objects/ROBliki.h"
#include "Objects/ROMoveSpline.h"
#include "Support/SceneDataFixture.h"
#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelFile.h"
#include "qelgame/GameCore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Picks the class an entry is cast to and the check made on it. The two glint kinds are separate
// classes: CBlesk for eGlints and CROBliki for eGlintsOnPath.
enum EKind { eTree, eClouds, eMover, eGlints, eGlintsOnPath };

struct SEntry {
    const wchar_t* scene;
    const wchar_t* entry;
    EKind kind;
};

// The test walks its own list of scenes and picks the rows that match, so a row for another scene
// would be passed over silently. A new scene has to be added in both places.
const SEntry kEntries[] = {
    {L"back_ogorod.xml", L"Derevo_1", eTree},      {L"back_ogorod.xml", L"Derevo_2", eTree},
    {L"back_ogorod.xml", L"Oblaka", eClouds},      {L"back_ogorod.xml", L"dhw_deco2_bat", eMover},
    {L"back_ogorod.xml", L"dhw_deco2_rosa", eGlints}, {L"map_back.xml", L"dhw_deco2_oblaka", eClouds},
    {L"map_back.xml", L"dhw_deco2_bliki", eGlintsOnPath}, {L"back_main_menu.xml", L"m_stvol", eTree},
};

class DecoScenesData : public SceneDataFixture<> {
protected:
    void SetUp() override
    {
        SceneDataFixture::SetUp();
        // A fixed seed makes the decorations' random choices repeat from run to run, as far as
        // they draw on this generator.
        GameSrand(7);
    }
};

} // namespace

TEST_F(DecoScenesData, EveryDecorationLoadsAndDraws)
{
    // Each scene gets its own CInterfaceBack, while the core is shared by all three.
    for (const wchar_t* scene : {L"back_ogorod.xml", L"map_back.xml", L"back_main_menu.xml"}) {
        SCOPED_TRACE(qelcore::WideToUtf8(scene));
        CInterfaceBack back(mCore.get());
        ASSERT_EQ(back.LoadBack(std::wstring(L"Data\\Backs\\") + scene), 1);
        back.Load(11);
        // 600 steps of 1/30 s, rather than one jump of 20 s, move the scene as a running game
        // would. The checks below look at the state reached after that time.
        for (int i = 0; i < 600; ++i) back.Update(1.0f / 30.0f, nullptr); // 20 s
        for (const SEntry& e : kEntries) {
            // Wrapping one side in a wstring compares the text. Two bare pointers would compare
            // addresses, which need not match for equal literals.
            if (std::wstring(e.scene) != scene) continue;
            SCOPED_TRACE(qelcore::WideToUtf8(e.entry));
            SBackObject* entry = back.GetBackObject(back.GetObjectIndex(e.entry));
            // An ASSERT, since the entry is dereferenced next. The casts below are guarded in the
            // same way.
            ASSERT_NE(entry, nullptr);
            qelgame::CBaseGeometryObject* object = entry->object.get();
            switch (e.kind) {
            case eTree: {
                auto* tree = dynamic_cast<CDerevo*>(object);
                ASSERT_NE(tree, nullptr);
                EXPECT_GE(tree->GetRenderList().size(), 4u);
                break;
            }
            case eClouds: {
                auto* clouds = dynamic_cast<COblaka*>(object);
                ASSERT_NE(clouds, nullptr);
                EXPECT_FALSE(clouds->GetClouds().empty());
                break;
            }
            case eMover: {
                auto* mover = dynamic_cast<CROMoveSpline*>(object);
                ASSERT_NE(mover, nullptr);
                EXPECT_TRUE(mover->HasPath());
                // The mover needs both a path to follow and a model for frame number 1.
                EXPECT_NE(mover->GetFrameModel(1), nullptr);
                break;
            }
            case eGlints: {
                auto* glints = dynamic_cast<CBlesk*>(object);
                ASSERT_NE(glints, nullptr);
                // An exact count, tied to the bundled point set: changing that data means changing
                // this number.
                EXPECT_EQ(glints->GetPoints().size(), 15u);
                break;
            }
            case eGlintsOnPath: {
                auto* glints = dynamic_cast<CROBliki*>(object);
                ASSERT_NE(glints, nullptr);
                // The number of glints is left open here; what matters is that there are some and
                // that their texture was found.
                EXPECT_GT(glints->GetCount(), 0);
                EXPECT_FALSE(glints->GetTexture().Empty());
                break;
            }
            }
        }
        qelcore::CRenderSystem* rs = mCore->GetRender();
        rs->Begin();
        back.Render();
        rs->End();
        // The frame has been closed by End, so its records are read from the last frame's journal.
        EXPECT_FALSE(rs->LastFrameJournal().empty());
        // Read after the drawing, so that problems from loading, updating and rendering this scene
        // can all show up.
        EXPECT_EQ(JournalProblems(), "");
    }
}
