// Production buildings in a running level: the kind table, production
// cycles from stock, the top-up window, upgrades (paid and free) and the
// search for a landing place.
#include "AwardsTracker.h"
#include "HintMenu.h"
#include "Hints.h"
#include "LevelObjects/Ware.h"
#include "Levels/LevelFixture.h"
#include "qelgame/GUI.h"
#include "qelgame/SoundSystem.h"


namespace {

// morda: two pumpkins make a head; bomby: a stone makes a bomb and a head.
const char* const kTable = R"(<Buildings>
  <morda WorkTime="3" Price="40" UpPrice1="30" UpPrice2="60" UpProduct="kamen" UpNum1="2" UpNum2="3">
    <In tykva="2"/><Out morda="1"/>
  </morda>
  <bomby WorkTime="2" Price="10" UpPrice1="5" UpPrice2="5" UpPrice3="5" UpPrice4="5" UpPrice5="5" UpPrice6="5">
    <In kamen="1" nothing="4"/><Out morda="1" bomby="1"/>
  </bomby>
  <gaz WorkTime="2" Price="10"><In/><Out gaz="1"/></gaz>
</Buildings>)";

const char* const kWare = R"(<Ware><Basic Size="1000" Size3="1000"/><Weights tykva="1" kamen="1"/></Ware>)";

} // namespace

class Buildings : public LevelFixture {
protected:
    void SetUp() override
    {
        LevelFixture::SetUp();
        CopyModels({"dhw_dom_01.QELM", "dhw_dom_01.QELT", "dhw_pole_dom_01.QELM", "dhw_pole_dom_01.QELT",
                    "dhw_pole_ico_01.QELM", "dhw_pole_ico_01.QELT"});
        CopyGameFile("Data/Interface/BuildingBuy.xml");
    }
    CBaseLevel& Running(const std::string& buildings, int money = 100)
    {
        mData.Write("Data/Logic/Buildings.xml", kTable);
        mData.Write("Data/Logic/Ware.xml", kWare);
        EXPECT_TRUE(InitBuildings());
        WriteLevel("L.xml", "<Level StartMoney='" + std::to_string(money) + "'><Buildings>" + buildings +
                                "</Buildings></Level>");
        CBaseLevel* level = Enter(L"L.xml");
        EXPECT_NE(level, nullptr);
        RunUntilRunning();
        return *level;
    }
    // Made so far: lying on the field or already collected into the warehouse.
    int Products(int kind) const
    {
        int n = mLevel->mWare->GetCount(kind);
        for (CProduct* p : mLevel->mProducts) n += p->mKind == kind ? 1 : 0;
        return n;
    }
    void SetStock(int kind, int count)
    {
        CWare& ware = *mLevel->mWare;
        ware.Remove(kind, ware.GetCount(kind));
        if (count > 0) {
            ASSERT_TRUE(ware.Add(kind, count));
        }
    }
};

