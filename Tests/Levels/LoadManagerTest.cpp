// The prototype registry: each prototype made once at the campaign's load,
// and every load or unload passed straight to it.
#include "Game.h"
#include "Left/LoadManager.h"
#include "LevelObjects/Building.h"
#include "LevelObjects/CrHelper.h"
#include "LevelObjects/CrProtector.h"
#include "LevelObjects/Creature.h"
#include "LevelObjects/Product.h"
#include "LevelObjects/Well.h"
#include "Logic/LogicFixture.h"

#include <string>
#include <vector>

namespace {

// A prototype that counts what it is asked.
struct SCounting : ILoad {
    // The log may be null, which keeps an instance out of the deletion record. The result is what
    // both Load and UnLoad answer.
    explicit SCounting(std::vector<std::wstring>* log, std::wstring name, bool result = true)
        : mLog(log), mName(std::move(name)), mResult(result)
    {
    }
    // Writes "~" and the name, so the log shows which prototypes were deleted and in what order.
    ~SCounting() override
    {
        if (mLog) mLog->push_back(L"~" + mName);
    }
    bool Load(int p) override
    {
        ++mLoads;
        // UnLoad writes the same field, so it holds the parameter of whichever call came last.
        mLastParam = p;
        return mResult;
    }
    bool UnLoad(int p) override
    {
        ++mUnLoads;
        mLastParam = p;
        return mResult;
    }
    // Borrowed, not owned: the vector has to outlive the prototypes that write to it on deletion.
    std::vector<std::wstring>* mLog;
    std::wstring mName;
    // Read at the time of the call, so a test can flip it on a prototype that is already
    // registered.
    bool mResult;
    int mLoads = 0, mUnLoads = 0, mLastParam = 0;
};

} // namespace

// Uses a registry of its own, apart from g_LoadManager. The log is declared after the registry and
// so dies before it; the Clear at the end deletes the prototypes while the log still exists.
TEST_F(LogicFixture, TheRegistryRefusesATakenKeyAndPassesEveryLoadStraightOn)
{
    CLoadManager registry;
    std::vector<std::wstring> deleted;
    // Made with new because the registry takes it over and Clear deletes it.
    auto* first = new SCounting(&deleted, L"first");
    // Lives on the stack, so it must stay with the caller: a refused Add may not keep the pointer,
    // or Clear would delete an object that was not made with new.
    SCounting second(nullptr, L"second");
    EXPECT_TRUE(registry.Add(L"cr_tykva", first, 8));
    EXPECT_FALSE(registry.Add(L"cr_tykva", &second, 11));
    EXPECT_TRUE(Logged(L"CLoadManager - duplicate key -cr_tykva-!"));
    // The refused Add leaves the first entry whole: the same pointer, and 8 rather than 11 as its
    // parameter.
    EXPECT_EQ(registry.Find(L"cr_tykva"), first);
    EXPECT_EQ(registry.FindEntry(L"cr_tykva")->loadParam, 8);

    // No load count: two loads are two loads of the prototype, and one unload is one.
    EXPECT_TRUE(registry.LoadCreature(eCrTykva, 11));
    // The parameters 11, 12 and 13 differ so the calls can be told apart. The entry starts at 8
    // and ends at 13, the value of the last call, and the prototype has received the same 13.
    EXPECT_TRUE(registry.Load(L"cr_tykva", 12));
    EXPECT_TRUE(registry.UnLoadCreature(eCrTykva, 13));
    EXPECT_EQ(first->mLoads, 2);
    EXPECT_EQ(first->mUnLoads, 1);
    EXPECT_EQ(first->mLastParam, 13);
    EXPECT_EQ(registry.FindEntry(L"cr_tykva")->loadParam, 13);

    // A key not registered changes nothing.
    EXPECT_FALSE(registry.Load(L"cr_none", 11));
    EXPECT_TRUE(Logged(L"no cr_none in load manager's map 0_0", qelcore::ELogLevel::Warning));
    // This kind turns into the key cr_noCreature, which was not added, so it fails with the same
    // warning as an unknown key.
    EXPECT_FALSE(registry.LoadCreature(eCrNoCreature, 11));
    EXPECT_TRUE(Logged(L"no cr_noCreature in load manager's map 0_0", qelcore::ELogLevel::Warning));

    // The protector's four outfits, the last one's result.
    std::vector<SCounting*> outfits;
    for (const wchar_t* key : {L"cr_pr_basic", L"cr_pr_club", L"cr_pr_helm", L"cr_pr_range"}) {
        // Only the range outfit answers false. The results true, true, true, false must give
        // false, so one success is not enough.
        outfits.push_back(new SCounting(&deleted, key, std::wstring(key) != L"cr_pr_range"));
        registry.Add(key, outfits.back(), 8);
    }
    EXPECT_FALSE(registry.LoadCreature(eCrProtector, 11));
    for (SCounting* o : outfits) EXPECT_EQ(o->mLoads, 1) << o->mName;
    outfits.back()->mResult = true;
    // The reverse case: false, true, true, true must give true, so one failure does not spoil the
    // whole. Together the two cases leave the last outfit as the one that decides.
    outfits.front()->mResult = false;
    EXPECT_TRUE(registry.UnLoadCreature(eCrProtector, 11));

    // Clear deletes each prototype once, in key order.
    registry.Clear();
    EXPECT_EQ(registry.Count(), 0u);
    // cr_pr_basic < cr_pr_club < cr_pr_helm < cr_pr_range < cr_tykva ("first").
    EXPECT_EQ(deleted, (std::vector<std::wstring>{L"~cr_pr_basic", L"~cr_pr_club", L"~cr_pr_helm", L"~cr_pr_range",
                                                  L"~first"}));
}

