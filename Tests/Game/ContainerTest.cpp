/*
 * Loads a form with five children into a CContainer and checks the record kept for each child, the
 * ranges RenderRange accepts and the depth test after drawing. SetUp parses the form and loads the
 * container on one game core. Draw then starts a frame, renders a range and returns the texts
 * found in the frame journal, which the tests compare with the label texts.
 */
#include "Container.h"
#include "EngineGlobals.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelXml.h"
#include "qelgame/GameCore.h"

#include <gtest/gtest.h>

namespace {

// Five labels with literal texts, so every drawn child leaves one text
// record in the frame journal.
const char* kForm = R"(<Form Name="C">
  <Label Name="L0" X="0" Y="0" Width="10" Height="10"><Text Value="zero"/></Label>
  <Label Name="L1" Render="alpha" Z="0" X="0" Y="0" Width="10" Height="10"><Text Value="one"/></Label>
  <Label Name="L2" Render="NONE" X="0" Y="0" Width="10" Height="10"><Text Value="two"/></Label>
  <Background Name="B3" Render="ALPHA" Z="1" X="0" Y="0" Width="10" Height="10"/>
  <Label Name="L4" Render="OVERLAY" X="0" Y="0" Width="10" Height="10"><Text Value="four"/></Label>
</Form>)";

// Keeps journal order, so a result shows draw order as well as which labels were drawn. B3 has no
// text and can't show up here.
std::vector<std::wstring> DrawnTexts(const qelcore::CRenderSystem& rs)
{
    std::vector<std::wstring> out;
    for (const auto& r : rs.FrameJournal())
        if (r.kind == qelcore::SDrawRecord::Text) out.push_back(r.text);
    return out;
}

class ContainerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetEngineGlobals(&mCore);
        ASSERT_TRUE(qelxml::ParseDocument(mDoc, kForm));
        mContainer = std::make_unique<CContainer>(&mCore, nullptr);
        ASSERT_GE(mContainer->Load(mDoc.RootElement(), 11), 0);
        mRender = mCore.GetRender();
    }
    void TearDown() override
    {
        // The container was built on mCore, so it goes first, while the core and the engine
        // globals are still in place.
        mContainer.reset();
        SetEngineGlobals(nullptr);
    }
    std::vector<std::wstring> Draw(int first, int last)
    {
        mRender->Begin();
        mContainer->RenderRange(first, last);
        return DrawnTexts(*mRender);
    }

    qelgame::CGameCore mCore;
    TiXmlDocument mDoc;
    std::unique_ptr<CContainer> mContainer;
    qelcore::CRenderSystem* mRender = nullptr;
};

} // namespace

TEST_F(ContainerFixture, ReadsOneRecordPerChildWithExactRenderWords)
{
    const auto& recs = mContainer->Records();
    ASSERT_EQ(recs.size(), 5u);
    // Mode 0 is skipped, 1 drawn normally, 3 a cut-out. setZ tells whether the child has a Z
    // attribute, zEnable its value.
    struct { int mode; int setZ; int zEnable; } expect[] = {
        {1, 0, 0}, // no attributes
        {1, 1, 0}, // "alpha" in small letters is not "ALPHA": drawn normally; Z=0 forces depth off
        {0, 0, 0}, // NONE
        {3, 1, 1}, // ALPHA on a background is a cut-out
        {1, 0, 0}, // OVERLAY on a label draws it normally
    };
    for (size_t i = 0; i < recs.size(); ++i) {
        EXPECT_EQ(recs[i].Mode, expect[i].mode) << i;
        EXPECT_EQ(recs[i].SetZ, expect[i].setZ) << i;
        EXPECT_EQ(recs[i].ZEnable, expect[i].zEnable) << i;
    }
}

TEST_F(ContainerFixture, RendersRangesAndLeavesDepthTestOff)
{
    // L2 is NONE and B3 has no text, so three of the five children leave a record.
    EXPECT_EQ(Draw(0, -1), (std::vector<std::wstring>{L"zero", L"one", L"four"}));
    EXPECT_FALSE(mRender->GetZEnable());
    EXPECT_EQ(Draw(2, -1), (std::vector<std::wstring>{L"four"}));
    // L2 draws nothing, so this result is the same whether or not index 2 is counted in.
    EXPECT_EQ(Draw(0, 2), (std::vector<std::wstring>{L"zero", L"one"}));
    EXPECT_EQ(Draw(1, 99), (std::vector<std::wstring>{L"one", L"four"})); // cut to the end
    EXPECT_TRUE(Draw(5, 3).empty());
    // -1 means "to the end" only as the last index; as the first it draws nothing.
    EXPECT_TRUE(Draw(-1, 3).empty());
    // Depth is switched on first, so the check below proves that Render itself switches it off.
    mRender->SetZEnable(1);
    mContainer->Render();
    EXPECT_FALSE(mRender->GetZEnable());
}

TEST_F(ContainerFixture, ChildModelOnlyForBackgrounds)
{
    EXPECT_EQ(mContainer->GetChildModel(L"L0"), nullptr);
    EXPECT_EQ(mContainer->GetChildModel(L"missing"), nullptr);
}
