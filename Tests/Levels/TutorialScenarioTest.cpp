// The first tutorial night as a new player plays it: the campaign map's Play,
// the goals window's Begin, the hints of the night in their order (each
// closed or answered with a click where it points), a second pumpkin vampire
// bought from the buy slot the hint shows, pumpkins clicked into the
// warehouse, the results window's Onward, and the grade in the profile. The
// campaign controller on the null devices over the game's data set.
#include "Game.h"
#include "GamePanel.h"
#include "HintMenu.h"
#include "Hints.h"
#include "LevelObjects/Product.h"
#include "LevelObjects/SkyLight.h"
#include "Levels/TutorialLevels.h"
#include "Logic/LogicFixture.h"
#include "qelgame/GUI.h"

#include "LevelObjects/Ware.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using V3 = qelmath::Vec3<float>;

V3 CentreOf(qelgame::CGUIBaseObject* control) { return control->GetGlobalMatrix().TransformPoint(V3{}); }

class TutorialScenario : public LogicFixture {
protected:
    void SetUp() override
    {
        LogicFixture::SetUp();
        g_TextManager->Load(L"DataLoc\\Texts\\Hints.xml");
        g_TextManager->Load(L"DataLoc\\Texts\\Level.xml");
        g_HintMenu = new CHintMenu(mCore.get());
        ASSERT_TRUE(g_HintMenu->Load(L"Data\\Interface\\HintMenu.xml"));
        g_Hints = new CHintManager();
    }
    void TearDown() override
    {
        mLogic.reset();
        delete g_Hints;
        g_Hints = nullptr;
        delete g_HintMenu;
        g_HintMenu = nullptr;
        LogicFixture::TearDown();
    }
    // One frame of the game screen, which sets the one-click flag first.
    void Tick(float dt = 1.0f / 60.0f, float x = 0.0f, float z = 0.0f, bool down = false)
    {
        g_ClickPending = 1;
        Frame(dt, x, z, down);
        Note();
    }
    void Wait(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) Tick();
    }
    // The name of the hint on screen, remembered when it is new, and the
    // order in which the night's five steps are marked done.
    void Note()
    {
        for (int step = 1; step <= 5; ++step)
            if (g_HintDone[static_cast<std::size_t>(step)] && std::find(mSteps.begin(), mSteps.end(), step) == mSteps.end())
                mSteps.push_back(step);
        if (!g_HintMenu->IsShown() || g_HintMenu->GetQueue().empty()) return;
        const std::wstring& name = g_HintMenu->GetQueue().front().name;
        if (mSeen.empty() || mSeen.back() != name) mSeen.push_back(name);
    }
    void ClickHintOk()
    {
        Wait(0.6f); // faded in
        ClickAt(CentreOf(g_HintMenu->GetBox()->Button(qelgame::CGUIMessageBox::eBoxOk)));
    }
    void ClickAt(const V3& p)
    {
        Tick(1.0f / 60.0f, p.x, p.z, true);
        Tick(1.0f / 60.0f, p.x, p.z, false);
    }
    std::vector<std::wstring> mSeen;
    std::vector<int> mSteps;
};

} // namespace

TEST_F(TutorialScenario, ANewPlayerIsLedThroughTheFirstNightByItsHintsAndWinsIt)
{
    g_CurrentProfile.IntroSeen = 1;
    CLogic& logic = Logic();
    logic.StartGame(0.0f);
    Wait(1.0f);
    ASSERT_EQ(logic.mState, eStateMap);
    // The map's own first hint: read and closed.
    for (int i = 0; i < 3 && g_HintMenu->IsShown(); ++i) ClickHintOk();
    mSeen.clear();
    ClickAt(V3{420.0f, 0.0f, -340.0f}); // Play
    Wait(1.0f);
    ASSERT_EQ(logic.mState, eStateLevel);
    CLevel1* level = dynamic_cast<CLevel1*>(logic.mLevel);
    ASSERT_NE(level, nullptr);

    // The goals window: Begin.
    Wait(1.0f);
    ASSERT_NE(level->mWin->mGoalsOk, nullptr);
    ClickAt(CentreOf(level->mWin->mGoalsOk));
    for (int i = 0; i < 180 && level->IsPaused(); ++i) Tick(); // the window closes
    ASSERT_FALSE(level->IsPaused());

    int bottles = -1, left = -1;
    for (int frame = 0; frame < 60 * 100 && logic.mState == eStateLevel; ++frame) {
        Tick();
        if (logic.mLevel != level) break; // the night is over and the level gone
        if (g_HintMenu->IsShown()) {
            const std::wstring name = g_HintMenu->GetQueue().front().name;
            Wait(0.6f);
            if (!g_HintMenu->IsShown()) continue; // it closed itself
            if (name == L"foo_hint") {
                Wait(1.0f);
                ClickAt(V3{}); // a trophy: any click takes it away
            } else if (name == L"hint_product_01" && !level->mProducts.empty()) {
                V3 p{};
                level->mProducts.front()->GetPosition(&p);
                ClickAt(p); // the pumpkin the hint points at
            } else if (name == L"hint_skylight_01" && !level->mSkyLights.empty()) {
                V3 p{};
                level->mSkyLights.front()->GetPosition(&p);
                bottles = level->GetBottleCount();
                ClickAt(p); // a fuel bottle thrown at the light the hint points at
                left = level->GetBottleCount();
            } else if (name == L"hint_buy_creature_01") {
                ClickAt(CentreOf(level->mPanel->mBuyButtons[0])); // the pumpkin vampire's slot
            } else {
                ClickHintOk();
            }
            continue;
        }
        if (logic.mLevel != level) break;
        if (level->mWin->IsResultShown()) {
            // The results window: once it has counted, Onward.
            if (level->mWin->mState == 5 && level->mWin->mResultsOk) {
                Wait(1.0f);
                ClickAt(CentreOf(level->mWin->mResultsOk));
            }
            continue;
        }
        // Once the hints have shown what to do, the player clicks every
        // pumpkin lying on the field.
        if (!g_HintDone[4]) continue;
        for (CProduct* p : level->mProducts) {
            if (p->mKind != ePrTykva || !p->IsIdle()) continue;
            V3 at{};
            p->GetPosition(&at);
            ClickAt(at);
            break;
        }
    }

    // Every step in its order; the sky light's hint stayed until its bottle was thrown.
    EXPECT_EQ(mSteps, (std::vector<int>{1, 2, 3, 4, 5}));
    const std::vector<std::wstring> expected = {L"hint_tykva_01", L"hint_skylight_01", L"hint_skylight_02",
                                                L"hint_product_01", L"hint_buy_creature_01"};
    EXPECT_EQ(bottles, 3); // the derrick's three bottles, one of them thrown at the light
    EXPECT_EQ(left, 2);
    std::vector<std::wstring> tutorial;
    for (const std::wstring& n : mSeen)
        if (n.rfind(L"hint_", 0) == 0) tutorial.push_back(n);
    EXPECT_EQ(tutorial, expected);
    EXPECT_TRUE(Played(L"Hint"));
    ASSERT_EQ(logic.mState, eStateMap);
    EXPECT_GE(g_CurrentProfile.Levels[0].CellState, 3); // passed (silver or gold by the time)
    EXPECT_GT(g_CurrentProfile.Levels[0].BestTime, 0);
}
