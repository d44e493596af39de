// The warehouse window, contracts, wells, the fuel well and the sky light,
// on a headless level with the data set's forms and models.
#include "Container.h"
#include "GamePanel.h"
#include "HintMenu.h"
#include "Hints.h"
#include "Interface/ShopMenu.h"
#include "Left/Contracts.h"
#include "LevelObjects/CreatureGeneric.h"
#include "LevelObjects/SkyLight.h"
#include "LevelObjects/Ware.h"
#include "LevelObjects/WareMenu.h"
#include "LevelObjects/Well.h"
#include "Levels/LevelFixture.h"
#include "Logic.h"
#include "Utils.h"
#include "qelcore/RenderSystem.h"
#include "Meta/MetaScreen.h"
#include "qelgame/GUI.h"

#include <functional>


namespace {

// Weights: pumpkins 1, masks 3, stone 4, juice 0 (counted as 1); prices 5, 20, 7, 2.
const char* const kWareTable = R"(<Ware>
  <Basic Size="500" Width="160" Height="130"/>
  <Weights tykva="1" morda="3" kamen="4" sok="0"/>
  <Prices tykva="5" morda="20" kamen="7" sok="2"/>
</Ware>)";

const char* const kContracts = R"(<Contracts>
  <Contract Name="pumpkins"><Goods tykva="5"/><Reward Money="60"/></Contract>
  <Contract Name="masks"><Goods morda="2"/><Reward Money="100"/></Contract>
  <Contract><Goods tykva="1"/></Contract>
  <Contract Name="free"><Goods tykva="1"/><Reward/></Contract>
  <Contract Name="six"><Goods tykva="1" morda="1" kamen="1" sok="1" gaz="1" bomby="1"/><Reward Money="5"/></Contract>
  <Contract Name="pumpkins"><Goods tykva="1"/><Reward Money="1"/></Contract>
</Contracts>)";

} // namespace

class Trade : public LevelFixture {
protected:
    void SetUp() override
    {
        LevelFixture::SetUp();
        CopyModels({"dhw_sklad_menu_01.QELM", "dhw_sklad_menu_01.QELT", "dhw_pole_ico_01.QELM",
                    "dhw_well_forms.QELM", "dhw_dom_01.QELM", "dhw_dom_01.QELT", "DHW_GP.QELT",
                    "dhw_pole_sun_light_01.QELM", "dhw_pole_sun_light_01.QELT"});
        for (const char* form : {"WareMenu", "WareMenuLine", "ContractForm", "WellGribnik", "WellApteka",
                                 "WellBoloto", "WellFuel"})
            CopyGameFile(std::string("Data/Interface/") + form + ".xml");
        mData.Write("Data/Logic/Ware.xml", kWareTable);
        mData.Write("Data/Logic/Contracts.xml", kContracts);
        g_CreatureInfo[eCrTykva].SellPrice = 30;
        g_CreatureInfo[eCrTykva].Weight = 2;
        g_SkyLightTime = 7.0f;
        g_HintDone.fill(0);
    }
    void TearDown() override
    {
        g_ShopMenu = nullptr;
        g_HintMenu = nullptr;
        LevelFixture::TearDown();
        g_SkyLightTime = 7.0f;
    }

    CBaseLevel& Running(const std::string& level = "<Level StartMoney='100'/>")
    {
        EXPECT_TRUE(LoadContracts());
        EXPECT_TRUE(CWareMenu::LoadStatic());
        WriteLevel("L.xml", level);
        CBaseLevel* entered = Enter(L"L.xml");
        EXPECT_NE(entered, nullptr);
        RunUntilRunning();
        return *entered;
    }
    // The window open over a warehouse holding the goods.
    CWareMenu& Window(std::initializer_list<std::pair<int, int>> stock, int transportLevel = 0)
    {
        CBaseLevel& level = *mLevel;
        for (auto [kind, count] : stock) EXPECT_TRUE(level.mWare->Add(kind, count));
        CWareMenu& w = *level.mWareMenu;
        w.mTransportLevel = transportLevel;
        w.Open();
        EXPECT_TRUE(w.IsOpen());
        return w;
    }
    std::vector<int> SlotCounts(const CWareMenu& w) const
    {
        std::vector<int> out;
        for (int s = 0; s < w.SlotsInUse(); ++s) out.push_back(w.mSlots[s].count);
        return out;
    }
    // The window's slot animations run to their end.
    void Settle(CWareMenu& w)
    {
        for (int i = 0; i < 30; ++i) Frame();
        EXPECT_EQ(w.mState, 2);
    }
    void Click(float x, float z)
    {
        Frame(1.0f / 60.0f, x, z, true);
        Frame(1.0f / 60.0f, x, z, false);
    }
};

