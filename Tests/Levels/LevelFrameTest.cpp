#include "AppConfig.h"
#include "GamePanel.h"
#include "Hints.h"
#include "Interface/YesNoMenu.h"
#include "Interface/back_ogon.h"
#include "Left/GUITimer.h"
#include "LevelObjects/ZombieBig.h"
#include "LevelObjects/ZombieFly.h"
#include "LevelObjects/ZombieSlug.h"
#include "LevelObjects/SkyLight.h"
#include "LevelObjects/Well.h"
#include "LevelObjects/Zombie.h"
#include "LevelObjects/ZombieDohl.h"
#include "Levels/LevelFixture.h"
#include "qelgame/Models.h"
#include "qelgame/SoundSystem.h"

#include <cmath>
#include <numbers>

namespace {

// A field object at a fixed depth that records when it was updated and drawn.
struct SProbe : IFieldRenderable {
    SProbe(float z, int id, std::vector<int>* log) : z(z), id(id), log(log) {}
    void Render() override { log->push_back(id); }
    qelmath::Vec3<float>* GetPosition(qelmath::Vec3<float>* out) override
    {
        *out = {0.0f, 100.0f, z};
        return out;
    }
    void Update(float, qelgame::CMouseCursor*) override { log->push_back(-id); }
    float z;
    int id;
    std::vector<int>* log;
};

const char* const kEmptyLevel = "<Level StartMoney='100'/>";

} // namespace

class LevelFrame : public LevelFixture {
protected:
    CBaseLevel& Running(const char* xml = kEmptyLevel)
    {
        WriteLevel("L.xml", xml);
        CBaseLevel* level = Enter(L"L.xml");
        EXPECT_NE(level, nullptr);
        RunUntilRunning();
        return *level;
    }
};

TEST_F(LevelFrame, DepthOrderIsStableAndTheFrontIsUpdatedFirst)
{
    CBaseLevel& level = Running();
    for (CSkyLight* s : level.mSkyLights) s->mPosition.z = 1000.0f; // the first sky light stands at the back
    std::vector<int> log;
    SProbe a(10, 1, &log), b(50, 2, &log), c(10, 3, &log), d(-20, 4, &log), e(10, 5, &log);
    for (SProbe* p : {&a, &b, &c, &d, &e}) level.AddFieldObject(p);
    EXPECT_TRUE(CompareFieldDepth(&a, &d));
    EXPECT_FALSE(CompareFieldDepth(&a, &c));
    EXPECT_FALSE(CompareFieldDepth(&d, &a));
    for (int frame = 0; frame < 3; ++frame) {
        log.clear();
        Frame();
        // Updates front to back, then drawing back to front; equal depths keep their order.
        EXPECT_EQ(log, (std::vector<int>{-4, -5, -3, -1, -2, 2, 1, 3, 5, 4}));
    }
    level.mFieldObjects.clear();
}

TEST_F(LevelFrame, AnUpdateMayAddAndTakeFieldObjects)
{
    CBaseLevel& level = Running();
    // Each update of the spawner drops a product; a taker picks the nearest good up.
    struct SSpawner : IFieldRenderable {
        CBaseLevel* level = nullptr;
        int updates = 0;
        void Render() override {}
        qelmath::Vec3<float>* GetPosition(qelmath::Vec3<float>* out) override
        {
            *out = {0.0f, 100.0f, -100.0f}; // in front of everything
            return out;
        }
        void Update(float, qelgame::CMouseCursor*) override
        {
            ++updates;
            level->CreateProduct(ePrTykva, 0, 100, static_cast<float>(updates));
            if (CProduct* p = level->TakeNearestProduct(0, 100, 0)) delete static_cast<ILoad*>(p);
        }
    } spawner;
    spawner.level = &level;
    level.AddFieldObject(&spawner);
    Run(0.5f);
    EXPECT_EQ(spawner.updates, 30); // once a frame: a product made in a frame waits for the next
    EXPECT_TRUE(level.mProducts.empty()); // each was taken up again at once
    EXPECT_EQ(std::count(level.mFieldObjects.begin(), level.mFieldObjects.end(), &spawner), 1);
    level.mFieldObjects.erase(std::find(level.mFieldObjects.begin(), level.mFieldObjects.end(), &spawner));
}