TEST_F(Buildings, TableReadsInProductOrderAndStopsAtAnError)
{
    mData.Write("Data/Logic/Buildings.xml", kTable);
    ASSERT_TRUE(InitBuildings());
    const SBuildingInfo& morda = g_BuildingInfo[1];
    EXPECT_EQ(morda.mPrice, 40);
    EXPECT_EQ(morda.mLevelCount, 3);
    EXPECT_EQ(morda.mUpProduct, ePrKamen);
    EXPECT_EQ(morda.UpNum(2), 3);
    EXPECT_EQ(morda.UpPrice(7), 0); // counted from 1, never past the table
    const SBuildingInfo& bomby = g_BuildingInfo[2];
    EXPECT_EQ(bomby.mLevelCount, 6);
    ASSERT_EQ(bomby.mIn.size(), 1u); // unknown words are left out
    ASSERT_EQ(bomby.mOut.size(), 2u);
    EXPECT_EQ(bomby.mOut[0].kind, ePrMorda); // the product list's order, not the file's
    EXPECT_EQ(g_BuildingInfo[3].mLevelCount, 1);
    EXPECT_TRUE(qelcore::JournalContains(L"No katapulty tag!", qelcore::ELogLevel::Warning));

    // bomby lacks Price: morda stays, bomby and every later kind are empty.
    mData.Write("Data/Logic/Buildings.xml",
                "<Buildings><morda WorkTime='1' Price='5'><In/><Out/></morda><bomby WorkTime='1'/>"
                "<gaz WorkTime='1' Price='5'><In/><Out/></gaz></Buildings>");
    EXPECT_FALSE(InitBuildings());
    EXPECT_TRUE(qelcore::JournalContains(L"no Price attrib", qelcore::ELogLevel::Error));
    EXPECT_EQ(GetBuildingPrice(1), 5);
    EXPECT_EQ(GetBuildingPrice(2), 0);
    EXPECT_EQ(GetBuildingPrice(3), 0);
    mData.Write("Data/Logic/Buildings.xml", "<Other/>");
    EXPECT_FALSE(InitBuildings());
    EXPECT_TRUE(qelcore::JournalContains(L"No Buildings tag!", qelcore::ELogLevel::Error));
}

// (stock, upgrade index, bottle) -> (cycles, products, pumpkins left).
TEST_F(Buildings, ProductionTakesWhatStockAndLevelAllow)
{
    CAwardsTracker awards;
    CBaseLevel& level = Running("<Building Type='morda' NumPos='0'/>");
    ASSERT_EQ(level.mBuildings.size(), 1u);
    CBuilding& b = *level.mBuildings[0];
    ASSERT_EQ(b.mBuildState, 2);
    struct Row { int stock, index; bool bottle; int cycles, products, left; };
    const Row rows[] = {{6, 0, false, 1, 1, 4}, {6, 2, false, 3, 3, 0}, {10, 2, true, 4, 4, 2},
                        {1, 0, false, 0, 0, 1}, {20, 2, true, 4, 4, 12}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stock * 100 + row.index * 10 + row.bottle);
        SetStock(ePrTykva, row.stock);
        b.mLevelIndex = row.index;
        b.mBottleActive = row.bottle;
        b.mBottleStartsMax = 100;
        for (CProduct* p : level.mProducts) p->Vanish(); // goods lying on the field spoil in 10 s
        Frame();
        const int before = Products(ePrMorda);
        b.StartProduction();
        EXPECT_EQ(b.mBuildState, row.cycles > 0 ? 3 : 2);
        if (row.cycles > 0) {
            EXPECT_EQ(b.mQueuedCycles, row.cycles);
        }
        EXPECT_EQ(level.mWare->GetCount(ePrTykva), row.left);
        Run(3.2f);
        EXPECT_EQ(b.mBuildState, 2);
        EXPECT_EQ(Products(ePrMorda) - before, row.products);
    }
}

// A start within a second of the first adds cycles; products stop at six
// (kinds alternating) although every paid cycle's goods are spent.
TEST_F(Buildings, TopUpWithinASecondAndSixOutputsAtMost)
{
    CBaseLevel& level = Running("<Building Type='bomby' NumPos='1' Level='3'/>");
    CBuilding& b = *level.mBuildings[0];
    ASSERT_EQ(b.mLevelIndex, 2);
    SetStock(ePrKamen, 1);
    b.StartProduction();
    Run(1.1f);
    SetStock(ePrKamen, 10);
    b.StartProduction(); // too late to top up
    EXPECT_EQ(b.mQueuedCycles, 1);
    EXPECT_EQ(level.mWare->GetCount(ePrKamen), 10);
    Run(1.0f);
    EXPECT_EQ(b.mBuildState, 2);
    EXPECT_EQ(Products(ePrMorda) + Products(ePrBomby), 2);

    SetStock(ePrKamen, 1);
    b.StartProduction();
    SetStock(ePrKamen, 10);
    Run(0.5f);
    b.StartProduction(); // a full cap more on top of the first cycle
    EXPECT_EQ(b.mQueuedCycles, 4);
    EXPECT_EQ(level.mWare->GetCount(ePrKamen), 7);
    Run(1.6f);
    EXPECT_EQ(Products(ePrMorda), 1 + 3);
    EXPECT_EQ(Products(ePrBomby), 1 + 3);

    // The landing search skips points with a product on them.
    CBaseLevel::Vec3 first;
    b.FindLandingPlace(&first);
    for (CProduct* p : level.mProducts) {
        CBaseLevel::Vec3 at;
        p->GetPosition(&at);
        EXPECT_GT((at.x - first.x) * (at.x - first.x) + (at.z - first.z) * (at.z - first.z), 100.0f);
    }
}