// --- contracts --------------------------------------------------------------------------

TEST_F(Trade, TheContractCatalogueSkipsBadEntriesAndLoadsAgain)
{
    using L = qelcore::ELogLevel;
    ASSERT_TRUE(CWareMenu::LoadStatic()); // the icons the forms show
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        qelcore::ClearDebugJournal();
        ASSERT_TRUE(LoadContracts());
        EXPECT_EQ(g_Contracts.size(), 4u); // no name and the second "pumpkins" are left out
        EXPECT_TRUE(Logged(L"no Name tag in contracts!", L::Warning));
        EXPECT_TRUE(Logged(L"duplicate contract name -pumpkins-", L::Warning));
        SContract* p = FindContract(L"pumpkins");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->reward, 60); // the first one wins
        EXPECT_EQ(p->goods, (std::map<int, int>{{ePrTykva, 5}}));
        EXPECT_EQ(FindContract(L"free")->reward, 0);
        EXPECT_EQ(FindContract(L"six")->goods.size(), 6u);
        EXPECT_EQ(FindContract(L"nothing"), nullptr);
        EXPECT_TRUE(Logged(L"no contract nothing", L::Error));
        ASSERT_NE(g_ContractWare[0].form, nullptr);
        ASSERT_NE(g_ContractWare[1].form, nullptr);
    }
    // Five slots of six goods; the unrolling shows the outer counts last.
    contractWare& form = g_ContractWare[0];
    form.Fill(FindContract(L"six"), true);
    for (int q = 0; q < 5; ++q) EXPECT_NE(form.icons[q], nullptr) << q;
    EXPECT_STREQ(form.price->GetText(), L"+5");
    struct SCase {
        float a;
        bool outer, inner;
    };
    for (const SCase& c : {SCase{0.0f, false, false}, SCase{0.2f, false, true}, SCase{0.5f, true, true}}) {
        form.SetOpen(c.a);
        EXPECT_EQ(form.counts[0]->GetVisible(), c.outer) << c.a;
        EXPECT_EQ(form.counts[4]->GetVisible(), c.outer) << c.a;
        EXPECT_EQ(form.counts[1]->GetVisible(), c.inner) << c.a;
        EXPECT_EQ(form.counts[3]->GetVisible(), c.inner) << c.a;
    }

    FreeContracts();
    EXPECT_TRUE(g_Contracts.empty()); // no key is left with a freed record
    EXPECT_EQ(g_ContractWare[0].form, nullptr);
    mData.Write("Data/Logic/Contracts.xml", "<Contract/>");
    EXPECT_FALSE(LoadContracts());
    mData.Write("Data/Logic/Contracts.xml", "<Contracts");
    EXPECT_FALSE(LoadContracts());
    EXPECT_TRUE(Logged(L"Contracts.xml load failed!", L::Error));
}

// --- the warehouse window -----------------------------------------------------------------

TEST_F(Trade, LinesAndSlotsByWeightAndTransportLevel)
{
    struct SCase {
        int kind, stock, level, amount; // amount -1: "BAll"
        std::vector<int> slots;
        int left;
        bool canLoad;
    };
    const SCase cases[] = {
        {ePrMorda, 10, 0, -1, {3, 3}, 4, false},      // weight 3: three a slot, two slots
        {ePrMorda, 10, 2, -1, {3, 3, 3, 1}, 0, true}, // four slots at level 2
        {ePrMorda, 10, 1, 1, {1, 0, 0}, 9, true},     // "BOne" moves one unit
        {ePrKamen, 5, 0, -1, {2, 2}, 1, false},       // 2 x 4 = 8: no room for a third
        {ePrSok, 25, 0, -1, {10, 10}, 5, false},      // a weight of 0 counts as 1
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.kind * 100 + c.level * 10 + (c.amount < 0 ? 1 : 0));
        Running();
        CWareMenu& w = Window({{c.kind, c.stock}}, c.level);
        ASSERT_EQ(w.mLineCount, 1);
        EXPECT_EQ(w.mLines[0].kind, c.kind);
        EXPECT_STREQ(w.mLineCountLabels[0]->GetText(), std::to_wstring(c.stock).c_str());
        EXPECT_TRUE(w.LoadLine(c.kind, 6, c.amount));
        EXPECT_EQ(SlotCounts(w), c.slots);
        EXPECT_EQ(w.mLines[0].count, c.left);
        EXPECT_EQ(w.CanLoad(c.kind, 6), c.canLoad);
        EXPECT_EQ(w.mLineOneButtons[0]->GetEnable(), c.canLoad);
        mLevel.reset();
    }
    // "BOne" on an empty line moves nothing; unknown content is refused.
    Running();
    CWareMenu& w = Window({{ePrTykva, 1}});
    w.LoadLine(ePrTykva, 6, 1);
    Settle(w);
    w.LoadLine(ePrTykva, 6, 1);
    EXPECT_EQ(SlotCounts(w), (std::vector<int>{1, 0}));
    EXPECT_FALSE(w.LoadLine(ePrGaz, 6, 1));
    // ClearTransport empties all four slots, also those not in use.
    w.mSlots[3] = SWareEntry{ePrTykva, 6, 2};
    w.ClearTransport();
    for (const SWareEntry& s : w.mSlots) EXPECT_TRUE(s.IsEmpty());
}

