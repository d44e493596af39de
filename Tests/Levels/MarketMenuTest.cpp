// The market window over a running level: taking goods into the crates by
// weight and money, the lines in offering order, paying with OK, leaving
// with Cancel.
#include "Container.h"
#include "Interface/MarketMenu.h"
#include "LevelObjects/Market.h"
#include "LevelObjects/Ware.h"
#include "Levels/LevelFixture.h"
#include "Logic.h"
#include "Utils.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/GUI.h"


namespace {

// Stone weighs 3, a coin nothing and costs nothing.
const char* const kWare = R"(<Ware>
  <Basic Size="100" Width="160" Height="130"/>
  <Weights tykva="1" kamen="3" monetka="0" golem="5"/>
  <Prices tykva="5"/>
  <PricesMarket tykva="10" kamen="5" monetka="0" golem="40" chesnok="7"/>
</Ware>)";

} // namespace

// Opens the market window in a level whose goods have the weights and prices of kWare, so the
// counts and sums in the tests follow from that table.
class MarketWindow : public LevelFixture {
protected:
    // The base set-up goes first because the data folder and the copy helpers come from it. The
    // models, forms and Ware.xml are in place before LoadStatics is called.
    void SetUp() override
    {
        LevelFixture::SetUp();
        CopyModels({"dhw_rinok_menu_01.QELM", "dhw_rinok_menu_01.QELT", "dhw_pole_ico_01.QELM",
                    "dhw_pole_ico_01.QELT", "dhw_rinok_menu_01.mtl", "dhw_pole_ico_01.mtl",
                    "dhw_menu_01.qelm", "dhw_menu_01.mtl"});
        for (const char* form : {"MarketMenu.xml", "MarketMenuLine.xml"})
            CopyGameFile(std::string("Data/Interface/") + form);
        mData.Write("Data/Logic/Ware.xml", kWare);
        EXPECT_TRUE(CMarketMenu::LoadStatics());
    }
    void TearDown() override
    {
        // The level goes first, because its menu belongs to it and works over the statics and the
        // form released next. The form pointer is nulled so the next test does not find a freed
        // one.
        mLevel.reset();
        CMarketMenu::ReleaseStatics();
        delete g_MarketForm;
        g_MarketForm = nullptr;
        LevelFixture::TearDown();
    }
    // Starts a level with the given money and offer and opens its window. The reference points
    // into mLevel, so it is good only until that level is reset or replaced.
    CMarketMenu& Open(int money, const std::string& offer = "tykva='1' kamen='1' monetka='1' golem='1'")
    {
        WriteLevel("L.xml", "<Level StartMoney='" + std::to_string(money) + "'><Market " + offer + "/></Level>");
        EXPECT_NE(Enter(L"L.xml"), nullptr);
        RunUntilRunning();
        CMarketMenu& menu = *mLevel->mMarketMenu;
        menu.OpenWindow();
        // Gives the opening time to finish; the tests count on state 2 before they add goods or
        // click.
        Run(0.3f);
        EXPECT_EQ(menu.mState, 2);
        return menu;
    }
    // Skips crates with kind 0, so the result keeps the crate order but not the positions: with
    // the first of two crates empty, the second one's count comes at index 0.
    static std::vector<int> Counts(const CMarketMenu& menu)
    {
        std::vector<int> out;
        for (const CMarketMenu::SBox& b : menu.mBox)
            if (b.kind) out.push_back(b.count);
        return out;
    }
};

