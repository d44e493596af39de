// The level's market: the delivery of the goods it is given, its upgrades
// as the shop allows them, the click that opens its window and the search
// for landing points.
#include "Interface/MarketMenu.h"
#include "Interface/ShopMenu.h"
#include "LevelObjects/Market.h"
#include "LevelObjects/Ware.h"
#include "Levels/LevelFixture.h"
#include "Utils.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"


class Market : public LevelFixture {
protected:
    void SetUp() override
    {
        LevelFixture::SetUp();
        CopyModels({"dhw_dom_01.QELM", "dhw_dom_01.QELT", "dhw_pole_dom_01.QELM", "dhw_pole_dom_01.QELT",
                    "dhw_pole_ico_01.QELM", "dhw_pole_ico_01.QELT"});
        CopyGameFile("Data/Interface/MarketForm.xml");
    }
    void TearDown() override
    {
        mLevel.reset();
        delete g_MarketForm;
        g_MarketForm = nullptr;
        LevelFixture::TearDown();
    }
    CMarket& Running(int money = 0)
    {
        WriteLevel("L.xml", "<Level StartMoney='" + std::to_string(money) + "'/>");
        CBaseLevel* level = Enter(L"L.xml");
        EXPECT_NE(level, nullptr);
        RunUntilRunning();
        return *level->mMarket;
    }
    int Lying(int kind) const
    {
        int n = 0;
        for (CProduct* p : mLevel->mProducts) n += p->mKind == kind ? 1 : 0;
        return n;
    }
    // A click (press, then release) at interface point (x, z).
    void Click(float x, float z)
    {
        Frame(1.0f / 60.0f, x, z, true);
        Frame(1.0f / 60.0f, x, z, false);
    }
};

// 3 pumpkins and 2 garlics: nothing before 13 s; the frame that reaches
// 13.5 s lets the count fall to 2, which takes three releases of one unit of
// each kind left, so all five leave at once.
TEST_F(Market, DeliveryFollowsTheLastSecond)
{
    CMarket& market = Running();
    market.AddGoods(ePrTykva, 2);
    market.AddGoods(ePrChesnok, 2);
    market.AddGoods(ePrTykva, 1); // kept apart, counted together
    EXPECT_EQ(market.mGoods.size(), 3u);
    EXPECT_EQ(market.CountGoods(), 5);
    market.StartSale();
    EXPECT_TRUE(market.IsSelling());
    EXPECT_TRUE(mLevel->IsStuck() == false);
    Run(12.9f, 0.1f);
    EXPECT_EQ(Lying(ePrTykva) + Lying(ePrChesnok), 0);
    market.mSaleTime = 12.99f;
    Frame(0.51f);
    EXPECT_EQ(Lying(ePrTykva), 3);
    EXPECT_EQ(Lying(ePrChesnok), 2);
    EXPECT_EQ(market.CountGoods(), 0);
    EXPECT_TRUE(market.IsSelling());
    Run(0.6f);
    EXPECT_FALSE(market.IsSelling());
}

// Shop market item level -> upgrades the button offers (100, then 150).
TEST_F(Market, UpgradesAsTheShopAllows)
{
    const qelmath::Vec3<float> button = GetPosFromT(L"dhw_pole_dom_01.QELT", L"B_upgr_market_T");
    struct Row { int shopLevel, upgrades, moneyLeft; };
    for (const Row row : {Row{1, 0, 300}, Row{2, 1, 200}, Row{3, 2, 50}}) {
        SCOPED_TRACE(row.shopLevel);
        CShopMenu shop;
        shop.mLevels[11] = row.shopLevel;
        CMarket& market = Running(300);
        ASSERT_NE(market.mUpgradeButton, nullptr);
        EXPECT_EQ(market.mUpgradeButton->GetVisible(), row.shopLevel > 1);
        for (int i = 0; i < 3; ++i) {
            Click(button.x, button.z);
            Run(0.2f);
        }
        EXPECT_EQ(market.mLevel, row.upgrades);
        EXPECT_EQ(mLevel->GetMoney(), row.moneyLeft);
        EXPECT_FALSE(market.mUpgradeButton->GetVisible() && row.shopLevel > 1);
        mLevel.reset();
    }
}

TEST_F(Market, AClickOpensTheWindowOnlyWhileIdle)
{
    CMarket& market = Running();
    const qelmath::Vec3<float> at = market.mPosition;
    market.AddGoods(ePrKamen, 1);
    market.StartSale();
    Click(at.x, at.z);
    EXPECT_FALSE(mLevel->mMarketMenu->IsOpen());
    market.mSaleTime = 13.99f;
    Run(0.1f);
    Click(at.x, at.z);
    EXPECT_TRUE(mLevel->mMarketMenu->IsOpen());
}

// With a product on every point of the first pass the wider rows are tried;
// with every point taken the last one tried is used.
TEST_F(Market, LandingSearchSkipsTakenPoints)
{
    CMarket& market = Running();
    const qelmath::Vec3<float> base = market.mLandingBase;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 3; ++c)
            mLevel->CreateProduct(ePrKamen, base.x + 5.0f * (r % 2) + 20.0f * c, base.y, base.z + 10.0f * r);
    qelmath::Vec3<float> p;
    market.FindLandingPlace(&p);
    EXPECT_FLOAT_EQ(p.x, base.x + 60.0f);
    EXPECT_FLOAT_EQ(p.z, base.z);
    for (int r = 0; r < 6; ++r)
        for (int c = 3; c < 10; ++c)
            mLevel->CreateProduct(ePrKamen, base.x + 5.0f * (r % 2) + 20.0f * c, base.y, base.z + 10.0f * r);
    market.FindLandingPlace(&p);
    EXPECT_FLOAT_EQ(p.x, base.x + 185.0f);
    EXPECT_FLOAT_EQ(p.z, base.z + 50.0f);
    EXPECT_TRUE(Logged(L"can't find product landing place", qelcore::ELogLevel::Warning));
}

// Delivered goods land clear of the market: a click that collects one does
// not also land on the market (which opens its window on the release).
TEST_F(Market, DeliveredGoodsLandClearOfTheMarket)
{
    CMarket& market = Running();
    market.AddGoods(ePrKamen, 3);
    market.AddGoods(ePrTykva, 2);
    market.StartSale();
    market.mSaleTime = 13.99f;
    Run(2.0f);
    ASSERT_EQ(mLevel->mProducts.size(), 5u);
    for (CProduct* p : mLevel->mProducts) {
        ASSERT_EQ(p->mState, 0);
        qelmath::Vec3<float> at;
        p->GetPosition(&at);
        for (float dx : {-15.0f, 15.0f})
            for (float dz : {-15.0f, 15.0f})
                EXPECT_EQ(market.mPickModels[0]->PickOrthoPointY(qelmath::Vec3<float>{at.x + dx, at.y, at.z + dz}), 0)
                    << at.x << " " << at.z;
    }
}
