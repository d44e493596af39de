// The HUD, the goals and results, the bonuses and the goods transport of a running level.
#include "AwardsTracker.h"
#include "Container.h"
#include "Interface/ShopMenu.h"
#include "GamePanel.h"
#include "LevelFixture.h"
#include "Left/GPBonuses.h"
#include "Left/Win.h"
#include "qelfile/QelXml.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"
#include "qelgame/SoundSystem.h"
#include "sparvex/ParticleEffect.h"

#include <string>
#include <vector>

namespace {

std::wstring TextOf(CContainer* form, const wchar_t* child)
{
    qelgame::CGUIBaseObject* c = form ? form->GetChild(child) : nullptr;
    return c ? c->GetText() : L"<none>";
}

int CountPlays(const wchar_t* name)
{
    int n = 0;
    for (const auto& e : g_SoundSystem->Journal())
        if (e.name == name && (e.action == qelgame::SSoundJournalEntry::Play ||
                               e.action == qelgame::SSoundJournalEntry::PlayLoop))
            ++n;
    return n;
}

} // namespace

class Hud : public LevelFixture {
protected:
    void SetUp() override
    {
        LevelFixture::SetUp();
        for (const char* f : {"Data/Models/DHW_GP.QELM", "Data/Models/DHW_GP.mtl", "Data/Models/DHW_GP.QELT",
                              "Data/Models/dhw_dom_01.QELM", "Data/Models/dhw_dom_01.mtl",
                              "Data/Particles/dhw_result_fx_01.xml", "Data/Particles/dhw_time_alert_fx_01.xml"})
            CopyGameFile(f);
        mFs->InsertPath(L"Data\\Models", qelfile::eFileModel);
    }

    CBaseLevel& Running(const std::string& win = "", int money = 0, int bonuses = 0)
    {
        WriteLevel("H.xml", "<Level StartMoney='" + std::to_string(money) + "' BonusesLevel='" +
                                std::to_string(bonuses) + "'>" + win + "</Level>");
        CBaseLevel* level = Enter(L"H.xml", 3);
        EXPECT_NE(level, nullptr);
        RunUntilRunning();
        return *level;
    }
    CGamePanel& Panel() { return *mLevel->mPanel; }
    CWin& Win() { return *mLevel->mWin; }
};