TEST_F(Trade, VampireLinesStayAtTheirPlacesWhateverTheStock)
{
    CBaseLevel& level = Running("<Level StartMoney='100'><Creatures><Creature Type='tykva' Ready='1'/>"
                                "</Creatures></Level>");
    for (int kind : g_ProductOrder) level.mWare->Add(kind, 1); // 26 kinds in stock
    CWareMenu& w = Window({});
    EXPECT_EQ(w.mLines[23].kind, g_ProductOrder[23]);
    EXPECT_EQ(w.mLines[24].creatureKind, eCrTykva); // not overwritten by the 25th kind
    EXPECT_EQ(w.mLines[24].count, 1);
    EXPECT_EQ(w.mLineCount, 25);
}

TEST_F(Trade, ProfitWithAndWithoutReadyContracts)
{
    const std::string level = "<Level StartMoney='100'><Ware><Contracts><Contract Name='pumpkins'/>"
                              "<Contract Name='masks'/><Contract Name='free' Start='1000'/><Contract Name='nope'/>"
                              "</Contracts></Ware></Level>";
    CBaseLevel& lv = Running(level);
    CWareMenu& w = Window({{ePrTykva, 8}, {ePrMorda, 1}}, 1);
    ASSERT_EQ(w.mContracts.size(), 3u); // the unknown name is left out
    EXPECT_EQ(w.GetProfit(), 0);
    EXPECT_EQ(w.mContracts[0]->formIndex, 0);
    EXPECT_EQ(w.mContracts[1]->formIndex, 1);
    EXPECT_EQ(w.mContracts[2]->formIndex, -1); // starts later

    w.LoadLine(ePrTykva, 6, 4);
    EXPECT_EQ(w.GetProfit(), 4 * 5);
    EXPECT_FALSE(w.mContracts[0]->ready);
    w.LoadLine(ePrTykva, 6, -1); // 8 in two slots: the contract's 5 are there together
    EXPECT_TRUE(w.mContracts[0]->ready);
    EXPECT_TRUE(g_ContractWare[0].IsSlotChecked(0));
    EXPECT_EQ(w.GetProfit(), 8 * 5 + 60);
    w.LoadLine(ePrMorda, 6, -1);
    EXPECT_FALSE(w.mContracts[1]->ready); // one mask of two
    EXPECT_EQ(w.GetProfit(), 8 * 5 + 20 + 60);
    EXPECT_STREQ(g_WareMenuProfitLabel->GetText(), L"120");

    // Given back, the units still count until the slot's animation ends.
    Settle(w);
    w.UnloadSlot(ePrTykva, 6, 0);
    EXPECT_EQ(w.GetProfit(), 120);
    Settle(w);
    EXPECT_EQ(w.GetProfit(), 4 * 5 + 20); // the other four pumpkins and the mask
    EXPECT_FALSE(w.mContracts[0]->ready);
    (void)lv;
}

