// The upgrade shop and its purchase window on the null devices over the
// game's data set: the requirement tests of the map, the levels a profile
// gives, buying with and without stars, the purchase window's texts.
#include "AwardsTracker.h"
#include "Game.h"
#include "HintMenu.h"
#include "Container.h"
#include "Interface/BuyInfo.h"
#include "Interface/GunsMenu.h"
#include "Interface/ShopMenu.h"
#include "Logic/LogicFixture.h"
#include "Meta/MetaManager.h"
#include "Interface/InterfaceBack.h"
#include "Weapon/Weapon.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"

class ShopTest : public LogicFixture {
protected:
    void SetUp() override
    {
        LogicFixture::SetUp();
        g_TextManager->Load(L"DataLoc\\Texts\\Shop.xml");
    }

    // A loaded campaign with the shop open and faded in.
    CShopMenu& ShopShown(int stars)
    {
        CLogic& logic = Logic();
        g_CurrentProfile.IntroSeen = 1;
        logic.StartGame(0.0f);
        Frame();
        logic.mStars = stars;
        logic.OpenShop();
        Run(0.3f);
        EXPECT_EQ(logic.mShop->mState, 2);
        return *logic.mShop;
    }

    // The map's selected cell asks for the item at the level index.
    void Require(int item, int levelIndex)
    {
        CNewMap& map = *Logic().mMap;
        map.mSelected = 1;
        map.GetCell(1)->requiredItem = item;
        map.GetCell(1)->requiredLevel = levelIndex;
    }

    // Where a control sits on the screen (interface units).
    static qelmath::Vec3<float> CentreOf(const qelgame::CGUIBaseObject* o)
    {
        return o->GetGlobalMatrix().TransformPoint(qelmath::Vec3<float>());
    }
    void ClickAt(const qelmath::Vec3<float>& p) { Click(p.x, p.z); }
    bool GlowDrawn(CShopMenu& shop)
    {
        mCore->GetRender()->Begin();
        shop.Render();
        for (const auto& r : mCore->GetRender()->FrameJournal())
            if (r.name == L"shop_glow") return true;
        return false;
    }
};

TEST_F(ShopTest, RequirementTestsFollowTheLevelsAndTheStars)
{
    CLogic& logic = Logic();
    CShopMenu& shop = *logic.mShop;
    shop.SetPrice(7, 40, 1); // tombstone (item 3), level 2
    shop.SetPrice(7, 60, 2); // level 3
    struct SCase {
        int item, levelIndex; // the map's requirement (22: none)
        int owned, stars;
        bool has, affords;
    };
    const SCase cases[] = {
        {22, 0, 0, 0, true, true},    // nothing asked
        {3, 0, 0, 0, false, false},   // level 1 needed, 5 stars short
        {3, 0, 0, 5, false, true},
        {3, 0, 1, 0, true, true},
        {3, 2, 1, 99, false, false},  // levels 2 and 3 together cost 100
        {3, 2, 1, 100, false, true},
        {3, 2, 3, 0, true, true},
        {3, 7, 3, 0, true, true},     // a level file asking past level 3 needs level 3
        {3, 7, 2, 59, false, false},
        {3, 7, 2, 60, false, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.item * 1000 + c.levelIndex * 100 + c.owned * 10);
        Require(c.item, c.levelIndex);
        shop.mLevels[3] = c.owned;
        logic.mStars = c.stars;
        EXPECT_EQ(shop.HasRequiredItem(), c.has);
        EXPECT_EQ(shop.CanAffordRequiredItem(), c.affords);
    }
}

TEST_F(ShopTest, LevelsFromAProfileKeepTheirMinimumsAndStayInRange)
{
    CShopMenu& shop = *Logic().mShop;
    struct SCase {
        int given;
        int expected[CShopMenu::kItemCount];
    };
    // Storage, transport, fuel, market and the helper are never below 1.
    const SCase cases[] = {
        {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0}},
        {2, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1}},
        {-7, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0}},
        // No more than an item's own levels: the catapult has two, wells and bonuses one.
        {1000, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 3, 3, 3, 3, 3, 3, 1, 1, 1, 1, 1}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.given);
        int levels[CShopMenu::kItemCount];
        for (int& l : levels) l = c.given;
        shop.SetLevels(levels);
        int out[CShopMenu::kItemCount];
        shop.GetLevels(out);
        for (int i = 0; i < CShopMenu::kItemCount; ++i) EXPECT_EQ(out[i], c.expected[i]) << "item " << i;
    }
}

TEST_F(ShopTest, LevelsTravelThroughTheProfile)
{
    CLogic& logic = Logic();
    logic.mShop->mLevels[4] = 2;
    logic.mShop->mLevels[15] = 3;
    logic.StoreProgress();
    logic.mShop->mLevels[4] = 0;
    logic.mShop->mLevels[15] = 0;
    logic.RestoreProgress();
    EXPECT_EQ(logic.mShop->mLevels[4], 2);
    EXPECT_EQ(logic.mShop->mLevels[15], 3);
}