// Levels given by the level file cost nothing; maxUpLevel caps the upgrades.
TEST_F(Buildings, FreeUpgradesAndPaidUpgrades)
{
    CBaseLevel& level = Running("<Building Type='morda' NumPos='0' Level='3'/>"
                                "<Building Type='morda' NumPos='1' maxUpLevel='0'/>"
                                "<Building Type='morda' NumPos='2' maxUpLevel='5'/>"
                                "<Building Type='morda' NumPos='3'/>",
                                200);
    SetStock(ePrKamen, 10);
    CBuilding& free = *level.mBuildings[0];
    EXPECT_EQ(free.mLevelIndex, 2);
    EXPECT_EQ(level.GetMoney(), 200);
    EXPECT_EQ(level.mWare->GetCount(ePrKamen), 10);
    EXPECT_EQ(level.mBuildings[1]->mMaxLevel, 0);
    EXPECT_EQ(level.mBuildings[2]->mMaxLevel, 2);

    CBuilding& paid = *level.mBuildings[3];
    paid.Upgrade(false, true);
    EXPECT_EQ(paid.mLevelIndex, 1);
    EXPECT_EQ(level.GetMoney(), 170);
    EXPECT_EQ(level.mWare->GetCount(ePrKamen), 8);
    paid.Upgrade(false, true);
    paid.Upgrade(false, true); // index 2 is the top
    EXPECT_EQ(paid.mLevelIndex, 2);
    EXPECT_EQ(level.GetMoney(), 110);
    EXPECT_EQ(level.mWare->GetCount(ePrKamen), 5);
}

// A level the level file gives is free, but its goods still go and fly in
// from the warehouse, one flight per upgrade.
TEST_F(Buildings, FreeUpgradesOfTheLevelFileSendTheirGoodsFlying)
{
    mData.Write("Data/Logic/Buildings.xml", kTable);
    mData.Write("Data/Logic/Ware.xml", kWare);
    ASSERT_TRUE(InitBuildings());
    WriteLevel("L.xml", "<Level StartMoney='200'><Buildings><Building Type='morda' NumPos='0' Level='3'/>"
                        "</Buildings></Level>");
    CBaseLevel* level = Enter(L"L.xml");
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->mBuildings.size(), 1u);
    const CIconStrip& strip = level->mBuildings[0]->mIconStrip;
    ASSERT_EQ(strip.mFlights.size(), 2u);
    EXPECT_EQ(strip.mFlights[0].count, 2);
    EXPECT_EQ(strip.mFlights[1].count, 3);
    EXPECT_EQ(level->GetMoney(), 200);
}

// The next upgrade needs both its price and its goods.
TEST_F(Buildings, UpgradeAvailabilityFollowsMoneyAndStock)
{
    CBaseLevel& level = Running("<Building Type='morda' NumPos='0'/>", 0);
    CBuilding& b = *level.mBuildings[0];
    SetStock(ePrKamen, 1);
    EXPECT_FALSE(b.mUpgradeGoodsOk);
    SetStock(ePrKamen, 2);
    EXPECT_TRUE(b.mUpgradeGoodsOk);
    EXPECT_EQ(b.mUpgradeGoodsStock, 2);
    b.Upgrade(false, false);
    SetStock(ePrKamen, 2); // upgrade 2 needs three
    EXPECT_FALSE(b.mUpgradeGoodsOk);
}