TEST_F(Trade, ClosingPaysOnlyWhatReallyLeft)
{
    CBaseLevel& level = Running("<Level StartMoney='100'><Creatures><Creature Type='tykva' Ready='1'/>"
                                "</Creatures><Ware><Contracts><Contract Name='pumpkins'/></Contracts></Ware></Level>");
    // Cancel takes nothing and the transport stays.
    CWareMenu& w = Window({{ePrTykva, 5}}, 2);
    w.LoadLine(ePrTykva, 6, -1);
    w.Close(false);
    EXPECT_EQ(level.mWare->GetCount(ePrTykva), 5);
    EXPECT_FALSE(level.mPanel->IsTransportAway());
    Run(0.5f);
    EXPECT_FALSE(w.IsOpen());
    EXPECT_FALSE(level.IsPaused());

    // OK with every slot empty: nothing leaves.
    w.Open();
    Settle(w);
    w.Close(true);
    EXPECT_FALSE(level.mPanel->IsTransportAway());
    Run(0.5f);

    // Two counted pumpkin vampires of which one was never made (no free
    // worker): only the real one is sold and paid. The pumpkins go with the
    // contract; a slot given back during its animation still ships, but its
    // units loaded again from the line are not there twice.
    level.mCreatureCounts[eCrTykva] += 1;
    ASSERT_EQ(level.GetCreatureCount(eCrTykva), 2);
    w.Open();
    Settle(w);
    EXPECT_EQ(w.mLines[24].count, 2);
    w.LoadLine(0, eCrTykva, -1);
    w.LoadLine(ePrTykva, 6, -1);
    Settle(w);
    const int pumpkinSlot = w.mSlots[0].kind == ePrTykva ? 0 : 1;
    w.UnloadSlot(ePrTykva, 6, pumpkinSlot);
    w.LoadLine(ePrTykva, 6, -1); // the same five again, into a free slot
    EXPECT_EQ(w.GetProfit(), 2 * 30 + 10 * 5 + 60);
    w.Close(true);
    EXPECT_EQ(level.mWare->GetCount(ePrTykva), 0);
    EXPECT_EQ(level.GetCreatureCount(eCrTykva), 1);
    EXPECT_TRUE(level.mPanel->IsTransportAway());
    EXPECT_EQ(level.mPanel->mTransport.mValue, 30 + 5 * 5 + 60);
}

TEST_F(Trade, AnExplodingVampireIsNotSold)
{
    CBaseLevel& level = Running("<Level StartMoney='100'><Creatures><Creature Type='tykva' Ready='1'/>"
                                "</Creatures></Level>");
    ASSERT_EQ(level.mCreatures.size(), 1u);
    CWareMenu& w = Window({});
    w.LoadLine(0, eCrTykva, -1);
    level.mCreatures[0]->mState = eCsExploding;
    w.Close(true);
    EXPECT_EQ(level.mCreatures.size(), 1u);
    EXPECT_FALSE(level.mPanel->IsTransportAway()); // nothing left: the transport stays
}

// --- wells -------------------------------------------------------------------------------

TEST_F(Trade, RefillsOneBottleEveryRecoverTimeUntilFull)
{
    struct SCase {
        float recover;
        float dt;
        int framesToFull; // from 38 of 40
    };
    for (const SCase& c : {SCase{1.0f, 0.25f, 9}, SCase{0.0f, 0.1f, 2}}) {
        SCOPED_TRACE(c.recover);
        const std::string level = "<Level StartMoney='100'><Wells><Well Type='apteka' UsePrice='30' RecoverTime='" +
                                  std::to_string(c.recover) + "'/></Wells></Level>";
        CBaseLevel& lv = Running(level);
        auto* well = static_cast<CWellApteka*>(lv.mWells[0]);
        well->mCount = 38;
        EXPECT_TRUE(well->IsIdle());
        well->Use();
        well->Use(); // while it refills a click pays nothing more
        EXPECT_EQ(lv.GetMoney(), 70);
        int frames = 0;
        while (well->mCount < 40 && frames < 100) {
            well->Update(c.dt, mCursor.get());
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToFull);
        EXPECT_EQ(well->mCount, 40);
        EXPECT_TRUE(well->IsIdle());
        well->Update(5.0f, mCursor.get());
        EXPECT_EQ(well->mCount, 40);
        well->Use(); // full: nothing
        EXPECT_EQ(lv.GetMoney(), 70);
        mLevel.reset();
    }
}