TEST_F(LevelFrame, FinishedObjectsLeaveInTheNextUpdate)
{
    CBaseLevel& level = Running("<Level StartMoney='100' WorkersNum='0'><Creatures><Creature Type='tykva' Ready='1'/>"
                                "</Creatures></Level>");
    const std::size_t base = level.mFieldObjects.size(); // the creature and the first sky light
    CProduct* p = level.CreateProduct(ePrTykva, 0, 100, 0);
    ASSERT_NE(p, nullptr);
    level.CollectProduct(p);
    EXPECT_TRUE(p->mGone);
    EXPECT_EQ(level.mProducts.size(), 1u); // still there until the next update
    level.AddCreature(eCrProtector, {0, 100, 0});
    level.mCreatures.back()->Remove();
    level.mCreatures.front()->Remove();
    level.AddZombie(eZombieDohl, 2)->Remove();
    const int workers = level.mFreeWorkers;
    Frame();
    EXPECT_TRUE(level.mProducts.empty());
    EXPECT_TRUE(level.mCreatures.empty());
    EXPECT_TRUE(level.mZombies.empty());
    EXPECT_EQ(level.mFieldObjects.size(), base - 1);
    // The pumpkin gives its worker back; the protector never took one.
    EXPECT_EQ(level.mFreeWorkers, workers + 1);
    EXPECT_EQ(level.GetCreatureCount(eCrTykva), 0);
    EXPECT_EQ(level.GetCreatureCount(eCrProtector), 1);
}

