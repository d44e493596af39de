// Goods on the field, the warehouse and the goods icons flying to buildings,
// in a running level with the real icon and warehouse models.
#include "AwardsTracker.h"
#include "HintMenu.h"
#include "Hints.h"
#include "Interface/FieldMenu.h"
#include "Interface/GunsMenu.h"
#include "Left/CollectionsCommon.h"
#include "UserProfile.h"
#include "Interface/ShopMenu.h"
#include "LevelObjects/RoamArea.h"
#include "LevelObjects/Ware.h"
#include "LevelObjects/WareMenu.h"
#include "LevelObjects/ZombieFly.h"
#include "LevelObjects/ZombieSlug.h"
#include "Levels/LevelFixture.h"
#include "qelcore/RenderSystem.h"
#include "GamePanel.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"
#include "qelgame/SoundSystem.h"

#include <filesystem>

namespace {

// Capacity 20 at level 0, level 1 keeps it (no Size2), level 2 has 40.
const char* const kWareTable = R"(<Ware>
  <Basic Size="20" Size3="40" Width="160" Height="130"/>
  <Weights tykva="1" morda="2" kamen="3" monetka="0"/>
  <Prices monetka="10" tykva="5"/>
  <PricesMarket tykva="9"/>
  <Cart Time="12.5"/>
</Ware>)";

} // namespace

class Goods : public LevelFixture {
protected:
    void SetUp() override
    {
        LevelFixture::SetUp();
        CopyModels({"dhw_pole_ico_01.QELM", "dhw_pole_ico_01.QELT", "DHW_GP.QELM", "DHW_GP.QELT"});
        CopyGameFile("Data/Interface/WareForm.xml");
    }
    void TearDown() override
    {
        CWare::ReleaseStatic();
        LevelFixture::TearDown();
    }

    CBaseLevel& Running(const char* table = kWareTable, const char* level = "<Level StartMoney='100'/>")
    {
        if (table) mData.Write("Data/Logic/Ware.xml", table);
        WriteLevel("L.xml", level);
        CBaseLevel* entered = Enter(L"L.xml");
        EXPECT_NE(entered, nullptr);
        RunUntilRunning();
        return *entered;
    }
    // A good popped up at (x, z) and lying there.
    CProduct* Lying(int kind, float x = 0.0f, float z = 0.0f)
    {
        CProduct* p = mLevel->CreateProduct(kind, x, 100.0f, z);
        p->Launch(x, 100.0f, z, 0);
        Run(0.4f);
        EXPECT_EQ(p->mState, 0);
        return p;
    }
    // A click (press, then release) at field point (x, z).
    void Click(float x, float z)
    {
        Frame(1.0f / 60.0f, x, z, true);
        Frame(1.0f / 60.0f, x, z, false);
    }
    bool Drawn(const std::wstring& name) const
    {
        for (const auto& r : mCore->GetRender()->FrameJournal())
            if (r.name == name) return true;
        return false;
    }
    int Count(int kind) const
    {
        int n = 0;
        for (CProduct* p : mLevel->mProducts) n += p->mKind == kind && !p->mGone ? 1 : 0;
        return n;
    }
};