TEST_F(Trade, BottlesActOnCreaturesAndBuildingsOneAtATime)
{
    CBaseLevel& level = Running("<Level StartMoney='100'><Wells><Well Type='gribnik' NumItems='2'/>"
                                "<Well Type='gribnik' NumItems='2'/><Well Type='boloto' NumItems='1' EffectNum='4'/>"
                                "<Well Type='apteka'/></Wells><Creatures><Creature Type='tykva' Ready='1'/>"
                                "</Creatures><Buildings><Building NumPos='0' Type='morda'/></Buildings></Level>");
    ASSERT_EQ(level.mWells.size(), 4u);
    auto* g1 = static_cast<CWellGribnik*>(level.mWells[0]);
    auto* g2 = static_cast<CWellGribnik*>(level.mWells[1]);
    auto* swamp = static_cast<CWellBoloto*>(level.mWells[2]);
    auto* pharmacy = static_cast<CWellApteka*>(level.mWells[3]);
    auto* vampire = dynamic_cast<CCrGeneric*>(level.mCreatures.at(0));
    ASSERT_NE(vampire, nullptr);

    // A press on the use button hands a bottle to the cursor and leaves the
    // click to the others of the frame.
    const qelmath::Vec3<float> at = g1->mUseButton->GetPosition3D();
    mCursor->SetPosition(static_cast<int>(512 + at.x), static_cast<int>(384 - at.z));
    mCore->GetInput()->InjectButton(0, true);
    mCore->GetInput()->Update();
    g_ClickPending = 1;
    g1->Update(1.0f / 60.0f, mCursor.get());
    EXPECT_EQ(level.mBucketKind, 1);
    EXPECT_EQ(g_ClickPending, 1);
    EXPECT_EQ(g1->mCount, 2); // nothing is spent before it is used
    mCore->GetInput()->InjectButton(0, false);
    mCore->GetInput()->Update();
    level.DropBottle();
    EXPECT_EQ(level.mBucketKind, 0);

    // A blood bottle taken from the second well is that well's one bottle.
    g2->TakeBucket();
    EXPECT_EQ(level.mBucketKind, 1);
    level.UseGribnik(vampire);
    EXPECT_EQ(g1->mCount + g2->mCount, 3);
    EXPECT_EQ(g2->mCount, 1);
    EXPECT_TRUE(vampire->mBoosted);
    g2->TakeBucket();
    level.UseGribnik(vampire);
    EXPECT_EQ(g2->mCount, 0);
    EXPECT_FALSE(g2->mUseButton->GetVisible()); // empty: the button goes
    g2->TakeBucket();
    EXPECT_EQ(level.mBucketKind, 0); // nothing to take

    // A slime bottle on a building.
    ASSERT_FALSE(level.mBuildings.empty());
    swamp->TakeBucket();
    EXPECT_EQ(level.mBucketKind, 2);
    level.UseBoloto(level.mBuildings[0]);
    EXPECT_TRUE(level.mBuildings[0]->mBottleActive);
    EXPECT_EQ(swamp->mCount, 0);

    // The pharmacy's bottles fly from their four places, the ones past the
    // fourth from the last place; with none left a creature is not struck.
    const std::size_t flying = level.mFlyItems.Count();
    pharmacy->ApplyTo(vampire);
    ASSERT_EQ(level.mFlyItems.Count(), flying + 1);
    for (int i : {3, 39}) EXPECT_EQ(pharmacy->PlaceOf(i).x, pharmacy->mPlaces[3].x) << i;
    EXPECT_EQ(pharmacy->PlaceOf(0).x, pharmacy->mPlaces[0].x);
    EXPECT_EQ(pharmacy->mCount, 39);
    pharmacy->mCount = 0;
    pharmacy->ApplyTo(vampire);
    EXPECT_EQ(level.mFlyItems.Count(), flying + 1);
}

TEST_F(Trade, ABucketWellGivenNoBottlesShowsItsButtonAtZero)
{
    CBaseLevel& level = Running("<Level StartMoney='100'><Wells><Well Type='gribnik' NumItems='0'/>"
                                "<Well Type='boloto' NumItems='0'/></Wells></Level>");
    ASSERT_EQ(level.mWells.size(), 2u);
    for (CWell* well : level.mWells) {
        auto* w = static_cast<CWellBucket*>(well);
        ASSERT_NE(w->mUseButton, nullptr);
        EXPECT_TRUE(w->mUseButton->GetVisible());
        EXPECT_STREQ(w->mUseButton->GetText(), L"0");
        w->TakeBucket(); // nothing to take
        EXPECT_EQ(level.mBucketKind, 0);
    }
}

TEST_F(Trade, RestartDropsTheFlightsOfTheWellsItDeletes)
{
    // A pharmacy bottle and a fuel bottle in flight when the pause menu
    // restarts: their wells are deleted and rebuilt, and the paused level
    // keeps drawing, so no flight may outlive its icon.
    CBaseLevel& level = Running("<Level StartMoney='100'><Wells><Well Type='apteka'/><Well Type='fuel'/></Wells>"
                                "<Creatures><Creature Type='tykva' Ready='1'/></Creatures></Level>");
    ASSERT_FALSE(level.mWells.empty());
    ASSERT_NE(level.mFuelWell, nullptr);
    static_cast<CWellApteka*>(level.mWells[0])->ApplyTo(level.mCreatures.at(0));
    level.mFuelWell->mCount = 1;
    level.mFuelWell->ThrowBottle(0.0f, 100.0f, 0.0f);
    ASSERT_EQ(level.mFlyItems.Count(), 2u);
    level.Restart();
    EXPECT_EQ(level.mFlyItems.Count(), 0u);
    for (int i = 0; i < 3; ++i) Frame(); // drawn paused: nothing freed is touched
    EXPECT_TRUE(level.IsPaused());
}

