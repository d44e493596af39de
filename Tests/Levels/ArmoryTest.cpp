// The armoury over a running level: what the shop's protector item unlocks,
// what the money allows, one purchase a visit. And the weapon chest's owned
// weapons, kept through the profile.
#include "Interface/ArmoryMenu.h"
#include "Interface/GunsMenu.h"
#include "Interface/ShopMenu.h"
#include "Levels/LevelFixture.h"
#include "UserProfile.h"
#include "qelgame/GUI.h"
#include "qelgame/SoundSystem.h"


// Checks the armoury window and the weapon chest through two fixtures built on LevelFixture.
// Opened fixes the shop level and the money, enters a level, then opens the window and runs frames
// until it is up, so tests can read its widgets or click them through Press. Chest tests enter no
// level: they compare the live count, slot and current weapon, which are global state, with what
// g_CurrentProfile holds. That is why the fixture resets both sides before and after each test.
class Armory : public LevelFixture {
protected:
    void SetUp() override
    {
        LevelFixture::SetUp();
        CopyModels({"dhw_armory_01.QELM", "dhw_armory_01.mtl", "dhw_menu_01.qelm", "dhw_menu_01.mtl"});
        CopyGameFile("Data/Interface/ArmoryMenu.xml");
        mArmory = std::make_unique<CArmoryMenu>();
        mArmory->Load(11);
    }
    void TearDown() override
    {
        // Reverse of SetUp: the level and the window go before the base fixture they were built
        // on.
        mLevel.reset();
        mArmory.reset();
        g_ShopMenu = nullptr;
        LevelFixture::TearDown();
    }
    // A running level with the armoury open.
    void Opened(int shopLevel, int money)
    {
        mShop.mLevels[CArmoryMenu::kShopItem] = shopLevel;
        WriteLevel("L.xml", "<Level StartMoney='" + std::to_string(money) + "'/>");
        ASSERT_NE(Enter(L"L.xml"), nullptr);
        RunUntilRunning();
        mArmory->Open();
        Run(0.3f);
        // A fatal assert here leaves only this helper; the test that called it carries on.
        ASSERT_EQ(mArmory->mState, 2);
    }
    void Press(qelgame::CGUIBaseObject* button)
    {
        // The button's own origin, taken through its global matrix, gives the point to click; x
        // and z serve as the pointer position. Press and release take a frame each.
        const qelmath::Vec3<float> p = button->GetGlobalMatrix().TransformPoint(qelmath::Vec3<float>());
        Frame(1.0f / 60.0f, p.x, p.z, true);
        Frame(1.0f / 60.0f, p.x, p.z, false);
    }

    CShopMenu mShop;
    std::unique_ptr<CArmoryMenu> mArmory;
};

TEST_F(Armory, TheShopUnlocksThePiecesAndTheMoneyLetsThemBeBought)
{
    struct SCase {
        int shopLevel, money;
        bool unlocked[3], buyable[3];
    };
    const SCase cases[] = {
        {0, 500, {false, false, false}, {false, false, false}},
        {1, 500, {true, false, false}, {true, false, false}}, // the sabre only
        {3, 500, {true, true, true}, {true, true, true}},
        {3, 50, {true, true, true}, {false, false, false}},
    };
    for (const SCase& c : cases) {
        // Names the failing row: shop level 3 with 50 money reads 3050.
        SCOPED_TRACE(c.shopLevel * 1000 + c.money);
        Opened(c.shopLevel, c.money);
        CArmoryMenu& a = *mArmory;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(a.mItemDef[i]->GetVisible(), c.unlocked[i]) << i;
            EXPECT_EQ(a.mBackDis[i]->GetVisible(), !c.unlocked[i]) << i;
            EXPECT_EQ(a.mItemDis[i]->GetVisible(), !c.unlocked[i]) << i;
            // A locked piece never shows the no-money back: with {0, 500} all three stay hidden,
            // with {3, 50} all three show.
            EXPECT_EQ(a.mBackNoMoney[i]->GetVisible(), c.unlocked[i] && !c.buyable[i]) << i;
            EXPECT_EQ(a.mBuy[i]->GetEnable(), c.buyable[i]) << i;
        }
        a.Close();
        Run(0.3f);
        EXPECT_FALSE(mLevel->IsPaused());
        mLevel.reset();
    }
}