TEST_F(Buildings, BuyingTakesThePriceAndDropsIn)
{
    CBaseLevel& level = Running("<Building Type='morda' NumPos='0' Ready='0'/>", 39);
    CBuilding& b = *level.mBuildings[0];
    EXPECT_FALSE(b.IsBuilt());
    b.Buy();
    EXPECT_FALSE(b.IsBuilt());
    level.AddMoney(1);
    b.Buy();
    EXPECT_EQ(level.GetMoney(), 0);
    EXPECT_EQ(b.mBuildState, 1);
    Run(0.6f);
    EXPECT_EQ(b.mBuildState, 2);
    EXPECT_TRUE(mCore->GetSound()->WasPlayed(L"Pokupka_zdaniya"));
}

TEST_F(Buildings, EmptyInputQueuesTheCapAndEndProductionJumpsToOutput)
{
    CBaseLevel& level = Running("<Building Type='gaz' NumPos='4'/>");
    CBuilding& b = *level.mBuildings[0];
    b.StartProduction();
    EXPECT_EQ(b.mQueuedCycles, 1);
    level.EndProductionAll();
    EXPECT_FLOAT_EQ(b.mProductionTime, 1.0f);
    Run(1.1f);
    EXPECT_EQ(Products(ePrGaz), 1);
}

// A click on an idle house starts its production; the purchase button buys.
TEST_F(Buildings, ClicksStartProductionAndBuy)
{
    CBaseLevel& level = Running("<Building Type='morda' NumPos='0'/><Building Type='bomby' NumPos='1' Ready='0'/>");
    CBuilding& house = *level.mBuildings[0];
    SetStock(ePrTykva, 2);
    Frame(1.0f / 60.0f, house.mPosition.x, house.mPosition.z, true);
    Frame(1.0f / 60.0f, house.mPosition.x, house.mPosition.z, false);
    EXPECT_EQ(house.mBuildState, 3);
    EXPECT_EQ(level.mWare->GetCount(ePrTykva), 0);

    CBuilding& place = *level.mBuildings[1];
    Frame(1.0f / 60.0f, place.mPosition.x, place.mPosition.z, true);
    Frame(1.0f / 60.0f, place.mPosition.x, place.mPosition.z, false);
    EXPECT_EQ(place.mBuildState, 1);
    EXPECT_EQ(level.GetMoney(), 90);
}

// The click that closes a hint belongs to the hint: an idle house under the
// hint's button does not start its production too; the next click does.
TEST_F(Buildings, TheClickThatClosesAHintDoesNotReachTheHouseUnderIt)
{
    CopyGameFile("Data/Interface/HintMenu.xml");
    CHintMenu hints(mCore.get());
    ASSERT_TRUE(hints.Load(L"Data\\Interface\\HintMenu.xml"));
    g_HintMenu = &hints;
    CBaseLevel& level = Running("<Building Type='morda' NumPos='0'/>");
    CBuilding& house = *level.mBuildings[0];
    SetStock(ePrTykva, 4);
    // The box is placed about its point: shown once to learn where its button
    // falls, then shown again so that the button lies on the house.
    auto okAfterShowingAt = [&](float x, float z) {
        EXPECT_TRUE(hints.SelectHint(L"hint_goals_01"));
        EXPECT_TRUE(hints.Show(x, 0.0f, z, 1, 0, 1, 0.0f, 0.0f, 0, 0, 0));
        Frame();
        EXPECT_TRUE(hints.IsShown());
        return hints.GetBox()->Button(qelgame::CGUIMessageBox::eBoxOk)->GetGlobalMatrix().TransformPoint(
            qelmath::Vec3<float>{});
    };
    const auto first = okAfterShowingAt(0.0f, 0.0f);
    const auto ok = okAfterShowingAt(house.mPosition.x - first.x, house.mPosition.z - first.z);
    ASSERT_NEAR(ok.x, house.mPosition.x, 1.0f);
    ASSERT_NEAR(ok.z, house.mPosition.z, 1.0f);
    for (bool down : {true, false}) Frame(1.0f / 60.0f, ok.x, ok.z, down);
    EXPECT_FALSE(hints.IsShown());
    EXPECT_EQ(house.mBuildState, 2);
    for (bool down : {true, false}) Frame(1.0f / 60.0f, ok.x, ok.z, down);
    EXPECT_EQ(house.mBuildState, 3);
    g_HintMenu = nullptr;
}