TEST_F(Trade, FuelWellDrillsPaysOnceAndUpgradesWithTheShop)
{
    CShopMenu shop;
    g_ShopMenu = &shop;
    struct SCase {
        int shopLevel;
        int upgrades;
        float skyTime;
    };
    for (const SCase& c : {SCase{3, 2, 3.0f}, SCase{2, 1, 5.0f}, SCase{1, 0, 7.0f}}) {
        SCOPED_TRACE(c.shopLevel);
        shop.mLevels[kShopFuelItem] = c.shopLevel;
        CBaseLevel& level = Running("<Level StartMoney='400'><Wells><Well Type='fuel' UsePrice='30' "
                                    "RecoverTime='2'/></Wells></Level>");
        CWellFuel* well = level.mFuelWell;
        ASSERT_NE(well, nullptr);
        EXPECT_EQ(g_SkyLightTime, 7.0f);
        ASSERT_NE(well->mUpgradeButton, nullptr);
        EXPECT_EQ(well->mUpgradeButton->GetVisible(), c.shopLevel > 1);
        well->Upgrade();
        well->Upgrade();
        well->Upgrade();
        const int paid = c.upgrades >= 1 ? 100 + (c.upgrades == 2 ? 200 : 0) : 0;
        EXPECT_EQ(level.GetMoney(), 400 - paid);
        EXPECT_EQ(well->mUpgradeLevel, c.upgrades);
        EXPECT_EQ(well->mCount, 3 + c.upgrades);
        EXPECT_EQ(well->mMax, 3 + c.upgrades);
        EXPECT_EQ(g_SkyLightTime, c.skyTime);
        mLevel.reset();
    }

    // Drilling: paid once, one bottle each RecoverTime until full.
    shop.mLevels[kShopFuelItem] = 0;
    CBaseLevel& level = Running("<Level StartMoney='100'><Wells><Well Type='fuel' UsePrice='30' "
                                "RecoverTime='2'/></Wells></Level>");
    CWellFuel* well = level.mFuelWell;
    well->mCount = 1;
    well->Use();
    well->Use();
    EXPECT_EQ(level.GetMoney(), 70);
    for (int i = 0; i < 9; ++i) well->Update(0.5f, mCursor.get());
    EXPECT_EQ(well->mCount, 3);
    EXPECT_TRUE(well->IsIdle());
    well->Use(); // full
    EXPECT_EQ(level.GetMoney(), 70);
    well->ThrowBottle(0, 100, 0);
    EXPECT_EQ(well->GetBottleCount(), 2);
    level.SetMoney(10);
    well->Use(); // too little money: nothing
    EXPECT_TRUE(well->IsIdle());
    EXPECT_EQ(level.GetMoney(), 10);
    mLevel.reset();
    g_ShopMenu = nullptr;
}

// --- the sky light --------------------------------------------------------------------------

TEST_F(Trade, SkyLightGrowsTakesAClickAndBurns)
{
    CopyGameFile("Data/Interface/HintMenu.xml");
    CHintMenu hints(mCore.get());
    ASSERT_TRUE(hints.Load(L"Data\\Interface\\HintMenu.xml"));
    g_HintMenu = &hints;
    CBaseLevel& level = Running("<Level StartMoney='100'><Wells><Well Type='fuel' UsePrice='30' "
                                "RecoverTime='2'/></Wells></Level>");
    level.mFuelWell->mCount = 0;
    for (CSkyLight* s : level.mSkyLights) s->mPosition.z = 1000.0f; // the level's own light out of the way
    CSkyLight* light = level.AddSkyLight({100, 100, 0});
    ASSERT_NE(light, nullptr);
    ASSERT_NE(light->mPick, nullptr);
    level.mSkyLightTimer = 1000.0f;

    // Growing: a click in the first second does nothing and is left to others.
    Frame(1.0f / 60.0f, 100, 0, true);
    g_ClickPending = 1;
    light->Update(0.0f, mCursor.get());
    Frame(1.0f / 60.0f, 100, 0, false);
    EXPECT_FALSE(light->mActive);
    EXPECT_TRUE(hints.GetQueue().empty());
    Run(1.0f);
    EXPECT_TRUE(light->mActive);
    EXPECT_FALSE(light->CanTakeBottle()); // no bottles

    // A click without bottles is taken: the oil hint once.
    for (int i = 0; i < 2; ++i) {
        Frame(1.0f / 60.0f, 100, 0, true);
        mCursor->SetPosition(512 + 100, 384);
        mCore->GetInput()->InjectButton(0, false);
        mDown = false;
        mCore->GetInput()->Update();
        g_ClickPending = 1;
        light->Update(0.0f, mCursor.get());
        EXPECT_EQ(g_ClickPending, 0) << i;
    }
    ASSERT_EQ(hints.GetQueue().size(), 1u);
    EXPECT_EQ(hints.GetQueue()[0].name, L"hint_oil_01");
    EXPECT_LT(light->mBurnTime, 0.0f);
    hints.Close(1, 0.0f); // the player closes the hint

    // With a bottle: the hit burns the weed and spends the bottle.
    level.mFuelWell->mCount = 2;
    EXPECT_TRUE(light->CanTakeBottle());
    Click(100, 0);
    EXPECT_EQ(light->mBurnTime >= 0.0f, true);
    EXPECT_EQ(level.mFuelWell->mCount, 1);
    EXPECT_FALSE(light->CanTakeBottle()); // burning: no second bottle

    // The timeline: active until g_SkyLightTime, no new blinks after 6 s, finished after 9.
    while (light->mBurnTime < 6.5f) light->Update(0.1f, mCursor.get());
    EXPECT_TRUE(light->mActive);
    EXPECT_GT(light->mBlinkTimer, 100.0f);
    while (light->mBurnTime < 7.05f) light->Update(0.1f, mCursor.get());
    EXPECT_FALSE(light->mActive);
    EXPECT_FALSE(light->mFinished);
    while (light->mBurnTime < 9.05f) light->Update(0.1f, mCursor.get());
    EXPECT_TRUE(light->mFinished);
    EXPECT_EQ(light->mStrength, 3.0f);
    Frame();
    EXPECT_EQ(std::count(level.mSkyLights.begin(), level.mSkyLights.end(), light), 0);
}