TEST_F(MarketWindow, GoodsFillTheCratesByWeightAsFarAsTheMoneyGoes)
{
    struct SCase {
        int kind, count, money, layout;
        std::vector<int> counts;
    };
    // A count of -1 asks for as many as possible. A crate takes a weight of 10 and at most 10
    // pieces: three stones weigh 9 and a fourth would make 12, while weightless coins stop at 10.
    // Layout 0 has two crates and layout 2 has four. With 55 money, five pumpkins at 10 cost 50
    // and a sixth would need 60.
    const SCase cases[] = {
        {ePrKamen, 4, 1000, 0, {3, 1}},        // weight 3: three to a crate, one more in the next
        {ePrKamen, 10, 1000, 0, {3, 3}},       // two crates only
        {ePrKamen, 5, 10, 0, {2}},             // money for two
        {ePrTykva, -1, 1000, 0, {10, 10}},     // all that fit
        {ePrTykva, -1, 55, 0, {5}},            // all that are paid for
        {ePrTykva, -1, 1000, 2, {10, 10, 10, 10}},
        {ePrTykva, 25, 1000, 1, {10, 10, 5}},
        {ePrMonetka, -1, 0, 0, {10, 10}},      // weightless and free: the room alone decides
        {ePrGolem, 1, 1000, 0, {1}},
        {ePrGolem, 1, 39, 0, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.kind * 100 + c.count);
        CMarketMenu& menu = Open(c.money);
        menu.SetLevel(c.layout);
        // True even when nothing goes in, as with the golem at 40 against 39 money.
        EXPECT_TRUE(menu.AddGoods(c.kind, c.count));
        EXPECT_EQ(Counts(menu), c.counts);
        int n = 0;
        for (int x : c.counts) n += x;
        // The sum uses the market price, not the ordinary one: a pumpkin counts 10 here, not 5.
        // Stones in crates {3, 1} cost 4 * 5 = 20.
        EXPECT_EQ(menu.GetCost(), n * mLevel->mWare->GetMarketPrice(c.kind));
        mLevel.reset();
    }
}

TEST_F(MarketWindow, MoreOfAKindTopsUpItsCrateAndAFullWindowGreysTheButtons)
{
    CMarketMenu& menu = Open(1000);
    EXPECT_TRUE(menu.AddGoods(ePrKamen, 2));
    // One of these two stones fills the first crate up to 3, and the other opens the second.
    EXPECT_TRUE(menu.AddGoods(ePrKamen, 2));
    EXPECT_EQ(Counts(menu), (std::vector<int>{3, 1}));
    EXPECT_TRUE(menu.AddGoods(ePrTykva, 10)); // no empty crate left
    EXPECT_EQ(Counts(menu), (std::vector<int>{3, 1}));
    // The second crate holds one stone of three, so stones still fit, while pumpkins would need an
    // empty crate. Four stones cost 20 of 1000, so room is the limit here, not money.
    EXPECT_TRUE(menu.CanAdd(ePrKamen));
    EXPECT_FALSE(menu.CanAdd(ePrTykva));
    const int tykvaLine = menu.mLines[0].kind == ePrTykva ? 0 : -1;
    ASSERT_EQ(tykvaLine, 0); // the pumpkin comes first
    EXPECT_FALSE(menu.mLineButtons[0][0]->GetEnable());

    // A click empties a crate back to its line; a kind no line holds changes nothing.
    const qelmath::Vec3<float> crate = menu.mBoxPos[0];
    // A click takes two frames at the same point, button down and then up. The stone in the second
    // crate stays where it is, which leaves {1}.
    Frame(1.0f / 60.0f, crate.x, crate.z, true);
    Frame(1.0f / 60.0f, crate.x, crate.z, false);
    EXPECT_EQ(Counts(menu), (std::vector<int>{1}));
    EXPECT_TRUE(menu.CanAdd(ePrTykva));
    EXPECT_FALSE(menu.AddGoods(ePrSpider, 1));
    EXPECT_TRUE(Logged(L"infoInd = -1 0____0", qelcore::ELogLevel::Error));
}

TEST_F(MarketWindow, TheLinesFollowTheOfferingOrderUpToEight)
{
    CMarketMenu& menu =
        Open(100, "metall='1' tykva='1' morda='1' chesnok='1' monetka='1' bomby='1' sok='1' katapulty='1' gaz='1' "
                  "kamen='0'");
    // Nine kinds are offered for eight lines. metall is written first in the level yet is the one
    // left out, so the order does not come from the attributes; kamen at '0' gets no line.
    const int expected[CMarketMenu::kLines] = {ePrTykva, ePrMorda, ePrChesnok, ePrMonetka,
                                               ePrBomby, ePrSok,   ePrKatapulty, ePrGaz};
    for (int i = 0; i < CMarketMenu::kLines; ++i) EXPECT_EQ(menu.mLines[i].kind, expected[i]) << i;
    EXPECT_EQ(menu.mOpenLines, CMarketMenu::kLines);
    EXPECT_TRUE(Logged(L"too many items opened at market", qelcore::ELogLevel::Warning));
}