TEST_F(Hud, BuySlotsFillRefuseAndEnableByMoneyWorkersAndLimits)
{
    CBaseLevel& level = Running();
    CGamePanel& p = Panel();
    p.ClearBuyables();
    for (int kind : {1, 2, 3, 4, 5}) p.AddBuyable(kind, true);
    // Full: a kind whose numbered slot holds it is made available again, any other kind is refused.
    p.mSlots[1].available = false;
    p.AddBuyable(2, true);
    EXPECT_TRUE(p.mSlots[1].available);
    p.AddBuyable(2, true);
    EXPECT_TRUE(Logged(L"AddBuyable warning, has such thing!", qelcore::ELogLevel::Warning));
    p.mSlots[0].kind = 3;
    p.AddBuyable(1, true);
    EXPECT_TRUE(Logged(L"AddBuyable warning, all filled!", qelcore::ELogLevel::Warning));
    // Outside the five kinds: refused whether or not a slot is free.
    p.ClearBuyables();
    p.AddBuyable(7, true);
    p.AddBuyable(0, true);
    EXPECT_EQ(p.mSlots[0].kind, 0);
    EXPECT_TRUE(Logged(L"wrong kind 7", qelcore::ELogLevel::Warning));
    EXPECT_EQ(p.GetBuyablePrice(9), 0); // unknown: warned, priced as a creature kind without a price
    EXPECT_TRUE(Logged(L"wrong buyable", qelcore::ELogLevel::Warning));

    // Prices: pumpkin 50, garlic 70, stone 80, helper 120, protector 100.
    for (int kind : {1, 2, 3, 4, 5}) p.AddBuyable(kind, true);
    struct Case {
        const char* name;
        int money;
        bool workers;
        int helpers, protectors;
        std::vector<bool> enabled;
    } cases[] = {
        {"exact pumpkin price", 50, true, 0, 0, {true, false, false, false, false}},
        {"rich", 500, true, 0, 0, {true, true, true, true, true}},
        {"no free workers", 500, false, 0, 0, {false, false, false, true, true}},
        {"at both limits", 500, true, 2, 2, {true, true, true, false, false}},
        {"poor", 0, true, 0, 0, {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        level.mHelperCount = c.helpers;
        level.mProtectorCount = c.protectors;
        p.UpdateBuyButtons(c.money, c.workers);
        std::vector<bool> got;
        for (const auto& s : p.mSlots) got.push_back(s.enabled);
        EXPECT_EQ(got, c.enabled);
        EXPECT_EQ(p.mRedWorkShown, !c.workers);
        EXPECT_EQ(p.HasBuyables(), c.money > 0);
    }
    // Emptied slots offer nothing, whatever the money.
    p.ClearBuyables();
    p.UpdateBuyButtons(100000, true);
    EXPECT_FALSE(p.HasBuyables());
}

TEST_F(Hud, BuyIconsFollowTheBuyLevelsAndTheArmouryButtonTheProtector)
{
    Running();
    CGamePanel& p = Panel();
    p.ClearBuyables();
    p.AddBuyable(1, true);
    p.AddBuyable(4, true);
    p.AddBuyable(5, true); // slot index 2
    struct Case { int level; int protectorIcon; } cases[] = {{0, 6}, {1, 7}, {2, 9}, {3, 8}, {4, 8}};
    for (const Case& c : cases) {
        p.SetProtectorBuyLevel(c.level); // 4 changes nothing
        EXPECT_EQ(GetBuySlotIndex(5, p.mSlots[2].subLevel), c.protectorIcon) << c.level;
    }
    p.SetHelperBuyLevel(2);
    p.SetHelperBuyLevel(3);
    EXPECT_EQ(GetBuySlotIndex(4, p.mSlots[1].subLevel), 5);
    EXPECT_EQ(GetBuySlotIndex(6, 0), -1);
    EXPECT_EQ(p.GetBuyIcon(6, 0), nullptr);
    EXPECT_TRUE(Logged(L"WRONG SLOT NUM", qelcore::ELogLevel::Error));
    ASSERT_NE(p.mDefUpgrade, nullptr);
    EXPECT_NE(g_BuySlotSpacing, 0.0f);
    EXPECT_FLOAT_EQ(p.mDefUpgrade->GetPosition3D().x, g_DefUpgradeHome.x - 2 * g_BuySlotSpacing);
    // The armoury button stands over the protector's slot.
    EXPECT_NEAR(p.mDefUpgrade->GetPosition3D().x, p.mSlotPos[2].x, 2.0f);
}

TEST_F(Hud, GoalsAreReadUpToFourSkippingZeroNeeds)
{
    // "Money" with another case, a zero need, then four more: the last one is never read.
    CBaseLevel& level = Running("<Win GoldT='30' SilverT='60' MONEY='200' crKamen='0' tykva='3' crtykva='2' "
                                "doski='5' gaz='9'/>",
                                20);
    CWin& w = Win();
    ASSERT_EQ(w.mGoals.size(), 4u);
    std::vector<int> keys, needs;
    for (const auto& g : w.mGoals) {
        keys.push_back(g.keyIndex);
        needs.push_back(g.need);
    }
    EXPECT_EQ(keys, (std::vector<int>{0, 1, 6, 11})); // in key order: gaz before doski
    EXPECT_EQ(needs, (std::vector<int>{200, 2, 3, 9}));
    EXPECT_EQ(w.mTaskKeys[1], L"t_cr_tykva");
    EXPECT_EQ(w.mTaskKeys[3], L"t_gaz");
    EXPECT_TRUE(w.mGoals[0].test != nullptr);
    EXPECT_EQ(level.mPassBonus, 50);
    EXPECT_EQ(level.mSilverBonus, 25);
    EXPECT_EQ(level.mGoldBonus, 50);
    // The HUD's task lines: money shows what the level has, creatures their count.
    EXPECT_EQ(Panel().mHaveLabels[0] ? std::wstring(Panel().mHaveLabels[0]->GetText()) : L"", L"20");
    EXPECT_EQ(Panel().mTaskKeys[2], L"t_tykva");
}

TEST_F(Hud, BonusTablesOutsideTheCampaignUseTheFirstLevel)
{
    EXPECT_EQ(LevelPassBonus(0), 20);
    EXPECT_EQ(LevelPassBonus(74), 2150);
    EXPECT_EQ(LevelPassBonus(75), 20);
    EXPECT_EQ(LevelPassBonus(-1), 20);
}

TEST_F(Hud, GradeAtAndAroundTheGoldAndSilverTimes)
{
    struct Case { float time; int grade; } cases[] = {
        {0.0f, 2}, {30.0f, 2}, {30.99f, 2}, {31.0f, 1}, {60.0f, 1}, {60.9f, 1}, {61.0f, 0}, {500.0f, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(GradeOfTime(static_cast<int>(c.time), 30, 60), c.grade) << c.time;
        Running("<Win GoldT='30' SilverT='60' Money='100'/>");
        Win().mLevelTime = c.time;
        mLevel->SetMoney(100); // the goal is met: results
        Frame();
        EXPECT_EQ(Win().mState, 4);
        Win().mState = 6;
        Win().mProgress = 1.0f;
        EXPECT_EQ(mLevel->GetResult(), c.grade) << c.time;
        mLevel.reset();
    }
}

TEST_F(Hud, TheTimeStopHoldsTheClockAndTheBadgesKeepTheirMoments)
{
    Running("<Win GoldT='10' SilverT='20' Money='1000'/>");
    CWin& w = Win();
    CGamePanel& p = Panel();
    ASSERT_NE(p.mGoldBadge, nullptr);
    g_SoundSystem->ClearJournal();
    w.StopTime(2.0f);
    w.mLevelTime = 0.0f;
    Run(1.9f);
    EXPECT_FLOAT_EQ(w.mLevelTime, 0.0f);
    Run(0.2f);
    EXPECT_GT(w.mLevelTime, 0.0f);
    EXPECT_LT(w.mLevelTime, 0.2f);

    // Frames of 0.25 s from 0: the alert 7 s and the warning 6 s before each time, the badges 1 s after.
    w.mLevelTime = 0.0f;
    struct Step { float until; bool gold, silver; int warnings; } steps[] = {
        {3.9f, true, true, 0}, {4.1f, true, true, 1}, {10.9f, true, true, 1}, {11.1f, false, true, 1},
        {13.9f, false, true, 1}, {14.1f, false, true, 2}, {21.1f, false, false, 2}};
    for (const Step& s : steps) {
        while (w.mLevelTime < s.until) Frame(0.25f);
        SCOPED_TRACE(s.until);
        EXPECT_EQ(p.mGoldBadge->GetVisible(), s.gold);
        EXPECT_EQ(p.mSilverBadge->GetVisible(), s.silver);
        EXPECT_EQ(CountPlays(L"Podhod_k_koncu_vremeni"), s.warnings);
    }
    EXPECT_EQ(TextOf(p.mForm, L"LTimeGold"), L"");
    EXPECT_EQ(TextOf(p.mForm, L"LTime"), L"00:21");
}

TEST_F(Hud, TheRecountRunsFiveSecondsIntoTheBank)
{
    CBaseLevel& level = Running("<Win GoldT='100' SilverT='200' Money='300'/>", 0);
    level.mMoneyTotal = 1000;
    level.mBestTime = -1;
    Win().mLevelTime = 42.5f;
    level.SetMoney(300);
    Frame(0.0f);
    CWin& w = Win();
    ASSERT_EQ(w.mState, 4);
    EXPECT_TRUE(level.IsPaused());
    EXPECT_EQ(level.mMoneyTotal, 1300);
    EXPECT_EQ(level.mStarsAwarded, 100); // gold at level 3: the pass bonus twice
    EXPECT_EQ(level.mBestTime, 42);
    EXPECT_EQ(w.mCup, w.mCupGold);
    Run(0.34f, 0.01f);
    ASSERT_EQ(w.mState, 5);
    // Sparkles every half second, at most five; the results window has no OK here, so it closes once counted.
    Run(2.3f, 0.01f);
    EXPECT_EQ(w.mSparkles.size(), 4u);
    Run(0.3f, 0.01f);
    EXPECT_EQ(w.mSparkles.size(), 5u);
    EXPECT_EQ(w.mState, 5);
    EXPECT_NEAR(w.mProgress, 0.52f, 0.01f);
    EXPECT_EQ(TextOf(g_WinLevelForm, L"LCoins"), L"<none>"); // no results form in the test's folder
    Run(2.3f, 0.01f);
    EXPECT_EQ(w.mState, 5);
    Run(0.1f, 0.01f);
    EXPECT_EQ(w.mState, 6);
    EXPECT_EQ(level.GetResult(), -1);
    Run(0.26f, 0.01f);
    EXPECT_EQ(level.GetResult(), 2);
}

// Only a gold result earns the gold award (6).
TEST_F(Hud, OnlyAGoldResultEarnsTheGoldAward)
{
    struct SCase {
        float seconds;
        bool award;
    };
    for (const SCase& c : {SCase{99.5f, true}, SCase{150.0f, false}, SCase{250.0f, false}}) {
        SCOPED_TRACE(c.seconds);
        CAwardsTracker tracker;
        g_AwardsTracker = &tracker;
        CBaseLevel& level = Running("<Win GoldT='100' SilverT='200' Money='300'/>", 0);
        Win().mLevelTime = c.seconds;
        level.SetMoney(300);
        Frame(0.0f);
        EXPECT_EQ(Win().mState, 4);
        EXPECT_EQ(tracker.HasAward(6), c.award);
        mLevel.reset();
        g_AwardsTracker = nullptr;
    }
}

TEST_F(Hud, BonusesArePricedCooledAndGated)
{
    CBaseLevel& level = Running("", 100, 2);
    CGPBonuses& b = Panel().mBonuses;
    EXPECT_EQ(b.mUsable, 2);
    ASSERT_NE(b.mButtons[2], nullptr);
    EXPECT_TRUE(b.mButtons[1]->GetVisible());
    EXPECT_FALSE(b.mButtons[2]->GetVisible());
    // The shipped table is not in the test's folder: the defaults stand.
    EXPECT_EQ(b.mPrices[0], 10);
    TiXmlDocument doc;
    ASSERT_TRUE(qelxml::ParseDocument(doc, "<bonuses><EndProduction Price='100' Cooldown='4'/>"
                                           "<TimeStop Effect='5'/></bonuses>"));
    b.ReadTable(doc.RootElement());
    EXPECT_EQ(b.mPrices[0], 100);
    EXPECT_FLOAT_EQ(b.mCooldowns[0], 4.0f);
    EXPECT_EQ(b.mPrices[1], 10);
    EXPECT_FLOAT_EQ(b.mTimeStopLength, 5.0f);
    ASSERT_TRUE(qelxml::ParseDocument(doc, "<Other/>"));
    b.ReadTable(doc.RootElement());
    EXPECT_TRUE(Logged(L"No Bonuses tag!", qelcore::ELogLevel::Error));

    // The price equal to the money buys it; the cooldown then ignores clicks.
    level.SetMoney(100);
    EXPECT_TRUE(b.mButtons[0]->GetEnable());
    EXPECT_TRUE(Panel().UseBonusEndProduction(b.mPrices[0]));
    EXPECT_EQ(level.mMoney, 0);
    EXPECT_FALSE(Panel().UseBonusEndProduction(1));
    b.mTimers[0].Start(b.mCooldowns[0], 0.0f);
    level.SetMoney(500);
    EXPECT_FALSE(b.mButtons[0]->GetEnable());
    Run(4.1f);
    EXPECT_TRUE(b.mButtons[0]->GetEnable());
    level.SetMoney(99);
    EXPECT_FALSE(b.mButtons[0]->GetEnable());
    // The time stop pays and holds the clock.
    level.SetMoney(10);
    EXPECT_TRUE(Panel().UseBonusTimeStop(10, 5.0f));
    EXPECT_EQ(level.mMoney, 0);
    EXPECT_FLOAT_EQ(Win().mTimeStop, 5.0f);
}

TEST_F(Hud, TheTransportPaysOnceAtTheEndOfItsTrip)
{
    CBaseLevel& level = Running();
    CGamePanel& p = Panel();
    EXPECT_FALSE(p.IsTransportAway());
    struct Case { const char* name; float trip; float step; } cases[] = {
        {"small steps", 20.0f, 0.05f}, {"one step past the end", 20.0f, 50.0f}, {"no trip time", 0.0f, 0.05f},
        {"negative trip time", -3.0f, 0.05f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        level.SetMoney(0);
        p.SetCartTime(c.trip);
        p.SetTransportValue(77);
        EXPECT_EQ(p.IsTransportAway(), c.trip > 0.0f);
        for (int i = 0; i < 1000; ++i) p.mTransport.Update(c.step);
        EXPECT_EQ(level.mMoney, 77);
        EXPECT_FALSE(p.IsTransportAway());
    }
    // A 20 s trip: farthest and turned at half time, the arrival sound 4 s before the end.
    p.SetCartTime(20.0f);
    p.SetTransportValue(5);
    CTransport& t = p.mTransport;
    g_SoundSystem->ClearJournal();
    for (int i = 0; i < 200; ++i) t.Update(0.05f);
    EXPECT_TRUE(t.mFlipped);
    ASSERT_NE(t.mVehicle, nullptr);
    EXPECT_NEAR(t.mVehicle->GetPosition3D().x, t.mVehicleFar.x, 0.01f);
    for (int i = 0; i < 119; ++i) t.Update(0.05f);
    EXPECT_FALSE(g_SoundSystem->WasPlayed(L"Kon_s_telegoi_priezjaet"));
    t.Update(0.05f);
    t.Update(0.05f);
    EXPECT_TRUE(g_SoundSystem->WasPlayed(L"Kon_s_telegoi_priezjaet"));
    // Upgrades stop at the steam machine.
    for (int i = 0; i < 3; ++i) t.Upgrade();
    EXPECT_EQ(p.GetTransportLevel(), 2);
}

TEST_F(Hud, LevelsAlternateTheirMusicAfterAWinOrALeave)
{
    g_LevelMusicCounter = 0;
    Running("<Win Money='10'/>");
    EXPECT_TRUE(g_SoundSystem->WasPlayed(L"Music_Level1"));
    mLevel->SetMoney(10);
    Frame();
    EXPECT_EQ(Win().mState, 4);
    EXPECT_EQ(g_LevelMusicCounter, 1);
    Win().ShowResults(); // only once per level
    EXPECT_EQ(g_LevelMusicCounter, 1);
    mLevel.reset();
    g_SoundSystem->ClearJournal();
    Running("<Win Money='10'/>");
    EXPECT_TRUE(g_SoundSystem->WasPlayed(L"Music_Level2"));
    EXPECT_FALSE(g_SoundSystem->WasPlayed(L"Music_Level1"));
    mLevel->Leave();
    mLevel->Leave();
    EXPECT_EQ(g_LevelMusicCounter, 2);
    Run(0.26f);
    EXPECT_EQ(mLevel->GetResult(), -2);
}

// A click on a filled buy slot, on its icon above the price tag, buys its
// creature: the price is paid and the creature stands on the field.
TEST_F(Hud, AClickOnABuySlotsIconBuysItsCreature)
{
    CBaseLevel& level = Running("<Creatures><Creature Type='tykva'/></Creatures>", 200);
    ASSERT_NE(Panel().mBuyButtons[0], nullptr);
    const std::size_t before = level.mCreatures.size();
    const qelmath::Vec3<float> tag = Panel().mBuyButtons[0]->GetPosition3D();
    const float iconZ = tag.z + 32.0f;
    Frame(1.0f / 60.0f, tag.x, iconZ, true);
    Frame(1.0f / 60.0f, tag.x, iconZ, false);
    EXPECT_EQ(level.mMoney, 200 - GetCreaturePrice(eCrTykva));
    EXPECT_EQ(level.mCreatures.size(), before + 1);
}

// The HUD's menu button pauses the level under the pause window (screen 10).
TEST_F(Hud, TheMenuButtonPausesTheLevelUnderThePauseWindow)
{
    CBaseLevel& level = Running();
    ASSERT_NE(Panel().mMenuButton, nullptr);
    g_NextScreen = -1;
    const qelmath::Vec3<float> at = Panel().mMenuButton->GetPosition3D();
    Frame(1.0f / 60.0f, at.x, at.z, true);
    Frame(1.0f / 60.0f, at.x, at.z, false);
    EXPECT_EQ(g_NextScreen, 10);
    EXPECT_TRUE(level.IsPaused());
    g_NextScreen = -1;
}

// The cart's two upgrades cost 100 and then 150, as far as the shop allows.
TEST_F(Hud, TheCartsUpgradesCostOneHundredThenOneHundredAndFifty)
{
    CShopMenu shop;
    shop.mLevels[13] = 3; // the transport bought up to its top
    g_ShopMenu = &shop;
    CBaseLevel& level = Running("", 1000);
    qelgame::CGUIBaseObject* cart = Panel().mUpCart;
    ASSERT_NE(cart, nullptr);
    EXPECT_TRUE(cart->GetVisible());
    EXPECT_STREQ(cart->GetText(), L"100");
    const qelmath::Vec3<float> at = cart->GetPosition3D();
    const auto click = [&] {
        Frame(1.0f / 60.0f, at.x, at.z, true);
        Frame(1.0f / 60.0f, at.x, at.z, false);
        Frame();
    };
    click();
    EXPECT_EQ(level.mMoney, 900);
    EXPECT_EQ(Panel().mTransport.mVehicleLevel, 1);
    EXPECT_STREQ(cart->GetText(), L"150");
    click();
    EXPECT_EQ(level.mMoney, 750);
    EXPECT_EQ(Panel().mTransport.mVehicleLevel, 2);
    EXPECT_FALSE(cart->GetVisible()); // nothing more to buy
    mLevel.reset();
    g_ShopMenu = nullptr;
}

// A task line's icon stands at the line's point, raised or lowered by its kind.
TEST_F(Hud, TaskIconsSitAtTheirLinesShiftedByTheirKind)
{
    CopyGameFile("Data/Models/dhw_pole_ico_01.QELM");
    CopyGameFile("Data/Models/dhw_pole_ico_01.mtl");
    Running();
    CGamePanel& p = Panel();
    struct SCase {
        int icon;
        float dz;
    };
    for (const SCase& c : {SCase{0, 0.0f}, SCase{1, 5.0f}, SCase{4, 5.0f}, SCase{5, -5.0f}, SCase{9, -5.0f},
                           SCase{10, 7.0f}, SCase{11, -5.0f}, SCase{28, -5.0f}}) {
        SCOPED_TRACE(c.icon);
        ASSERT_NE(p.mGoalIcons[c.icon], nullptr);
        p.SetTask(1, c.icon, 0, 3, L"t");
        ASSERT_EQ(p.mTaskIcons[1], p.mGoalIcons[c.icon]);
        const qelmath::Vec3<float> at = p.mTaskIcons[1]->GetPosition3D();
        EXPECT_FLOAT_EQ(at.x, p.mTaskPos[1].x);
        EXPECT_FLOAT_EQ(at.z, p.mTaskPos[1].z + c.dz);
    }
}