// Out of oil, a click on a sky light points the field arrow and the "No oil"
// hint at the derrick, wherever it stands, from the side where both stay on
// the field.
TEST_F(Trade, NoOilPointsTheArrowAndTheHintAtTheDerrick)
{
    CopyGameFile("Data/Interface/HintMenu.xml");
    CopyModels({"dhw_tutor_hint_01.QELM", "dhw_tutor_hint_01.QELT"});
    CHintMenu hints(mCore.get());
    ASSERT_TRUE(hints.Load(L"Data\\Interface\\HintMenu.xml"));
    g_HintMenu = &hints;
    CHintArrow arrow;
    ASSERT_TRUE(arrow.Load());
    CBaseLevel& level = Running("<Level StartMoney='100'><Wells><Well Type='fuel'/></Wells></Level>");
    ASSERT_NE(level.mFuelWell, nullptr);
    level.mFuelWell->mCount = 0;
    for (CSkyLight* s : level.mSkyLights) s->mPosition.z = 1000.0f;
    CSkyLight* light = level.AddSkyLight({100, 100, -200});
    ASSERT_NE(light, nullptr);
    level.mSkyLightTimer = 1000.0f;
    Run(1.1f);
    ASSERT_TRUE(light->mActive);

    using V3 = qelmath::Vec3<float>;
    const V3 scene = level.mFuelWell->mPosition; // where the scene's own derrick stands
    for (const V3 derrick : {scene, V3{-345, 1, 79}, V3{300, 1, -250}, V3{-420, 1, -300}}) {
        level.mFuelWell->mPosition = derrick;
        g_HintDone[23] = 0;
        hints.Close(1, 0.0f);
        Frame(1.0f / 60.0f, 100, -200, true);
        mCore->GetInput()->InjectButton(0, false);
        mDown = false;
        mCore->GetInput()->Update();
        g_ClickPending = 1;
        light->Update(0.0f, mCursor.get());

        // The arrow bobs 150 units off the derrick, towards it, inside the field.
        ASSERT_TRUE(arrow.IsShown()) << derrick.x;
        EXPECT_NEAR(arrow.mBase.x + 150.0f * arrow.mDir.x, derrick.x, 1e-3f) << derrick.x;
        EXPECT_NEAR(arrow.mBase.z + 150.0f * arrow.mDir.z, derrick.z, 1e-3f) << derrick.x;
        EXPECT_LT(std::fabs(arrow.mBase.x) + 30.0f + 50.0f, 512.0f) << derrick.x;
        // The hint's pointer aims just under the derrick's middle.
        ASSERT_EQ(hints.GetQueue().size(), 1u);
        EXPECT_EQ(hints.GetQueue()[0].name, L"hint_oil_01");
        EXPECT_NEAR(hints.GetQueue()[0].anchor.x, derrick.x, 1e-3f) << derrick.x;
        EXPECT_NEAR(hints.GetQueue()[0].anchor.z, derrick.z - 40.0f, 1e-3f) << derrick.x;
    }
    EXPECT_NEAR(scene.x, -345.0f, 1.0f); // the data set's derrick: the left of the field
    hints.Close(1, 0.0f);
}

