// The story talker on the null devices over the game's data set.
#include "Interface/NewTalker.h"
#include "Logic/LogicFixture.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/GUI.h"

class TalkerTest : public LogicFixture {
protected:
    void SetUp() override
    {
        LogicFixture::SetUp();
        g_TextManager->Load(L"DataLoc\\Texts\\Map.xml");
        mTalker = std::make_unique<CNewTalker>();
        ASSERT_TRUE(mTalker->Load(11));
    }
    void TearDown() override
    {
        mTalker.reset();
        LogicFixture::TearDown();
    }
    // One talker frame with the cursor at (x, z) and the left button down or up.
    void Step(float dt, float x = 0.0f, float z = 0.0f, bool down = false)
    {
        mCursor->SetPosition(static_cast<int>(512 + x), static_cast<int>(384 - z));
        if (down != mDown) mCore->GetInput()->InjectButton(0, down);
        mDown = down;
        mCore->GetInput()->Update();
        mTalker->Update(dt, mCursor.get());
    }
    // Frames until the page on show is fully faded in (or the talk has ended).
    void Settle()
    {
        for (int i = 0; i < 200 && mTalker->IsActive() && !(mTalker->mTextAlpha == 1.0f && mTalker->mTargetPage == mTalker->mPage); ++i)
            Step(0.05f);
    }
    void ClickAt(float x, float z)
    {
        Step(0.05f, x, z, true);
        Step(0.05f, x, z, false);
    }
    std::wstring Shown() const { return mTalker->mText->GetText(); }

    std::unique_ptr<CNewTalker> mTalker;
};

TEST_F(TalkerTest, AStoryHasItsPagesWithoutAGapAndABoundedCount)
{
    mTalker->StartStory(1);
    EXPECT_TRUE(mTalker->IsActive());
    EXPECT_EQ(mTalker->mPageCount, 3);

    mTalker->StartStory(99);
    EXPECT_FALSE(mTalker->IsActive());
    EXPECT_TRUE(Logged(L"wrong num text 99"));

    // A text table with far more pages than any story still gives a bounded talk.
    std::string many = "<Texts><Section Name=\"k_story\">";
    for (int i = 1; i <= 150; ++i) many += "<Text Key=\"t_level_7_" + std::to_string(i) + "\" Value=\"p\"/>";
    many += "</Section></Texts>";
    ASSERT_NE(g_TextManager->LoadFromText(many), 0);
    mTalker->StartStory(7);
    EXPECT_EQ(mTalker->mPageCount, CNewTalker::kMaxPages);
}

TEST_F(TalkerTest, PagesTurnOnAClickOrAfterThirtySecondsAndSkipEndsTheTalk)
{
    mTalker->StartStory(1);
    Settle();
    EXPECT_EQ(mTalker->mPage, 0);
    EXPECT_EQ(Shown(), g_TextManager->GetText(L"k_story", L"t_level_1_1"));

    mCore->GetRender()->Begin();
    mTalker->Render();
    int panels = 0;
    bool text = false;
    for (const auto& r : mCore->GetRender()->FrameJournal()) {
        panels += r.name == L"Rolik_interface_01" || r.name == L"Rolik_interface_02";
        text = text || r.text == Shown();
    }
    EXPECT_EQ(panels, 2);
    EXPECT_TRUE(text);

    ClickAt(0.0f, 0.0f); // on the page
    Settle();
    EXPECT_EQ(mTalker->mPage, 1);
    EXPECT_EQ(Shown(), g_TextManager->GetText(L"k_story", L"t_level_1_2"));

    for (int i = 0; i < 29 * 20; ++i) Step(0.05f); // almost 30 seconds: the page stays
    EXPECT_EQ(mTalker->mPage, 1);
    for (int i = 0; i < 2 * 20; ++i) Step(0.05f);
    Settle();
    EXPECT_EQ(mTalker->mPage, 2);

    ClickAt(435.0f, -354.0f); // the skip button
    for (int i = 0; i < 40; ++i) Step(0.05f);
    EXPECT_FALSE(mTalker->IsActive());
    EXPECT_EQ(mTalker->mPage, 3);
}

TEST_F(TalkerTest, ClicksDuringAFadeDoNothingAndAGivenTextClosesWithOneClick)
{
    mTalker->StartStory(1);
    Step(0.05f, 0, 0, true); // the panel is still fading in
    Step(0.05f, 0, 0, false);
    Settle();
    EXPECT_EQ(mTalker->mPage, 0);
    EXPECT_EQ(mTalker->mTargetPage, 0);

    mTalker->ShowText(L"The lab is open.");
    Settle();
    EXPECT_EQ(Shown(), L"The lab is open.");
    ClickAt(0.0f, 0.0f);
    for (int i = 0; i < 40; ++i) Step(0.05f);
    EXPECT_FALSE(mTalker->IsActive());
}

// A quick click (down and up between two frames) turns a page; a press held
// on turns only one, and a press begun before the talk came turns none.
TEST_F(TalkerTest, EveryPressTurnsOnePageQuickOrHeldButNotOneFromBeforeTheTalk)
{
    Step(0.05f, 0.0f, 0.0f, true); // held when the talk starts
    mTalker->StartStory(1);
    for (int i = 0; i < 40; ++i) Step(0.05f, 0.0f, 0.0f, true);
    EXPECT_EQ(mTalker->mPage, 0) << "the press from before the talk";
    Step(0.05f);
    Settle();

    mCore->GetInput()->InjectButton(0, true);
    mCore->GetInput()->InjectButton(0, false);
    Step(0.05f);
    Settle();
    EXPECT_EQ(mTalker->mPage, 1) << "a quick click";

    for (int i = 0; i < 60; ++i) Step(0.05f, 0.0f, 0.0f, true);
    EXPECT_EQ(mTalker->mPage, 2) << "held for three seconds: one page";
    Step(0.05f);
    EXPECT_TRUE(mTalker->IsActive());
}