TEST_F(ShopTest, BuyingALevelAsksFirstAndPaysInStars)
{
    CShopMenu& shop = ShopShown(700);
    shop.mLevels[15] = 0;
    shop.RefreshItems();
    SShopItem& protector = shop.mItems[15];
    ASSERT_NE(protector.buy, nullptr);
    EXPECT_TRUE(protector.buy->GetVisible());
    EXPECT_STREQ(protector.buy->GetText(), L"500");
    EXPECT_TRUE(protector.buy->GetEnable());

    ClickAt(CentreOf(protector.buy));
    ASSERT_NE(shop.mBuyInfo, nullptr);
    EXPECT_EQ(shop.mBuyInfo->mItem, 15);
    Run(0.4f);
    ASSERT_NE(shop.mBuyInfo->mOk, nullptr);
    ClickAt(CentreOf(shop.mBuyInfo->mOk));
    EXPECT_TRUE(Played(L"Pokupka_v_laboratorii"));
    Run(0.4f); // the window fades out before the purchase counts
    EXPECT_EQ(shop.mBuyInfo, nullptr);
    EXPECT_EQ(shop.mLevels[15], 1);
    EXPECT_EQ(mLogic->mStars, 200);
    EXPECT_TRUE(protector.marks[0]->GetVisible());

    // Level 2 costs 1000: the button shows it, disabled, and a press does nothing.
    EXPECT_STREQ(protector.buy->GetText(), L"1000");
    EXPECT_FALSE(protector.buy->GetEnable());
    ClickAt(CentreOf(protector.buy));
    EXPECT_EQ(shop.mBuyInfo, nullptr);
    EXPECT_EQ(shop.mLevels[15], 1);
}

TEST_F(ShopTest, CancellingThePurchaseKeepsTheStars)
{
    CShopMenu& shop = ShopShown(1200);
    shop.mLevels[16] = 1;
    shop.RefreshItems();
    ClickAt(CentreOf(shop.mItems[16].buy));
    ASSERT_NE(shop.mBuyInfo, nullptr);
    Run(0.4f);
    ClickAt(CentreOf(shop.mBuyInfo->mCancel));
    ClickAt(CentreOf(shop.mBuyInfo->mOk)); // too late: the window is closing
    Run(0.4f);
    EXPECT_EQ(shop.mBuyInfo, nullptr);
    EXPECT_EQ(shop.mLevels[16], 1);
    EXPECT_EQ(mLogic->mStars, 1200);
}

TEST_F(ShopTest, ItemsHideTheirBuyButtonAtTheirLastLevelAndTheThirdsGrantAwards)
{
    CShopMenu& shop = *Logic().mShop;
    shop.mLevels[10] = 2; // the catapult has two levels
    shop.mLevels[19] = 1; // a bonus has one
    shop.mLevels[5] = 2;
    shop.RefreshItems();
    EXPECT_FALSE(shop.mItems[10].buy->GetVisible());
    EXPECT_FALSE(shop.mItems[19].buy->GetVisible());
    EXPECT_TRUE(shop.mItems[5].buy->GetVisible());

    shop.mLevels[13] = 2;
    shop.mLevels[11] = 2;
    shop.BuyLevel(13);
    shop.BuyLevel(11);
    EXPECT_EQ(shop.mLevels[13], 3);
    EXPECT_TRUE(g_AwardsTracker->HasAward(2));
    EXPECT_TRUE(g_AwardsTracker->HasAward(12));
    shop.BuyLevel(13);
    EXPECT_EQ(shop.mLevels[13], 3);
}

TEST_F(ShopTest, ALockedItemIsOfferedOnceALevelAsksForIt)
{
    CShopMenu& shop = ShopShown(100);
    shop.mLevels[2] = 0;
    Require(22, 0);
    shop.RefreshItems();
    ClickAt(CentreOf(shop.mItems[2].buy));
    EXPECT_EQ(shop.mBuyInfo, nullptr);
    EXPECT_TRUE(shop.mPlayButton->GetEnable());

    EXPECT_FALSE(GlowDrawn(shop));

    Require(2, 0);
    shop.RefreshItems();
    EXPECT_TRUE(shop.mItems[2].needed);
    EXPECT_TRUE(GlowDrawn(shop)); // the item the level asks for glows
    EXPECT_FALSE(shop.mPlayButton->GetEnable());
    ClickAt(CentreOf(shop.mItems[2].buy));
    ASSERT_NE(shop.mBuyInfo, nullptr);
    EXPECT_EQ(shop.mBuyInfo->mItem, 2);
}