// Short of money, whether a buy slot or the derrick asked, the field arrow
// points at the HUD's money counter, coming in along its row from the right.
TEST_F(Trade, NoMoneyPointsTheArrowAtTheMoneyCounter)
{
    CopyModels({"dhw_tutor_hint_01.QELM", "dhw_tutor_hint_01.QELT"});
    CHintArrow arrow;
    ASSERT_TRUE(arrow.Load());
    CBaseLevel& level = Running("<Level StartMoney='5'><Wells><Well Type='fuel' UsePrice='30'/></Wells></Level>");
    ASSERT_NE(level.mFuelWell, nullptr);
    ASSERT_NE(level.mPanel, nullptr);
    ASSERT_NE(level.mPanel->mMoneyLabel, nullptr);
    using V3 = qelmath::Vec3<float>;
    const V3 counter = level.mPanel->mMoneyLabel->GetGlobalMatrix().TransformPoint(V3{});
    EXPECT_LT(counter.x, -300.0f); // the HUD's top left corner
    EXPECT_GT(counter.z, 300.0f);

    const std::function<void()> asks[] = {[&] { level.Buy(1, 0.0f, 0.0f, 0.0f); },
                                          [&] {
                                              level.mFuelWell->mCount = 0;
                                              level.mFuelWell->Use();
                                          }};
    for (const auto& ask : asks) {
        arrow.Show(0.0f, 0.0f, 0.0f, 8); // hidden
        ask();
        EXPECT_EQ(level.GetMoney(), 5);
        ASSERT_TRUE(arrow.IsShown());
        EXPECT_NEAR(arrow.mBase.x + 150.0f * arrow.mDir.x, counter.x, 1e-3f);
        EXPECT_NEAR(arrow.mBase.z + 150.0f * arrow.mDir.z, counter.z, 1e-3f);
        EXPECT_NEAR(arrow.mDir.z, 0.0f, 1e-6f); // level with the counter, not off the top
    }
}

TEST_F(Trade, SkyLightAndItsCarrierForgetEachOther)
{
    CBaseLevel& level = Running();
    for (bool lightGoesFirst : {true, false}) {
        SCOPED_TRACE(lightGoesFirst);
        auto* light = new CSkyLight();
        auto* helper = new CCrHelper();
        light->SetPendingCarrier(helper);
        EXPECT_EQ(helper->mTargetLight, light);
        EXPECT_FALSE(light->CanTakeBottle()); // a carrier is on its way
        if (lightGoesFirst) {
            delete light;
            EXPECT_EQ(helper->mTargetLight, nullptr);
            delete static_cast<ILoad*>(helper);
        } else {
            delete static_cast<ILoad*>(helper);
            EXPECT_EQ(light->mPendingCarrier, nullptr);
            delete light;
        }
    }
    // The bottle's arrival lets go of the carrier too.
    auto* light = new CSkyLight();
    auto* helper = new CCrHelper();
    light->Start(0, 100, 0, &level);
    light->SetPendingCarrier(helper);
    light->OnBottleHit();
    EXPECT_EQ(helper->mTargetLight, nullptr);
    EXPECT_EQ(light->mPendingCarrier, nullptr);
    delete static_cast<ILoad*>(helper);
    delete light;
}

// The darkening under the window takes the window's own alpha, in its fade
// and once it is open.
TEST_F(Trade, TheDimmerTakesTheWindowsAlpha)
{
    CopyModels({"iL_zatemnyalka_01.QELM", "iL_zatemnyalka_01.mtl"});
    g_Dimmer = LoadModel(L"iL_zatemnyalka_01.QELM", L"zatemnyalka_01", 11);
    ASSERT_NE(g_Dimmer, nullptr);
    Running();
    CWareMenu& w = Window({{ePrTykva, 3}});
    const auto dimmerAlpha = [this] {
        float dimmer = -1.0f;
        for (const auto& r : mCore->GetRender()->FrameJournal())
            if (r.name == L"zatemnyalka_01") dimmer = r.alpha;
        return dimmer;
    };
    Run(1.0f);
    EXPECT_EQ(w.mAlpha, 1.0f);
    EXPECT_FLOAT_EQ(dimmerAlpha(), 1.0f);
    w.mAlpha = 0.4f; // in a fade
    w.Render();
    EXPECT_FLOAT_EQ(dimmerAlpha(), 0.4f);
    delete g_Dimmer;
    g_Dimmer = nullptr;
}