TEST_F(Armory, OnePieceAVisitUntilTheLevelResetsTheArmoury)
{
    Opened(3, 500);
    CArmoryMenu& a = *mArmory;
    Press(a.mBuy[1]); // the helmet
    EXPECT_TRUE(g_SoundSystem->WasPlayed(L"Najatie_na_shlem"));
    EXPECT_TRUE(g_SoundSystem->WasPlayed(L"Pokupka_chego-libo"));
    // mBought is the index of the piece, -1 for none. Piece 1 costs 100, so 500 becomes 400, and
    // it gives protector level 2, one above its index.
    EXPECT_EQ(a.mBought, 1);
    EXPECT_EQ(mLevel->GetMoney(), 400);
    EXPECT_EQ(mLevel->GetProtectorLevel(), 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(a.mItemDef[i]->GetVisible());
        EXPECT_EQ(a.mDown[i]->GetVisible(), i == 1);
        EXPECT_FALSE(a.mBuy[i]->GetEnable());
    }
    EXPECT_TRUE(a.mSel[2]->GetVisible());
    EXPECT_TRUE(a.mSel[3]->GetVisible());
    Press(a.mBuy[2]);
    EXPECT_EQ(mLevel->GetMoney(), 400);

    // A visit later the armoury still remembers the purchase; a reset forgets it.
    a.Close();
    Run(0.3f);
    a.Open();
    Run(0.3f);
    EXPECT_FALSE(a.mBuy[0]->GetEnable());
    a.Reset();
    EXPECT_EQ(a.mBought, -1);
    EXPECT_FALSE(a.mSel[2]->GetVisible());
}

TEST_F(Armory, TooLittleMoneyAtThePressIsRefused)
{
    Opened(3, 500);
    CArmoryMenu& a = *mArmory;
    // The window opened with 500, so the button was enabled; the price has to be checked again at
    // the press.
    mLevel->SetMoney(60); // spent while the window was up
    Press(a.mBuy[2]);
    EXPECT_TRUE(g_SoundSystem->WasPlayed(L"Najatie_na_karabin"));
    EXPECT_TRUE(g_SoundSystem->WasPlayed(L"Otricatelnyi_zvuk"));
    EXPECT_EQ(a.mBought, -1);
    EXPECT_EQ(mLevel->GetMoney(), 60);
}

TEST_F(Armory, ItStaysShutWhileTheLevelIsPaused)
{
    Opened(1, 500);
    // Opened leaves the window up, so it is closed first; the pause below is then the level's own.
    mArmory->Close();
    Run(0.3f);
    mLevel->Pause();
    mArmory->Open();
    EXPECT_FALSE(mArmory->IsOpen());
}

// --- the weapon chest ------------------------------------------------------------

class Chest : public LevelFixture {
protected:
    void SetUp() override
    {
        LevelFixture::SetUp();
        // The profile comes first, since ApplySavedWeapon copies it into the live values.
        g_CurrentProfile = SUserProfile();
        CGunsMenu::ApplySavedWeapon();
    }
    void TearDown() override
    {
        g_CurrentProfile = SUserProfile();
        CGunsMenu::ApplySavedWeapon();
        LevelFixture::TearDown();
    }
};

TEST_F(Chest, WeaponsAreAddedUpToSixAndTheChoiceSurvivesTheProfile)
{
    CGunsMenu chest;
    EXPECT_EQ(g_CurrentWeapon, g_Weapons[0]); // the violet staff only
    for (int i = 1; i <= 5; ++i) {
        // -1 means a weapon was added. The count leaves out the staff, so five additions make six
        // weapons.
        EXPECT_EQ(chest.AddWeapon(), -1);
        EXPECT_EQ(CGunsMenu::s_LiveCount, i);
    }
    EXPECT_EQ(chest.AddWeapon(), 5); // full: nothing changes
    EXPECT_EQ(CGunsMenu::s_LiveCount, 5);
    EXPECT_EQ(g_CurrentProfile.SavedWeaponCount, 5);

    // The club, slot 4, is weapon type 5.
    CGunsMenu::s_LiveSlot = 4;
    CGunsMenu::SaveWeapon();
    // Wiping the live values proves that what comes back was read from the profile.
    CGunsMenu::s_LiveCount = 0;
    CGunsMenu::s_LiveSlot = 0;
    g_CurrentWeapon = g_Weapons[0];
    CGunsMenu::ApplySavedWeapon();
    EXPECT_EQ(CGunsMenu::s_LiveCount, 5);
    EXPECT_EQ(CGunsMenu::s_LiveSlot, 4);
    EXPECT_EQ(g_CurrentWeapon, g_Weapons[5]);
}

TEST_F(Chest, ADamagedProfileNeverPointsPastTheChest)
{
    struct SCase {
        int count, slot;
        int liveCount, liveSlot, type;
    };
    // The count is held to 0..5 and the slot to 0..count: {1, 4} gives slot 1, and {-4, 3} gives
    // count 0 and so slot 0. Type is not always the slot: slot 2 is type 2, but slot 5 is type 6.
    const SCase cases[] = {{2, 2, 2, 2, 2}, {99, 99, 5, 5, 6}, {-4, 3, 0, 0, 0}, {3, -1, 3, 0, 0}, {1, 4, 1, 1, 1}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.count * 100 + c.slot);
        g_CurrentProfile.SavedWeaponCount = c.count;
        g_CurrentProfile.SavedWeaponIndex = c.slot;
        CGunsMenu::ApplySavedWeapon();
        EXPECT_EQ(CGunsMenu::s_LiveCount, c.liveCount);
        EXPECT_EQ(CGunsMenu::s_LiveSlot, c.liveSlot);
        EXPECT_EQ(g_CurrentWeapon, g_Weapons[c.type]);
    }
}