TEST_F(Goods, KindTableAndPopScale)
{
    EXPECT_EQ(ProductKindByName(L"tykva"), ePrTykva);
    EXPECT_EQ(ProductKindByName(L"Tykva"), 0);
    EXPECT_EQ(ProductKindByName(L"tykv"), 0);
    EXPECT_EQ(RottenProductOf(ePrTykva), ePrMusor1);
    EXPECT_EQ(RottenProductOf(ePrKamen), 0);
    EXPECT_EQ(ProductOrderIndex(ePrGribnik), -1);
    EXPECT_EQ(g_ProductOrder[0], ePrTykva);
    EXPECT_EQ(g_ProductOrder[kProductOrderCount - 1], ePrMetall);
    EXPECT_NEAR(ProductPopScale(0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(ProductPopScale(2.0f / 3.0f), 4.0f / 3.0f, 1e-5f);
    EXPECT_EQ(ProductPopScale(1.0f), 1.0f);
    for (int kind : {2, 3, 6, 7, 8}) EXPECT_TRUE(IsSpecialProductKind(kind));
    EXPECT_FALSE(IsSpecialProductKind(ePrMonetka));
}

// A pumpkin's life by age on the field: lying, blinking through its last
// 3 s in steps of 0.3 s, rotting at 10 s into a rotten pumpkin with a slug,
// which itself lasts 15 s. With mNoSpoil nothing of this happens.
TEST_F(Goods, APumpkinLiesBlinksAndRots)
{
    for (bool noSpoil : {false, true}) {
        SCOPED_TRACE(noSpoil);
        Running();
        CProduct* p = mLevel->CreateProduct(ePrTykva, 20.0f, 100.0f, -30.0f);
        p->mNoSpoil = noSpoil;
        p->Launch(20.0f, 100.0f, -30.0f, 0);
        Run(0.1f);
        EXPECT_EQ(p->mState, 3); // popping up
        Run(0.3f);
        EXPECT_EQ(p->mState, 0);
        struct SAge {
            float age;
            bool drawn;
        };
        // Time left 2.85 s: step 9 (shown); 2.55 s: step 8 (hidden).
        const SAge table[] = {{1.0f, true}, {6.9f, true}, {7.15f, true}, {7.45f, false}, {9.95f, false}};
        for (const SAge& row : table) {
            SCOPED_TRACE(row.age);
            Run(row.age - p->mAge);
            mCore->GetRender()->Begin();
            mLevel->Render();
            EXPECT_EQ(Drawn(L"pole_ico_tykva"), noSpoil || row.drawn);
            if (noSpoil) {
                EXPECT_EQ(p->mAge, 1.0f);
                p->mAge = row.age; // walk the table; the next frame holds it at 1 again
            }
        }
        Run(0.2f);
        if (noSpoil) {
            EXPECT_FALSE(p->mGone);
            EXPECT_EQ(Count(ePrMusor1), 0);
            continue;
        }
        EXPECT_EQ(std::find(mLevel->mProducts.begin(), mLevel->mProducts.end(), p), mLevel->mProducts.end());
        ASSERT_EQ(Count(ePrMusor1), 1);
        EXPECT_EQ(Count(ePrTykva), 0);
        CProduct* rotten = nullptr;
        for (CProduct* q : mLevel->mProducts)
            if (q->mKind == ePrMusor1) rotten = q;
        EXPECT_EQ(rotten->mPosition.x, 20.0f);
        EXPECT_EQ(rotten->mPosition.z, -30.0f);
        auto* slug = static_cast<CPrBadTykva*>(rotten)->mSlug;
        ASSERT_NE(slug, nullptr);
        EXPECT_EQ(slug->mPumpkin, rotten);
        Run(14.7f);
        EXPECT_FALSE(rotten->mGone);
        Run(0.5f);
        EXPECT_EQ(Count(ePrMusor1), 0);
        EXPECT_EQ(slug->mPumpkin, nullptr); // sent away
    }
}

TEST_F(Goods, ARottenPumpkinWithoutASlugJustRots)
{
    Running();
    while (mLevel->AddZombie(eZombieDohl, 0)) {}
    CProduct* rotten = mLevel->CreateProduct(ePrMusor1, 0.0f, 100.0f, 0.0f);
    ASSERT_NE(rotten, nullptr);
    EXPECT_EQ(static_cast<CPrBadTykva*>(rotten)->mSlug, nullptr);
    rotten->Launch(0.0f, 100.0f, 0.0f, 0);
    Run(14.5f);
    EXPECT_EQ(Count(ePrMusor1), 1);
    Run(1.0f);
    EXPECT_EQ(Count(ePrMusor1), 0);
}

// A click sends a good into stock at once and flies it to the warehouse; a
// full warehouse keeps it lying and points the arrow there.
TEST_F(Goods, AClickCollectsWhenTheWarehouseHasRoom)
{
    CHintArrow arrow;
    CAwardsTracker awards;
    CBaseLevel& level = Running();
    CWare& ware = *level.mWare;
    ASSERT_EQ(ware.mCapacity, 20);
    CProduct* stone = Lying(ePrKamen, -50.0f, 40.0f);
    Click(-50.0f, 40.0f);
    EXPECT_EQ(stone->mState, 1);
    EXPECT_EQ(ware.GetCount(ePrKamen), 1);
    EXPECT_EQ(ware.GetLoad(), 3);
    EXPECT_EQ(ware.mShown, std::vector<int>{ePrKamen});
    EXPECT_TRUE(mCore->GetSound()->WasPlayed(L"Resurs_podbiraetsya"));
    Run(0.3f);
    EXPECT_EQ(Count(ePrKamen), 0);
    EXPECT_TRUE(mCore->GetSound()->WasPlayed(L"Resurs_popdaet_na_sklad"));

    // Full: 3 + 17 = 20, one more stone does not fit.
    ASSERT_TRUE(ware.Add(ePrTykva, 17));
    CProduct* second = Lying(ePrKamen, 60.0f, -20.0f);
    Click(60.0f, -20.0f);
    EXPECT_EQ(second->mState, 0);
    EXPECT_EQ(arrow.mDirection, 7);
    // The arrow bobs towards the warehouse from 150 units away.
    EXPECT_NEAR(arrow.mBase.x + 150.0f * arrow.mDir.x, 370.0f, 1e-3f);
    EXPECT_NEAR(arrow.mBase.z + 150.0f * arrow.mDir.z, -354.0f, 1e-3f);
    EXPECT_FALSE(second->PickUp());
    EXPECT_TRUE(mCore->GetSound()->WasPlayed(L"Sklad_zapolnen"));
    EXPECT_EQ(ware.GetCount(ePrKamen), 1);
}

TEST_F(Goods, ACoinPaysItsPriceOnArrivalAndNeverEntersTheStock)
{
    CBaseLevel& level = Running();
    CProduct* coin = Lying(ePrMonetka, 30.0f, 30.0f);
    const int before = level.GetMoney();
    Click(30.0f, 30.0f);
    ASSERT_EQ(coin->mState, 1);
    EXPECT_EQ(coin->mTarget.x, g_MoneyPoint.x);
    EXPECT_EQ(level.GetMoney(), before);
    EXPECT_EQ(level.mWare->GetCount(ePrMonetka), 0);
    Run(0.3f);
    EXPECT_EQ(level.GetMoney(), before + 10);
    EXPECT_FALSE(mCore->GetSound()->WasPlayed(L"Resurs_popdaet_na_sklad"));
}

TEST_F(Goods, ACarriedOffGoodNeitherAgesNorTakesClicks)
{
    Running();
    CProduct* p = Lying(ePrMorda, 0.0f, 0.0f);
    CZombieFly flier;
    ASSERT_TRUE(p->Reserve(&flier));
    const float age = p->mAge;
    Run(0.5f); // reserved only: keeps ageing
    EXPECT_GT(p->mAge, age + 0.4f);
    flier.mState = 2;
    flier.mPhase = 5;
    const float carried = p->mAge;
    Run(0.5f);
    Click(0.0f, 0.0f);
    EXPECT_EQ(p->mAge, carried);
    EXPECT_EQ(p->mState, 0);
    p->Unreserve();
}

TEST_F(Goods, CapacityByLevelWeightsPricesAndNearlyFull)
{
    ASSERT_TRUE(CWare::LoadStatic());
    CBaseLevel& level = Running();
    CWare& ware = *level.mWare;
    EXPECT_EQ(ware.mCartTime, 12.5f);
    EXPECT_EQ(g_WareSizes[0], 20);
    EXPECT_EQ(g_WareSizes[1], 20); // Size2 absent: level 1 keeps level 0's
    EXPECT_EQ(g_WareSizes[2], 40);
    EXPECT_EQ(ware.GetWeight(ePrMorda), 2);
    EXPECT_EQ(ware.GetWeight(ePrSok), 1); // absent attribute
    EXPECT_EQ(ware.GetWeight(ePrGribnik), 0); // not a good of the list
    EXPECT_EQ(ware.GetPrice(ePrMonetka), 10);
    EXPECT_EQ(ware.GetMarketPrice(ePrTykva), 9);

    ware.mLoad = 14;
    ware.mWeights[ePrGaz] = 2;
    EXPECT_TRUE(ware.CanFit(ePrGaz, 3));
    ware.mWeights[ePrGaz] = 3;
    EXPECT_FALSE(ware.CanFit(ePrGaz, 3));
    ware.mLoad = 0;

    // 18 of 20 is not nearly full (9 x 20 / 10 = 18), 19 is.
    ASSERT_TRUE(ware.Add(ePrTykva, 18));
    EXPECT_FALSE(ware.mNearlyFull);
    EXPECT_EQ(ware.mStateModel, g_WareModels[0][1]);
    ASSERT_TRUE(ware.Add(ePrTykva, 1));
    EXPECT_TRUE(ware.mNearlyFull);
    EXPECT_EQ(ware.mStateModel, g_WareModels[0][2]);
    EXPECT_NEAR(g_WareBarFree->GetScale().z, 0.05f, 1e-6f);
    // One unit fits, so five are added and the load passes the capacity.
    EXPECT_TRUE(ware.Add(ePrTykva, 5));
    EXPECT_EQ(ware.GetLoad(), 24);
    EXPECT_FALSE(ware.Add(ePrTykva, 1));
    EXPECT_FALSE(ware.Remove(ePrBox, 1)); // never stored
    EXPECT_FALSE(ware.Remove(ePrTykva, 25));
    EXPECT_TRUE(ware.Remove(ePrTykva, 24));
    EXPECT_EQ(ware.GetLoad(), 0);
    EXPECT_TRUE(ware.mShown.empty());

    ware.mCapacity = 0; // no room at all: the bar is empty, nothing divides by zero
    ware.Refresh();
    EXPECT_EQ(ware.FreeShare(), 0.0f);
}

TEST_F(Goods, AnUnreadTableLeavesDefinedValuesAndWorthlessGoods)
{
    CBaseLevel& level = Running(nullptr);
    EXPECT_TRUE(Logged(L"CWare::Init failed load Ware.xml!", qelcore::ELogLevel::Error));
    CWare& ware = *level.mWare;
    EXPECT_EQ(ware.mCapacity, CWare::kDefaultCapacity);
    EXPECT_EQ(ware.mCartTime, CWare::kDefaultCartTime);
    EXPECT_EQ(ware.GetWeight(ePrKamen), 0);
    EXPECT_EQ(ware.GetPrice(ePrKamen), 0);
    EXPECT_TRUE(ware.Add(ePrKamen, 1000));
    EXPECT_TRUE(ware.CanFit(ePrKamen, 1));
}

TEST_F(Goods, UpgradesFollowTheShopItemAndThePrice)
{
    ASSERT_TRUE(CWare::LoadStatic());
    CShopMenu shop;
    struct SCase {
        int item;      // the shop's warehouse item level
        int money;
        int levels;    // warehouse level after two clicks on the button
        bool visible;  // the button afterwards
    };
    const SCase cases[] = {{1, 1000, 0, false}, {2, 1000, 1, false}, {3, 1000, 2, false}, {3, 200, 1, true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.item * 10000 + c.money);
        shop.mLevels[kShopWareItem] = c.item;
        char level[64];
        std::snprintf(level, sizeof level, "<Level StartMoney='%d'/>", c.money);
        CBaseLevel& lv = Running(kWareTable, level);
        CWare& ware = *lv.mWare;
        EXPECT_EQ(g_WareUpButton->GetVisible(), c.item > 1);
        for (int i = 0; i < 2; ++i) {
            Click(330.0f, -240.0f);
            Run(0.1f);
        }
        EXPECT_EQ(ware.mWareLevel, c.levels);
        EXPECT_EQ(ware.mCapacity, g_WareSizes[c.levels]);
        const int paid = c.levels >= 1 ? 150 + (c.levels == 2 ? 250 : 0) : 0;
        EXPECT_EQ(lv.GetMoney(), c.money - paid);
        EXPECT_EQ(g_WareUpButton->GetVisible(), c.visible);
        mLevel.reset();
    }
    g_ShopMenu = nullptr;
}

TEST_F(Goods, AClickOnTheWarehouseOpensItsWindow)
{
    CopyGameFile("Data/Interface/WareMenu.xml");
    CopyGameFile("Data/Interface/WareMenuLine.xml");
    CBaseLevel& level = Running();
    EXPECT_FALSE(level.mWare->IsUnderCursor(mCursor.get())); // no shared models loaded
    // The HUD's plate over the warehouse marks it hovered: a click there asks
    // for the window (the plate on the press, the warehouse on the release;
    // the window itself opens once and freezes the level).
    ASSERT_NE(level.mPanel, nullptr);
    ASSERT_NE(level.mPanel->mMountButton, nullptr);
    const qelmath::Vec3<float> at = level.mPanel->mMountButton->GetPosition3D();
    Click(at.x, at.z);
    EXPECT_TRUE(level.mWareMenu->IsOpen());
    EXPECT_TRUE(level.IsPaused());
}

TEST_F(Goods, ACollectionItemLandsOnTheField)
{
    struct SCase {
        float x, z;
    };
    for (const SCase& c : {SCase{0.0f, 0.0f}, SCase{-230.0f, 0.0f}, SCase{-400.0f, -300.0f}}) {
        const auto p = FindLandingPoint({c.x, 100.0f, c.z});
        EXPECT_TRUE(IsInsideField(p.x, p.y, p.z)) << c.x << "," << c.z;
    }
    const auto straight = FindLandingPoint({0.0f, 100.0f, 0.0f});
    EXPECT_EQ(straight.x, -100.0f);
    EXPECT_EQ(straight.z, 1.0f);
}

// Castle keys drop from level number 5, 23 and 36 on (counted from 0), one
// of each at a time, never again once collected; a key never spoils.
TEST_F(Goods, CastleKeysDropOnceEachAndOpenTheKeysWindow)
{
    CopyGameFile("Data/Interface/FieldKeysWindow.xml"); // the window opens only with its form
    Running();
    g_KeyOnField.fill(false);
    g_CurrentProfile.KeyOwned.fill(0);
    auto keys = [&] { return Count(ePrCastleKey); };
    mLevel->mLevelNumber = 4;
    DropCastleKey(mLevel.get(), 0.0f, 100.0f, 0.0f);
    EXPECT_EQ(keys(), 0);
    mLevel->mLevelNumber = 5;
    DropCastleKey(mLevel.get(), 0.0f, 100.0f, 0.0f);
    DropCastleKey(mLevel.get(), 0.0f, 100.0f, 0.0f); // key 0 lies there; key 1 needs 23
    ASSERT_EQ(keys(), 1);
    CProduct* key = mLevel->mProducts.back();
    EXPECT_EQ(static_cast<CProductKey*>(key)->mKeyIndex, 0);
    Run(12.0f);
    ASSERT_EQ(key->mState, 0);
    EXPECT_FALSE(key->mGone);
    EXPECT_EQ(key->mTarget.x, -100.0f); // landed 100 to the left
    Click(key->mPosition.x, key->mPosition.z);
    key = nullptr; // collected: the level deletes it in the frames after the click
    EXPECT_EQ(keys(), 0);
    EXPECT_EQ(g_CurrentProfile.KeyOwned[0], 1);
    EXPECT_FALSE(g_KeyOnField[0]);
    ASSERT_NE(mLevel->mKeysWindow, nullptr);
    EXPECT_EQ(mLevel->mKeysWindow->mKey, 0);

    mLevel->mLevelNumber = 40;
    g_CurrentProfile.KeyOwned = {1, 1, 1};
    Run(2.0f);
    DropCastleKey(mLevel.get(), 0.0f, 100.0f, 0.0f);
    EXPECT_EQ(keys(), 0);
    g_CurrentProfile.KeyOwned.fill(0);
}

// The fifth item of a collection completes it and grants the next weapon.
TEST_F(Goods, TheLastItemOfACollectionGrantsAWeapon)
{
    Running();
    mLevel->mLevelNumber = 7; // collection 0 is open
    InitCollections();
    for (int i = 0; i < 4; ++i) g_CollectionItems[i] = 1;
    CGunsMenu guns;
    g_GunsMenu = &guns;
    CGunsMenu::s_LiveCount = 0;
    CProduct* item = mLevel->CreateProduct(ePrCollection, 200.0f, 100.0f, 0.0f);
    ASSERT_NE(item, nullptr);
    auto* c = static_cast<CProductCollection*>(item);
    EXPECT_EQ(c->mGroup, 0);
    EXPECT_EQ(c->mItem, 4);
    EXPECT_EQ(g_CollectionOnField[4], 1);
    item->mState = 0;
    EXPECT_TRUE(item->PickUp());
    EXPECT_TRUE(item->mGone);
    EXPECT_EQ(g_CollectionItems[4], 1);
    EXPECT_EQ(g_CollectionOnField[4], 0);
    ASSERT_NE(mLevel->mCollectionsWindow, nullptr);
    EXPECT_EQ(mLevel->mCollectionsWindow->mWeapon, -1);
    EXPECT_EQ(CGunsMenu::s_LiveCount, 1);
    CGunsMenu::s_LiveCount = 0;
    g_GunsMenu = nullptr;
    g_CurrentProfile.Collections.fill(0); // the pick-up saved the items there
    InitCollections();
}

TEST_F(Goods, TheSlugHintShowsOnlyOnce)
{
    CopyGameFile("Data/Interface/HintMenu.xml");
    CHintMenu hints(mCore.get());
    ASSERT_TRUE(hints.Load(L"Data\\Interface\\HintMenu.xml"));
    g_HintMenu = &hints;
    g_CurrentProfile.HintDone[22] = 0;
    Running();
    for (int round = 0; round < 2; ++round) {
        CProduct* p = mLevel->CreateProduct(ePrTykva, -60.0f, 100.0f, 10.0f);
        p->Launch(-60.0f, 100.0f, 10.0f, 0);
        Run(10.6f);
    }
    ASSERT_EQ(hints.GetQueue().size(), 1u);
    EXPECT_EQ(hints.GetQueue()[0].name, L"hint_slug_01");
    EXPECT_EQ(hints.GetQueue()[0].anchor.x, -60.0f);
    EXPECT_EQ(g_CurrentProfile.HintDone[22], 1);
    g_CurrentProfile.HintDone[22] = 0;
    g_HintMenu = nullptr;
}