// What a house makes lands in front of it, clear of the house itself: a
// click that collects a good does not also start the house.
TEST_F(Buildings, ProductsLandClearOfTheirHouse)
{
    CBaseLevel& level = Running("<Building Type='bomby' NumPos='0' Level='3'/>");
    CBuilding& house = *level.mBuildings[0];
    SetStock(ePrKamen, 3);
    for (bool down : {true, false}) Frame(1.0f / 60.0f, house.mPosition.x, house.mPosition.z, down);
    ASSERT_EQ(house.mBuildState, 3);
    Run(4.0f);
    ASSERT_EQ(level.mProducts.size(), 6u);
    for (CProduct* p : level.mProducts) {
        qelmath::Vec3<float> at;
        p->GetPosition(&at);
        for (float dx : {-15.0f, 15.0f})
            for (float dz : {-15.0f, 15.0f})
                EXPECT_EQ(house.mTModel->PickOrthoPointY(qelmath::Vec3<float>{at.x + dx, at.y, at.z + dz}), 0)
                    << at.x << " " << at.z;
    }
}

// Short of goods for a cycle, the field arrow shows where to get them: the
// warehouse for goods made in the village, the market house for boards,
// dynamite and boxes (the bottom middle of the field without a market).
TEST_F(Buildings, ShortGoodsPointTheArrowWhereToGetThem)
{
    CopyModels({"dhw_tutor_hint_01.QELM", "dhw_tutor_hint_01.QELT"});
    CopyGameFile("Data/Interface/MarketForm.xml");
    CHintArrow arrow;
    ASSERT_TRUE(arrow.Load());
    CBaseLevel& level = Running("<Building Type='morda' NumPos='0'/>");
    ASSERT_EQ(level.mBuildings.size(), 1u);
    ASSERT_NE(level.mMarket, nullptr);
    CBuilding& b = *level.mBuildings[0];
    using V3 = qelmath::Vec3<float>;
    const V3 market = level.mMarket->mPosition;
    EXPECT_LT(market.x, -200.0f); // the market house stands on the left of the field

    struct Row { int kind; bool hasMarket; V3 at; };
    const Row rows[] = {{ePrTykva, true, {370, 120, -354}},       {ePrDoski, true, market},
                        {ePrBox, true, market},                    {ePrDynomite, true, market},
                        {ePrDoski, false, {0, 120, -354}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind * 10 + row.hasMarket);
        level.mHasMarket = row.hasMarket;
        b.mInfo.mIn = {{row.kind, 2}};
        SetStock(row.kind, 1);
        arrow.Show(0, 0, 0, 8); // hidden
        ASSERT_FALSE(arrow.IsShown());
        b.StartProduction();
        EXPECT_EQ(b.mBuildState, 2); // nothing started
        // The arrow's point lies 150 units ahead of where it bobs from.
        ASSERT_TRUE(arrow.IsShown());
        EXPECT_NEAR(arrow.mBase.x + 150.0f * arrow.mDir.x, row.at.x, 1e-3f);
        EXPECT_NEAR(arrow.mBase.z + 150.0f * arrow.mDir.z, row.at.z, 1e-3f);
        EXPECT_LT(std::fabs(arrow.mBase.x) + 30.0f + 50.0f, 512.0f); // whole on the field
    }
    level.mHasMarket = true;
}