TEST_F(LogicFixture, TheCampaignsLoadMakesEveryPrototypeOnce)
{
    ASSERT_NE(g_LoadManager, nullptr);
    // Emptied first so that the load below starts from nothing; keys left in the registry would be
    // refused as duplicates and the log check would fail.
    g_LoadManager->Clear();
    Logic();
    EXPECT_FALSE(Logged(L"duplicate key"));
    // 2 wells, 27 goods, 3 growers, 4 protectors, 3 helpers, 11 buildings.
    EXPECT_EQ(g_LoadManager->Count(), 50u);
    for (const wchar_t* key : {L"w_gribnik", L"w_boloto", L"pr_bomby", L"pr_metall", L"cr_tykva", L"cr_kamen",
                               L"cr_chesnok", L"cr_pr_basic", L"cr_pr_range", L"cr_hlp_basic", L"cr_hlp_recover",
                               L"b_morda", L"b_web"})
        EXPECT_NE(g_LoadManager->Find(key), nullptr) << key;
    EXPECT_EQ(g_LoadManager->Find(L"pr_-NONE-"), nullptr);
    // dynamic_cast gives null both for a missing prototype and for one of another class, so this
    // one check covers the key and the type.
    EXPECT_NE(dynamic_cast<CPrBadTykva*>(g_LoadManager->Find(L"pr_musor1")), nullptr);
    // The HUD wells read their shared forms with no level element: the default counts.
    auto* gribnik = dynamic_cast<CWellGribnik*>(g_LoadManager->Find(L"w_gribnik"));
    auto* boloto = dynamic_cast<CWellBoloto*>(g_LoadManager->Find(L"w_boloto"));
    ASSERT_NE(gribnik, nullptr);
    ASSERT_NE(boloto, nullptr);
    EXPECT_EQ(gribnik->mKind, eGribnik);
    EXPECT_EQ(boloto->mKind, eBoloto);
    EXPECT_EQ(g_LoadManager->FindEntry(L"w_gribnik")->loadParam, 11);
    EXPECT_EQ(gribnik->mForm, g_WellGribnikForm);
    EXPECT_EQ(boloto->mForm, g_WellBolotoForm);
    EXPECT_NE(gribnik->mUseButton, nullptr);
    EXPECT_NE(boloto->mUseButton, nullptr);
    EXPECT_EQ(boloto->mEffectNum, 3);
    EXPECT_EQ(gribnik->mNumRefills, 5);
    // One protector per outfit and one helper per kind, each with its own animations.
    const wchar_t* const protectors[] = {L"cr_pr_basic", L"cr_pr_club", L"cr_pr_helm", L"cr_pr_range"};
    // The index is both the place in the array and the expected mEquipment, so the keys have to
    // stay in the order of the equipment values.
    for (int equipment = 0; equipment < 4; ++equipment) {
        auto* p = dynamic_cast<CCrProtector*>(g_LoadManager->Find(protectors[equipment]));
        ASSERT_NE(p, nullptr) << protectors[equipment];
        EXPECT_EQ(p->mEquipment, equipment);
        EXPECT_EQ(g_LoadManager->FindEntry(protectors[equipment])->loadParam, 8);
        EXPECT_NE(p->mWalkAnims[0], nullptr) << protectors[equipment];
        // Compares two truth values, so it checks both ways: the club prototype has the club walk
        // and the other three have none. The helm and range lines work alike.
        EXPECT_EQ(p->mClubWalk[0] != nullptr, equipment == eEquipClub) << protectors[equipment];
        EXPECT_EQ(p->mHelmWalk[0] != nullptr, equipment == eEquipHelm) << protectors[equipment];
        EXPECT_EQ(p->mRangeWalk[0] != nullptr, equipment == eEquipRange) << protectors[equipment];
    }
    const wchar_t* const helpers[] = {L"cr_hlp_basic", L"cr_hlp_fly", L"cr_hlp_recover"};
    for (int kind = 0; kind < 3; ++kind) {
        auto* h = dynamic_cast<CCrHelper*>(g_LoadManager->Find(helpers[kind]));
        ASSERT_NE(h, nullptr) << helpers[kind];
        EXPECT_EQ(h->mHelperKind, kind);
        EXPECT_EQ(g_LoadManager->FindEntry(helpers[kind])->loadParam, 8);
        EXPECT_NE(h->mAnim, nullptr) << helpers[kind];
        EXPECT_NE(h->mWalkAnims[0], nullptr) << helpers[kind];
    }
    EXPECT_EQ(g_LoadManager->FindEntry(L"cr_kamen")->loadParam, 8);
    EXPECT_EQ(g_LoadManager->FindEntry(L"pr_tykva")->loadParam, 11);
    // Building prototypes take the places in turn: kind 6 on place 0, kind 7 on place 1.
    EXPECT_EQ(dynamic_cast<CBuilding*>(g_LoadManager->Find(L"b_" + g_BuildingNames[6]))->mPlace, 0);
    EXPECT_EQ(dynamic_cast<CBuilding*>(g_LoadManager->Find(L"b_" + g_BuildingNames[7]))->mPlace, 1);
    EXPECT_NE(g_LoadManager->mMarketMenu, nullptr);
    EXPECT_NE(g_LoadManager->mWareMenu, nullptr);

    // Clear takes more than the entries with it: the two menus and g_GoalsForm must be null
    // afterwards, not left pointing at freed objects.
    g_LoadManager->Clear();
    EXPECT_EQ(g_LoadManager->Count(), 0u);
    EXPECT_EQ(g_LoadManager->mMarketMenu, nullptr);
    EXPECT_EQ(g_GoalsForm, nullptr);
}