TEST_F(LevelFrame, WaveScheduleSpacingRepeatsAndEmptyWaves)
{
    CBaseLevel& level = Running();
    struct Case {
        const char* name;
        SZombieWave wave;
        float seconds;
        int zombies;
    };
    SZombieWave three;
    three.startFrom = 1.0f;
    three.dohl[0] = 2;
    three.let = 1;
    SZombieWave empty; // all counts 0: one splitting zombie per run
    empty.repeatFrom = 2.0f;
    SZombieWave over;
    over.nextStart = -1.0f;
    over.dohl[0] = 5;
    Case cases[] = {
        {"waits for its start", three, 0.99f, 0},
        {"the first 0.2 s after the start", three, 1.21f, 1},
        {"then every 0.2 s", three, 1.61f, 3},
        {"no repeat", three, 10.0f, 3},
        // The delay runs while the wave waits: runs start at 0, 2.2 and 4.4 s.
        {"all zero: one per run, repeated", empty, 4.7f, 3},
        {"over for good", over, 10.0f, 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (CZombie* z : level.mZombies) z->Remove();
        Frame();
        ASSERT_TRUE(level.mZombies.empty());
        c.wave.nextStart = c.wave.nextStart < 0 ? -1.0f : c.wave.startFrom;
        std::vector<int> kinds;
        for (int i = 0; i < static_cast<int>(c.seconds * 100.0f + 0.5f); ++i) level.StepWave(c.wave, 0.01f);
        EXPECT_EQ(static_cast<int>(level.mZombies.size()), c.zombies);
        // The flyer keeps kind 0 in mKind: the kind is told by the type.
        for (CZombie* z : level.mZombies) kinds.push_back(dynamic_cast<CZombieFly*>(z) ? eZombieLet : z->mKind);
        if (c.zombies == 3 && c.wave.let == 1) {
            EXPECT_EQ(kinds, (std::vector<int>{0, 0, 2})); // splitting first
        }
    }
    // The wave's zombies stop at 20 on the field; the counters still run down.
    SZombieWave crowd;
    crowd.dohl[3] = 30;
    for (int i = 0; i < 800; ++i) level.StepWave(crowd, 0.01f);
    EXPECT_EQ(level.mZombies.size(), 20u);
    EXPECT_EQ(crowd.leftDohl[3], 0);
}

TEST_F(LevelFrame, TheBuyTable)
{
    struct Case {
        const char* name;
        int buyable;
        int money;
        int workers; // free workers before
        int alreadyBought;
        bool result;
        int moneyAfter;
        int created;
        bool arrow;
    } cases[] = {
        {"pumpkin, exactly its price", 1, 50, 5, 0, false, 0, 1, false},
        {"pumpkin, short of money", 1, 49, 5, 0, false, 49, 0, true},
        {"garlic without a worker: counted, not made, not paid", 2, 500, 0, 0, false, 500, 0, false},
        {"stone vampire", 3, 80, 1, 0, false, 0, 1, false},
        {"first helper", 4, 500, 0, 0, false, 380, 1, false},
        {"second helper fills the slot", 4, 500, 0, 1, true, 380, 1, false},
        {"third helper: no arrow", 4, 500, 0, 2, false, 500, 0, false},
        {"protector, short of money", 5, 99, 0, 0, false, 99, 0, true},
        {"unknown buyable", 6, 500, 5, 0, false, 500, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBaseLevel& level = Running();
        CHintArrow arrow;
        level.mCreatures.clear(); // keep the field's own objects out of the counts
        level.mFieldObjects.clear();
        level.mFreeWorkers = c.workers;
        level.mHelperCount = c.alreadyBought;
        level.SetMoney(c.money);
        const int kind = c.buyable == 1 ? eCrTykva : c.buyable == 2 ? eCrChesnok : c.buyable == 3 ? eCrKamen : c.buyable == 4 ? eCrHelper : eCrProtector;
        const int countBefore = level.GetCreatureCount(kind);
        EXPECT_EQ(level.Buy(c.buyable, 10, 100, 20), c.result);
        EXPECT_EQ(level.mMoney, c.moneyAfter);
        EXPECT_EQ(level.mPanel->mMoney, c.moneyAfter);
        EXPECT_EQ(static_cast<int>(level.mCreatures.size()), c.created);
        EXPECT_EQ(arrow.mDirection != 8, c.arrow);
        if (c.buyable <= 3) {
            EXPECT_EQ(level.GetCreatureCount(kind), countBefore + (c.money >= 50 ? 1 : 0)); // the goal count rises anyway
            EXPECT_EQ(level.mFreeWorkers, c.workers - c.created);
        }
        if (c.created) {
            // It appears with a jump from the point it was bought at.
            const qelmath::Vec3<float> p = level.mCreatures[0]->mRoam.mFrom;
            EXPECT_EQ(p.x, 10.0f);
            EXPECT_EQ(p.z, 20.0f);
            EXPECT_EQ(level.mCreatures[0]->mLevel, &level);
        }
        if (c.buyable == 6) {
            EXPECT_TRUE(Logged(L"no buy implementation for buyable", qelcore::ELogLevel::Warning));
        }
        mLevel.reset();
    }
}

TEST_F(LevelFrame, NearestSearchesKeepTheFirstOfEquallyNearObjects)
{
    CBaseLevel& level = Running();
    CProduct* left = level.CreateProduct(ePrMorda, -30, 100, 0);
    CProduct* right = level.CreateProduct(ePrMorda, 30, 100, 0);
    CProduct* coin = level.CreateProduct(ePrMonetka, 0, 100, 10);
    EXPECT_EQ(level.FindNearestFreeProduct(0, 500, 40), coin); // height does not count
    CZombieFly flier; // reserves the coin, not carrying it yet
    coin->mReserver = &flier;
    EXPECT_EQ(level.FindNearestFreeProduct(0, 0, 0), left); // a tie: the first wins
    EXPECT_EQ(level.FindNearestProduct(0, 0, 0, 0), coin); // reserved, but free to carry
    EXPECT_FLOAT_EQ(level.GetNearestProductDistance(0, 0, 0), 100.0f);
    // The coin 10 away is not a good a creature carries; the near pumpkin is.
    EXPECT_EQ(level.TakeNearestProduct(0, 0, 0), left);
    EXPECT_EQ(std::count(level.mFieldObjects.begin(), level.mFieldObjects.end(), left), 0);
    EXPECT_EQ(level.TakeNearestProduct(0, 0, 0), right); // 30 away: 900 < 1000
    EXPECT_EQ(level.TakeNearestProduct(0, 0, 0), nullptr);
    delete static_cast<ILoad*>(left);
    delete static_cast<ILoad*>(right);

    // Zombies: the nearest splitting zombie is reserved; a tie keeps the first.
    CZombie* z1 = level.AddZombie(eZombieDohl, 0);
    CZombie* z2 = level.AddZombie(eZombieDohl, 0);
    CZombie* big = level.AddZombie(eZombieZdorov, 0);
    z1->mRoam.mPos = {40, 100, 0};
    z2->mRoam.mPos = {-40, 100, 0};
    big->mRoam.mPos = {1, 100, 0};
    for (CZombie* z : {z1, z2, big}) z->mState = eZsWalking; // only a walking zombie is fought
    CCreature* hunter = reinterpret_cast<CCreature*>(2);
    EXPECT_EQ(level.ReserveNearestDohl(0, 0, 0, 0, hunter), z1);
    EXPECT_EQ(level.ReserveNearestDohl(0, 0, 0, 0, hunter), z2); // z1 is taken
    EXPECT_EQ(level.ReserveNearestDohlOrBig(0, 0, 0, 0, hunter), big);
    EXPECT_EQ(level.ReserveNearestDohlOrFly(0, 0, 0, 0, hunter), nullptr);

    // Sky lights: an ellipse of 50 across and 25 deep.
    for (CSkyLight* s : level.mSkyLights) s->mActive = false;
    CSkyLight* light = level.AddSkyLight({100, 100, 100});
    light->mActive = true; // as it is once it has grown
    const auto snapped = level.GetSkyLightPoint(140, 100, 100);
    EXPECT_EQ(snapped.x, 100.0f);
    const auto behind = level.GetSkyLightPoint(100, 100, 130);
    EXPECT_EQ(behind.z, 130.0f);
    // The edge of the ellipse, dx^2 + 4 dz^2 < 2500, is outside it.
    struct SEdge {
        float x, z;
        bool in;
    };
    for (const SEdge& e : {SEdge{149.9f, 100, true}, SEdge{150, 100, false}, SEdge{50.1f, 100, true},
                           SEdge{100, 124.9f, true}, SEdge{100, 125, false}, SEdge{100, 75.1f, true},
                           SEdge{130, 120, false}, SEdge{129, 120, true}}) {
        const auto p = level.GetSkyLightPoint(e.x, 100, e.z);
        EXPECT_EQ(p.x == 100.0f && p.z == 100.0f, e.in) << e.x << ", " << e.z;
    }
    EXPECT_EQ(level.FindSkyLightTarget(), nullptr); // no fuel well, no bottles
    light->mFinished = true;
    Frame();
    EXPECT_EQ(std::count(level.mSkyLights.begin(), level.mSkyLights.end(), light), 0);
}

TEST_F(LevelFrame, CreatureSearchesAskInListOrder)
{
    struct SZombieSide : IZombieEater, IZombieHarasser {
        int released = 0;
        void ReleaseVictim() override { ++released; }
    } zombie;
    CBaseLevel& level = Running();
    for (float x : {100.0f, 10.0f, 20.0f, -10.0f}) {
        level.AddCreature(eCrTykva, {x, 100, 0});
        CCreature* c = level.mCreatures.back();
        c->mState = eCsIdle; // landed at its point
        c->mRoam.mPos = c->mRoam.mFrom = c->mRoam.mTo = {x, 100, 0};
    }
    CCreature* far = level.mCreatures[0];
    CCreature* busy = level.mCreatures[1];
    CCreature* idle = level.mCreatures[2];
    CCreature* tied = level.mCreatures[3];
    busy->mState = eCsFighting;
    IZombieHarasser* harasser = &zombie;
    // In range: busy (refuses), idle (accepts); the tie at -10 is never asked.
    EXPECT_EQ(level.FindHarassTarget(0, 0, 0, 50, harasser), idle);
    EXPECT_EQ(idle->mHarasser, harasser);
    EXPECT_EQ(tied->mHarasser, nullptr);
    EXPECT_EQ(level.FindHarassTarget(0, 0, 0, 5, harasser), nullptr); // strictly inside the radius
    EXPECT_EQ(level.FindEatTarget(0, 0, 0, 50, &zombie), tied);
    // The nearest idle creature: far is the only one left idle.
    const auto nearest = level.GetNearestCreaturePos(0, 0, 0);
    EXPECT_EQ(nearest.x, 100.0f);
    far->mState = eCsFighting;
    EXPECT_EQ(level.GetNearestCreaturePos(0, 0, 0).y, -1.0f);
    // Knocked away from the point, 200 strong: the fighting one refuses, the
    // caught one is let go and thrown; a creature on the point gets no push.
    EXPECT_EQ(level.KnockDownCreatureNear(0, 0, 0, 15), tied);
    EXPECT_EQ(zombie.released, 1);
    EXPECT_EQ(tied->mEater, nullptr);
    EXPECT_FLOAT_EQ(tied->mRoam.mTo.x, -210.0f);
    EXPECT_EQ(level.KnockDownCreatureNear(10, 0, 0, 1), nullptr);
    busy->mState = eCsIdle;
    EXPECT_EQ(level.KnockDownCreatureNear(10, 0, 0, 1), busy);
    EXPECT_FLOAT_EQ(busy->mRoam.mTo.x, 10.0f);
    // Selling takes growing creatures of the kind off the field and gives their workers back.
    const int workers = level.mFreeWorkers;
    level.SellCreatures(eCrTykva, 2);
    EXPECT_EQ(level.mCreatures.size(), 2u);
    EXPECT_EQ(level.mFreeWorkers, workers + 2);
    EXPECT_EQ(level.GetCreatureCount(eCrTykva), 2);
    level.SellCreatures(eCrTykva, 3);
    EXPECT_TRUE(Logged(L"can't find enough creatures to sell 0_0", qelcore::ELogLevel::Error));
}

TEST_F(LevelFrame, StuckMeansNothingCanEarnMoney)
{
    struct Case {
        const char* name;
        int growers;
        int waitingGrowers; // in state 4
        int money;
        bool product, buySlot;
        bool stuck;
    } cases[] = {
        {"growers and money", 2, 2, 10, false, false, false},
        {"poor, every grower waiting", 2, 2, 9, false, false, true},
        {"poor, one grower working", 2, 1, 9, false, false, false},
        {"poor and waiting, a product lies there", 2, 2, 0, true, false, false},
        {"no growers, a buy slot", 0, 0, 500, false, true, false},
        {"no growers, nothing to buy", 0, 0, 500, false, false, true},
        {"no growers, a product", 0, 0, 0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBaseLevel& level = Running();
        level.mPanel->ClearBuyables();
        for (int i = 0; i < c.growers; ++i) {
            level.AddCreature(eCrTykva, {0, 100, 0});
            level.mCreatures.back()->mState = i < c.waitingGrowers ? 4 : 3;
        }
        level.AddCreature(eCrHelper, {0, 100, 0}); // not a grower: never counts
        if (c.product) level.CreateProduct(ePrTykva, 0, 100, 0);
        if (c.buySlot) {
            level.mPanel->AddBuyable(1, true);
        }
        level.SetMoney(c.money);
        EXPECT_EQ(level.IsStuck(), c.stuck);
        mLevel.reset();
    }
}

TEST_F(LevelFrame, FlyItemsFollowTheArcAndFade)
{
    qelgame::CStaticObject3D icon(mCore.get());
    CFlyItemList list;
    EXPECT_FALSE(list.Add(0, 0, 0, 1, 1, 1, nullptr, 1.0f, false, false));
    ASSERT_TRUE(list.Add(0, 100, 0, 100, 100, 40, &icon, 0.25f, false, false));
    SFlyItem fading{{0, 100, 0}, {100, 100, 40}, &icon, 1.0f, 0.0f, false, false};
    SFlyItem solid = fading;
    solid.noFadeIn = solid.noFadeOut = true;
    EXPECT_FLOAT_EQ(CFlyItemList::AlphaAt(fading, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(CFlyItemList::AlphaAt(fading, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ(CFlyItemList::AlphaAt(fading, 0.75f), 0.5f);
    EXPECT_FLOAT_EQ(CFlyItemList::AlphaAt(fading, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(CFlyItemList::AlphaAt(solid, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(CFlyItemList::AlphaAt(solid, 1.0f), 1.0f);
    const auto mid = CFlyItemList::PointAt(fading, 0.5f);
    EXPECT_FLOAT_EQ(mid.x, 50.0f);
    EXPECT_FLOAT_EQ(mid.z, 20.0f + 50.0f); // an arc of 50 at mid-flight

    // Drawn only before its 0.25 s are over; the icon keeps its last place at alpha 1.
    int drawn = 0;
    for (int i = 0; i < 30; ++i) {
        drawn += list.Render() > 0 ? 1 : 0;
        list.Update(1.0f / 60.0f);
    }
    EXPECT_EQ(drawn, 15);
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_LT(icon.GetPosition3D().x, 100.0f);
    EXPECT_FLOAT_EQ(icon.GetAlpha(), 1.0f);
}

TEST_F(LevelFrame, PausesEscapeRescueAndSkyLights)
{
    CBaseLevel& level = Running("<Level StartMoney='0'/>"); // nothing can earn money
    EXPECT_EQ(level.mSkyLights.size(), 1u); // the first one on the first running frame
    EXPECT_TRUE(level.mZombies.empty());
    level.mPanel->ClearBuyables();
    Run(3.1f); // the stuck time starts at -1 s in a new level
    EXPECT_TRUE(level.mZombies.empty());
    Run(1.0f);
    ASSERT_EQ(level.mZombies.size(), 1u); // the rescue zombie
    EXPECT_NE(dynamic_cast<CZombieDohl*>(level.mZombies[0]), nullptr);
    Run(26.0f);
    EXPECT_EQ(level.mSkyLights.size(), 2u);

    g_NextScreen = -1;
    PressKey(0x01, 27);
    EXPECT_EQ(g_NextScreen, 10);
    EXPECT_TRUE(level.IsPaused());
    const float skyTimer = level.mSkyLightTimer;
    Run(1.0f);
    EXPECT_EQ(level.mSkyLightTimer, skyTimer); // the field stands still
    level.Resume();
    Frame();
    EXPECT_LT(level.mSkyLightTimer, skyTimer);

    // The leave question: a no resumes, the window is deleted once by the frame.
    level.Pause();
    level.mYesNo = new CYesNoMenu();
    level.mYesNo->mState = 0;
    level.mYesNo->mAnswer = false;
    Frame();
    EXPECT_EQ(level.mYesNo, nullptr);
    EXPECT_FALSE(level.IsPaused());
    // One still open when the level goes is deleted with it (the sanitizer build checks).
    level.mYesNo = new CYesNoMenu();
    level.mYesNo->mState = 2;
    mLevel.reset();
}

TEST_F(LevelFrame, CarriedBottleTakesTheClickAndGoesBackToItsWell)
{
    CBaseLevel& level = Running("<Level StartMoney='100'><Wells><Well Type='boloto'/></Wells></Level>");
    qelgame::CStaticObject3D bottle(mCore.get());
    auto* well = static_cast<CWellBoloto*>(level.mWells[0]);
    well->mHomePos = {200, 100, 50};
    level.SetBucket(2, &bottle);
    level.SetBucket(1, &bottle);
    EXPECT_TRUE(Logged(L"already has bucket", qelcore::ELogLevel::Error));
    EXPECT_EQ(level.mBucketKind, 2);
    Frame(1.0f / 60.0f, 30, 40);
    EXPECT_EQ(g_ClickPending, 0);
    EXPECT_FLOAT_EQ(level.mBucketPos.y, 150.0f);
    mCore->GetInput()->InjectButton(1, true);
    Frame();
    mCore->GetInput()->InjectButton(1, false);
    EXPECT_EQ(level.mBucketKind, 0);
    EXPECT_EQ(level.mBucket, nullptr);
    EXPECT_EQ(level.mFlyItems.Count(), 1u);
    EXPECT_TRUE(g_SoundSystem->WasPlayed(L"Sbrasyvaem_butylku"));
    Run(0.3f);
    EXPECT_EQ(level.mFlyItems.Count(), 0u);
}

TEST_F(LevelFrame, WeaponsAndCheatKeys)
{
    CBaseLevel& level = Running();
    level.SelectWeapon(3);
    EXPECT_EQ(g_CurrentWeapon, g_Weapons[3]);
    EXPECT_EQ(level.mPanel->mWeapon, 3);
    for (int bad : {7, 8, -1}) {
        level.SelectWeapon(bad); // refused: the table has 7 entries
        EXPECT_EQ(g_CurrentWeapon, g_Weapons[3]);
    }
    g_CurrentWeapon = nullptr;
    EXPECT_EQ(GetCurrentWeaponType(), 8);
    level.Restart(); // the file reader passes 8: the weapon stays as it is
    EXPECT_EQ(g_CurrentWeapon, nullptr);
    g_CurrentWeapon = g_Weapons[0];
    RunUntilRunning();

    qelcore::CInputSystem* in = mCore->GetInput();
    auto cheat = [&](int scan, int vk) {
        in->InjectKey(0x3B, 112, true); // F1 held
        Frame();
        PressKey(scan, vk);
        in->InjectKey(0x3B, 112, false);
        Frame();
    };
    const int money = level.mMoney;
    g_ConfigApp.mCheatOn = 0;
    cheat(0x30, 'B');
    EXPECT_EQ(level.mMoney, money);
    g_ConfigApp.mCheatOn = 1;
    cheat(0x30, 'B');
    EXPECT_EQ(level.mMoney, money + 100);
    cheat(0x04, '3');
    EXPECT_EQ(g_CurrentWeapon, g_Weapons[3]);

    // Two developer keys in one frame: only the first of the list acts.
    auto both = [&](int scanA, int vkA, int scanB, int vkB) {
        in->InjectKey(0x3B, 112, true);
        Frame();
        in->InjectKey(scanA, vkA, true);
        in->InjectKey(scanB, vkB, true);
        Frame();
        in->InjectKey(scanA, vkA, false);
        in->InjectKey(scanB, vkB, false);
        in->InjectKey(0x3B, 112, false);
        Frame();
    };
    for (CSkyLight* s : level.mSkyLights) s->mActive = false;
    const std::size_t lights = level.mSkyLights.size();
    const int before = level.mMoney;
    both(0x03, '2', 0x30, 'B'); // a weapon key ends the list
    EXPECT_EQ(g_CurrentWeapon, g_Weapons[2]);
    EXPECT_EQ(level.mMoney, before);
    both(0x0B, '0', 0x30, 'B');
    EXPECT_EQ(g_CurrentWeapon, g_Weapons[0]);
    EXPECT_EQ(level.mMoney, before);
    both(0x30, 'B', 0x10, 'Q');
    EXPECT_EQ(level.mMoney, before + 100);
    EXPECT_EQ(level.mSkyLights.size(), lights);
    g_ConfigApp.mCheatOn = 0;
}

TEST_F(LevelFrame, DialTimers)
{
    CGUITimer timer;
    timer.Start(10.0f, 10.0f);
    EXPECT_FLOAT_EQ(timer.GetProgress(), 1.0f);
    timer.Start(10.0f, 0.0f);
    for (int i = 0; i < 50; ++i) timer.Update(0.1f, nullptr);
    EXPECT_NEAR(timer.GetProgress(), 0.5f, 1e-4f);
    EXPECT_NEAR(timer.mArrowAngle, -std::numbers::pi_v<float>, 1e-3f);
    for (int i = 0; i < 52; ++i) timer.Update(0.1f, nullptr);
    EXPECT_FALSE(timer.mRunning); // one update past the end stops it
    EXPECT_FLOAT_EQ(timer.mShownProgress, 1.0f);
    timer.SetProgress(-3.0f);
    EXPECT_FLOAT_EQ(timer.mShownProgress, 0.0f);

    CGUITimerSmall empty;
    empty.Start(0.0f, 0.0f); // a zero total shows a full timer instead of dividing by zero
    EXPECT_FLOAT_EQ(empty.mShownProgress, 1.0f);
    EXPECT_FLOAT_EQ(empty.GetProgress(), 1.0f);
    empty.Update(0.5f, nullptr);
    EXPECT_FALSE(std::isnan(empty.mShownProgress));
    empty.SetPosition(10.0f, 999.0f, 20.0f);
    EXPECT_EQ(empty.GetTimerPosition().y, 0.0f); // the loaded height, not the y given
}

TEST_F(LevelFrame, FactoriesMakeByKindAndSceneName)
{
    std::unique_ptr<CInterfaceBack> volcano(CreateBack(L"back_ogon.xml"));
    std::unique_ptr<CInterfaceBack> plain(CreateBack(L"Back_Ogon.xml")); // the name's case matters
    EXPECT_NE(dynamic_cast<Cback_ogon*>(volcano.get()), nullptr);
    EXPECT_EQ(dynamic_cast<Cback_ogon*>(plain.get()), nullptr);
    EXPECT_NE(plain, nullptr);

    EXPECT_EQ(CreateBuilding(0), nullptr);
    std::unique_ptr<CBuilding> odd(CreateBuilding(42)); // the building deals with an unknown kind
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->mKind, 42);

    const auto zombieKind = [](int kind) {
        std::unique_ptr<CZombie> z(CreateZombie(kind));
        if (!z) return -1;
        if (dynamic_cast<CZombieDohl*>(z.get())) return 0;
        if (dynamic_cast<CZombieBig*>(z.get())) return 1;
        if (dynamic_cast<CZombieFly*>(z.get())) return 2;
        return dynamic_cast<CZombieSlug*>(z.get()) ? 3 : -2;
    };
    const auto wellKind = [](int kind) {
        std::unique_ptr<CWell> w(CreateWell(kind));
        return w ? w->mKind : -1;
    };
    for (int kind = -1; kind <= 4; ++kind) {
        const int expected = kind >= 0 && kind <= 3 ? kind : -1;
        EXPECT_EQ(zombieKind(kind), expected);
        EXPECT_EQ(wellKind(kind), expected);
    }
    EXPECT_EQ(g_WellsAlive, 0);
}