TEST_F(ShopTest, PlayLeadsToTheLevelAndCloseToTheLaboratory)
{
    CShopMenu& shop = ShopShown(0);
    ClickAt(CentreOf(shop.mCloseButton));
    Run(0.3f);
    EXPECT_EQ(mLogic->mState, eStateHub);
    EXPECT_EQ(mLogic->mMetaManager->mCurrentRoom, 6);

    mLogic->mState = mLogic->mNextState = eStateMap;
    mLogic->OpenShop();
    Run(0.3f);
    ClickAt(CentreOf(shop.mPlayButton));
    EXPECT_TRUE(shop.mPlayRequested);
    Run(0.3f);
    EXPECT_EQ(mLogic->mNextState, eStateLevel);
}

TEST_F(ShopTest, ThePurchaseWindowNamesTheItemAndTellsTheLevel)
{
    Logic();
    struct SCase {
        int item, level;
        const wchar_t* info; // the key of "LInfo" in "k_news"
    };
    // Transport and the protector list their levels 2 and 3 the other way round.
    const SCase cases[] = {{13, 1, L"t_up_14_3"}, {13, 2, L"t_up_14_2"}, {13, 0, L"t_up_14_1"},
                           {15, 1, L"t_up_16_3"}, {15, 2, L"t_up_16_2"}, {3, 1, L"t_up_4_2"},
                           {20, 0, L"t_up_21_1"}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.item * 10 + c.level);
        CBuyInfo info(mCore.get());
        ASSERT_TRUE(info.Show(c.item, c.level, 1234));
        EXPECT_EQ(std::wstring(info.mInfo->GetText()), g_TextManager->GetText(L"k_news", c.info));
        EXPECT_STREQ(info.mPrice->GetText(), L"1234");
        EXPECT_EQ(std::wstring(info.mCaption->GetText()),
                  g_TextManager->GetText(L"k_shop_menu", CShopMenu::GetItemKey(c.item)));
        EXPECT_NE(info.mIcon, nullptr);
        // Only the picture of this building's level shows.
        EXPECT_EQ(info.GetObjectVisible(L"dom_tkamen2_hint"), c.item == 3 && c.level == 1);
        EXPECT_FALSE(info.GetObjectVisible(L"dom_tkamen1_hint"));
    }
}

TEST_F(ShopTest, AWeaponPickedInTheChestBecomesTheLevelsWeapon)
{
    CShopMenu& shop = ShopShown(0);
    ASSERT_NE(shop.mChest, nullptr);
    CGunsMenu& chest = *shop.mChest;
    g_CurrentProfile.HintDone[44] = g_CurrentProfile.HintDone[45] = 1; // the chest's hints were seen
    CGunsMenu::s_LiveCount = 0;
    CGunsMenu::s_LiveSlot = 0;
    for (int i = 0; i < 5; ++i) chest.AddWeapon();
    ClickAt(CentreOf(shop.mChestButton));
    EXPECT_FALSE(chest.IsClosed());
    Run(0.5f);
    ASSERT_EQ(chest.mState, 2);
    ASSERT_NE(chest.mPicks[4], nullptr);
    const qelmath::Vec3<float> club = chest.mPicks[4]->GetPosition3D();
    ClickAt(club);
    EXPECT_EQ(CGunsMenu::s_LiveSlot, 4);
    EXPECT_EQ(g_CurrentWeapon, g_Weapons[5]);
    EXPECT_TRUE(Played(L"AS_Smena_orujiya_v_orujeinoi"));
    EXPECT_TRUE(chest.mScene->GetObjectVisible(L"dubina_effect"));
    EXPECT_FALSE(chest.mScene->GetObjectVisible(L"posoh_violet_effect"));
    EXPECT_EQ(g_CurrentProfile.SavedWeaponIndex, 4);

    ClickAt(CentreOf(chest.mOk));
    Run(0.5f);
    EXPECT_TRUE(chest.IsClosed());
    CGunsMenu::s_LiveCount = 0;
    CGunsMenu::s_LiveSlot = 0;
}

TEST_F(ShopTest, TheFirstVisitsHintHoldsBackOnlyWhileItIsUp)
{
    CHintMenu hints(mCore.get());
    ASSERT_TRUE(hints.Load(L"Data\\Interface\\HintMenu.xml"));
    g_HintMenu = &hints;
    g_CurrentProfile.HintDone[18] = 1; // the laboratory has sent the player here
    CShopMenu& shop = ShopShown(0);
    ASSERT_FALSE(hints.GetQueue().empty());
    EXPECT_EQ(hints.GetQueue().front().name, L"hint_shop_06");
    EXPECT_TRUE(hints.IsShown()); // the box stays up until the test lets it go
    EXPECT_EQ(g_CurrentProfile.HintDone[19], 1);
    EXPECT_FALSE(shop.mCloseButton->GetEnable());
    ClickAt(CentreOf(shop.mCloseButton));
    EXPECT_EQ(shop.mState, 2);

    hints.Close(1, 0.0f);
    Frame();
    EXPECT_TRUE(shop.mCloseButton->GetEnable());
    ClickAt(CentreOf(shop.mCloseButton));
    EXPECT_EQ(shop.mState, 3);
    g_HintMenu = nullptr;
}