TEST_F(MarketWindow, OkPaysAndHandsTheGoodsToTheMarketCancelKeepsTheMoney)
{
    CMarketMenu& menu = Open(100);
    CMarket& market = *mLevel->mMarket;
    // Three stones would cost 15, so a payment made by mistake on Cancel would show as 85.
    menu.AddGoods(ePrKamen, 3);
    menu.CloseWindow(false);
    Run(0.3f);
    EXPECT_FALSE(menu.IsOpen());
    EXPECT_EQ(mLevel->GetMoney(), 100);
    EXPECT_TRUE(market.mGoods.empty());

    menu.OpenWindow();
    Run(0.3f);
    EXPECT_TRUE(Counts(menu).empty()); // the crates are emptied at every opening
    menu.CloseWindow(true);            // nothing to buy: no money, no sale
    Run(0.3f);
    EXPECT_EQ(mLevel->GetMoney(), 100);
    EXPECT_FALSE(market.IsSelling());

    menu.OpenWindow();
    Run(0.3f);
    menu.AddGoods(ePrKamen, 3);
    menu.AddGoods(ePrTykva, 5);
    ASSERT_NE(menu.mOk, nullptr);
    // The button's origin taken through its global matrix gives the point to click.
    const qelmath::Vec3<float> ok = menu.mOk->GetGlobalMatrix().TransformPoint(qelmath::Vec3<float>());
    Frame(1.0f / 60.0f, ok.x, ok.z, true);
    Frame(1.0f / 60.0f, ok.x, ok.z, false);
    Run(0.3f);
    EXPECT_FALSE(menu.IsOpen());
    // The pause has to end with the window, since OpenWindow refuses to open over a paused level.
    EXPECT_FALSE(mLevel->IsPaused());
    // Three stones at 5 and five pumpkins at 10 come to 65, which leaves 35.
    EXPECT_EQ(mLevel->GetMoney(), 100 - 15 - 50);
    ASSERT_EQ(market.mGoods.size(), 2u);
    EXPECT_EQ(market.mGoods[0].kind, ePrKamen);
    EXPECT_EQ(market.mGoods[0].count, 3);
    EXPECT_EQ(market.mGoods[1].count, 5);
    EXPECT_TRUE(market.IsSelling());
}

TEST_F(MarketWindow, ItDoesNotOpenOverAPausedLevel)
{
    CMarketMenu& menu = Open(100);
    // Open has already shown the window, so it is closed first; otherwise IsOpen would say nothing
    // about the second OpenWindow.
    menu.CloseWindow(false);
    Run(0.3f);
    mLevel->Pause();
    menu.OpenWindow();
    EXPECT_FALSE(menu.IsOpen());
}

// The darkening under the window takes the window's own alpha, in its fade
// and once it is open.
TEST_F(MarketWindow, TheDimmerTakesTheWindowsAlpha)
{
    CopyModels({"iL_zatemnyalka_01.QELM", "iL_zatemnyalka_01.mtl"});
    g_Dimmer = LoadModel(L"iL_zatemnyalka_01.QELM", L"zatemnyalka_01", 11);
    ASSERT_NE(g_Dimmer, nullptr);
    CMarketMenu& menu = Open(100);
    // Keeps the last matching record, so a later draw overrides an earlier one. It gives -1 when
    // the dimmer was not drawn, which matches neither expected alpha.
    const auto dimmerAlpha = [this] {
        float dimmer = -1.0f;
        for (const auto& r : mCore->GetRender()->FrameJournal())
            if (r.name == L"zatemnyalka_01") dimmer = r.alpha;
        return dimmer;
    };
    Run(1.0f);
    EXPECT_EQ(menu.mAlpha, 1.0f);
    EXPECT_FLOAT_EQ(dimmerAlpha(), 1.0f);
    menu.mAlpha = 0.4f; // in a fade
    // Called directly, with no frame run in between that could move the alpha away from 0.4.
    menu.Render();
    EXPECT_FLOAT_EQ(dimmerAlpha(), 0.4f);
    // The test made this model, so it deletes it and clears the global, leaving no freed pointer
    // to later tests.
    delete g_Dimmer;
    g_Dimmer = nullptr;
}
