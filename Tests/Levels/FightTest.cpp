// Zombie deaths in parts, the protector and the helper on a level field.
#include "AwardsTracker.h"
#include "LevelObjects/ZombieBig.h"
#include "LevelObjects/ZombieDohl.h"
#include "LevelObjects/ZombieFly.h"
#include "Levels/LevelFixture.h"
#include "LevelObjects/SkyLight.h"
#include "LevelObjects/Ware.h"
#include "LevelObjects/Well.h"
#include "Objects/MaxAnim.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class Fight : public LevelFixture {
protected:
    void SetUp() override
    {
        LevelFixture::SetUp();
        mFs->InsertPath(L"Data\\Models", qelfile::eFileModel);
        for (float& hp : g_DohlHP) hp = 4.0f;
        for (float& s : g_DohlSpeed) s = 20.0f;
        for (SZombieInfo& z : g_ZombieInfo) z = {20.0f, 4.0f, 60.0f, 5.0f};
    }
    CBaseLevel& Running()
    {
        WriteLevel("L.xml", "<Level StartMoney='1000'/>");
        CBaseLevel* level = Enter(L"L.xml", 0);
        EXPECT_NE(level, nullptr);
        RunUntilRunning();
        return *level;
    }
    // Every file of the data set whose name starts with `prefix` in `folder`.
    void CopyGameFiles(const std::string& folder, const std::string& prefix) const
    {
        const auto dir = std::filesystem::path(DUSK_SOURCE_DIR) / "GameData" / folder;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0) CopyGameFile(folder + "/" + name);
        }
    }
};

template <std::size_t N>
int Loaded(CMaxAnim* const (&parts)[N])
{
    return static_cast<int>(std::count_if(std::begin(parts), std::end(parts), [](CMaxAnim* p) { return p != nullptr; }));
}

} // namespace

// Every look's death finds its part models and its thrown keys in the data
// set, and a killed zombie's parts fly out from where it stood, come down to
// its feet and are gone by the time it is removed.
TEST_F(Fight, KilledZombiesFlyApartInTheirParts)
{
    CopyGameFiles("Data/Models", "dhw_pers_zomb_");
    CopyGameFiles("Data/Animation", "dhw_zomb_");
    CBaseLevel& level = Running();

    // Variant -> look: 1..6 give looks 2, 6, 3, 4, 1, 5; look 3 has five
    // parts, look 4 seven (its cap), the others six.
    const int expected[6] = {6, 6, 5, 7, 6, 6};
    for (int variant = 1; variant <= 6; ++variant) {
        CZombieDohl dohl;
        dohl.InitVariant(11, variant);
        EXPECT_EQ(Loaded(dohl.mParts), expected[variant - 1]) << variant;
    }
    CZombieBig big;
    big.Init(11);
    EXPECT_EQ(Loaded(big.mParts), 6);
    CZombieFly fly;
    fly.Init(11);
    EXPECT_EQ(Loaded(fly.mParts), 6);

    auto* z = dynamic_cast<CZombieDohl*>(level.AddZombie(eZombieDohl, 1));
    ASSERT_NE(z, nullptr);
    for (int i = 0; i < 200 && z->mState == eZsAppearing; ++i) Frame();
    z->TakeDamage(100.0f);
    ASSERT_EQ(z->mState, eZsDying);
    CMaxAnim* head = z->mParts[2];
    CMaxAnim* leftHand = z->mParts[1];
    CMaxAnim* rightHand = z->mParts[3];
    ASSERT_TRUE(head && leftHand && rightHand);
    Run(0.1f);
    CMaxAnim::V3 h, l, r;
    head->GetAnimPosition(&h);
    leftHand->GetAnimPosition(&l);
    rightHand->GetAnimPosition(&r);
    EXPECT_GT(h.z, 25.0f);    // the head flies up over the figure
    EXPECT_LT(l.x, -20.0f);   // the arms to either side
    EXPECT_GT(r.x, 20.0f);
    EXPECT_NE(head->GetPlayMode(), CMaxAnim::eStopped);
    Run(0.6f);
    head->GetAnimPosition(&h);
    EXPECT_FLOAT_EQ(h.z, -32.0f); // lying at the feet
    Run(0.7f);
    EXPECT_LT(head->GetKeyAlpha(), 0.5f); // fading out before the zombie goes
}

// --- the protector ------------------------------------------------------------------

namespace {

class Protectors : public Fight {
protected:
    void SetUp() override
    {
        Fight::SetUp();
        for (float& hp : g_DohlHP) hp = 1000.0f;
        for (SZombieInfo& z : g_ZombieInfo) z = {20.0f, 1000.0f, 600.0f, 5.0f};
        g_ProtectorStats = {};
    }
    CCrProtector* Protector(CBaseLevel& level, int equipment)
    {
        level.mProtectorLevel = equipment;
        level.AddCreature(eCrProtector, {0, 100, 0});
        auto* p = dynamic_cast<CCrProtector*>(level.mCreatures.back());
        for (int i = 0; i < 200 && p && p->GetState() != eCsIdle; ++i) Frame();
        EXPECT_EQ(p->GetState(), eCsIdle);
        return p;
    }
    // A zombie of the kind on the field, walking, beside the protector (the
    // flyer where it flies in: it can be fought from the moment it is over
    // the field).
    CZombie* ZombieBeside(CBaseLevel& level, int kind, const CCrProtector& p)
    {
        CZombie* z = level.AddZombie(kind, 1);
        if (kind == eZombieLet) return z;
        for (int i = 0; i < 1500 && z->mState == eZsAppearing; ++i) Frame();
        EXPECT_EQ(z->mState, eZsWalking);
        z->mRoam.mPos = p.mRoam.mPos + CZombie::Vec3{30, 0, 0};
        z->mRoam.mFrom = z->mRoam.mTo = z->mRoam.mPos;
        return z;
    }
};

} // namespace

// Fists and sabre fight common zombies, the helmet also big ones, the
// carbine also flyers; the first hit lands 1.5 s after the protector reached
// its target, then one every 0.5 s, of the damage of the equipment and kind.
TEST_F(Protectors, HitTimingAndDamageByEquipmentAndZombieKind)
{
    const float club = g_ProtectorStats.DamageClub, weak = g_ProtectorStats.DamageWeak;
    const float range = g_ProtectorStats.DamageRange;
    struct SCase { int equipment, kind; float damage; } cases[] = {
        {eEquipBasic, eZombieDohl, club}, {eEquipBasic, eZombieZdorov, 0}, {eEquipBasic, eZombieLet, 0},
        {eEquipClub, eZombieDohl, club},  {eEquipClub, eZombieZdorov, 0},  {eEquipClub, eZombieLet, 0},
        {eEquipHelm, eZombieDohl, weak},  {eEquipHelm, eZombieZdorov, club}, {eEquipHelm, eZombieLet, 0},
        {eEquipRange, eZombieDohl, weak}, {eEquipRange, eZombieZdorov, 0}, {eEquipRange, eZombieLet, range},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "equipment " << c.equipment << " kind " << c.kind);
        CBaseLevel& level = Running();
        CCrProtector* p = Protector(level, c.equipment);
        ASSERT_EQ(p->mEquipment, c.equipment);
        CZombie* z = ZombieBeside(level, c.kind, *p);
        if (c.damage == 0) {
            Run(c.kind == eZombieLet ? 10.0f : 3.0f);
            EXPECT_EQ(z->mAttacker, nullptr);
            EXPECT_EQ(p->mTarget, nullptr);
            EXPECT_FLOAT_EQ(z->mHealth, z->mMaxHealth);
            continue;
        }
        float t = 0.0f, reached = -1.0f;
        std::vector<float> hits, damages;
        for (; t < 20.0f && hits.size() < 3; t += 1.0f / 60.0f) {
            const float before = z->mHealth;
            Frame();
            if (reached < 0.0f && p->mPhase == 2) reached = t;
            if (z->mHealth < before) {
                hits.push_back(t - reached);
                damages.push_back(before - z->mHealth);
            }
        }
        ASSERT_GE(reached, 0.0f);
        EXPECT_EQ(z->mAttacker, p);
        ASSERT_EQ(hits.size(), 3u);
        EXPECT_NEAR(hits[0], 1.5f, 0.02f);
        EXPECT_NEAR(hits[1], 2.0f, 0.02f);
        EXPECT_NEAR(hits[2], 2.5f, 0.02f);
        for (float d : damages) EXPECT_FLOAT_EQ(d, c.damage);
        EXPECT_EQ(p->mShootTarget, c.kind != eZombieDohl);
    }
}

// The helmet keeps its wearer on its feet; the others are thrown aside
// without damage, let their target go and look for one again after the push.
TEST_F(Protectors, KnockDownsThrowTheUnarmouredAsideWithoutDamage)
{
    CBaseLevel& level = Running();
    CCrProtector* helm = Protector(level, eEquipHelm);
    EXPECT_FALSE(helm->KnockDown({50, 0, 0}));
    EXPECT_EQ(helm->GetState(), eCsIdle);
    helm->Remove();
    Frame();
    ASSERT_TRUE(level.mCreatures.empty());

    CCrProtector* p = Protector(level, eEquipBasic);
    CZombie* z = ZombieBeside(level, eZombieDohl, *p);
    for (int i = 0; i < 300 && p->mTarget != z; ++i) Frame();
    ASSERT_EQ(p->mTarget, z);
    EXPECT_TRUE(p->KnockDown({50, 0, 0}));
    EXPECT_EQ(p->GetState(), eCsKnockedDown);
    EXPECT_EQ(p->mTarget, nullptr);
    EXPECT_EQ(z->mAttacker, nullptr);
    EXPECT_FALSE(p->KnockDown({50, 0, 0})); // not twice
    Run(0.6f);
    EXPECT_EQ(p->GetState(), eCsIdle);
    EXPECT_EQ(p->mHealth, 3);
    for (int i = 0; i < 300 && p->mTarget != z; ++i) Frame();
    ASSERT_EQ(p->mTarget, z); // back at it

    // A new equipment drops the fight and shows at once.
    p->SetEquipment(eEquipClub);
    EXPECT_EQ(p->mTarget, nullptr);
    EXPECT_EQ(z->mAttacker, nullptr);
    EXPECT_NE(p->mClubWalk[0], nullptr);
    EXPECT_NE(p->mClubBattle, nullptr);
    EXPECT_EQ(p->mBattleAnim, nullptr);
    EXPECT_EQ(p->mAnimMode, 0);
}

// A helmet that kills a big zombie counts it for its award although the
// killing hit makes the zombie forget the protector (and the protector it).
TEST_F(Protectors, KillingABigZombieCountsForItsAward)
{
    CopyGameFile("Data/Backs/back_trophies.xml");
    CAwardsTracker tracker;
    CBaseLevel& level = Running();
    CCrProtector* p = Protector(level, eEquipHelm);
    CZombie* z = ZombieBeside(level, eZombieZdorov, *p);
    z->mHealth = 5.0f;
    for (int i = 0; i < 600 && z->mState != eZsDying; ++i) Frame();
    ASSERT_EQ(z->mState, eZsDying);
    EXPECT_EQ(p->mTarget, nullptr);
    EXPECT_EQ(p->mPhase, 0);
    EXPECT_EQ(g_AwardCounters[tracker.mCounterIndex[16]], 1);
}

// --- the helper ---------------------------------------------------------------------

TEST(FlightPlan, ValuesAndSlopes)
{
    CSpline1D plan;
    EXPECT_FLOAT_EQ(plan.Evaluate(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(plan.Derivative(0.5f), 0.0f);
    plan.SetSlopeNear(3.0f, 0.0f); // no key: nothing
    ASSERT_TRUE(plan.AddKey(7.0f, 0.0f, true));
    EXPECT_FLOAT_EQ(plan.Evaluate(0.5f), 0.0f); // one key is no plan yet
    EXPECT_FLOAT_EQ(plan.Slope(0), 0.0f);
    ASSERT_TRUE(plan.AddKey(100.0f, 1.0f, true));
    EXPECT_FALSE(plan.AddKey(50.0f, 1.0f, true)); // a key there already
    ASSERT_EQ(plan.KeyCount(), 2);
    plan.mValues[0] = 0.0f;
    plan.ComputeSlopes();
    EXPECT_FLOAT_EQ(plan.Slope(0), 100.0f);
    EXPECT_FLOAT_EQ(plan.Slope(1), 100.0f);
    EXPECT_FLOAT_EQ(plan.Evaluate(0.5f), 50.0f); // a straight line
    plan.SetSlopeNear(0.0f, 0.9f);               // the key at 1 arrives flat
    EXPECT_FLOAT_EQ(plan.Evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(plan.Evaluate(0.5f), 62.5f);
    EXPECT_FLOAT_EQ(plan.Evaluate(1.0f), 100.0f);
    EXPECT_FLOAT_EQ(plan.Derivative(0.0f), 100.0f);
    EXPECT_NEAR(plan.Derivative(1.0f), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(plan.Derivative(0.5f), 125.0f);
    EXPECT_FLOAT_EQ(plan.Evaluate(2.0f), -200.0f); // the last piece goes on beyond its key

    // Three keys: the inner slope of the parabola through them, the ends
    // 0.75 of their own secant less 0.25 of the next.
    plan.Clear();
    plan.AddKey(0.0f, 0.0f, true);
    plan.AddKey(40.0f, 1.0f, true);
    plan.AddKey(30.0f, 0.25f, true); // added out of order: sorted in
    ASSERT_EQ(plan.KeyCount(), 3);
    EXPECT_EQ(plan.mPositions, (std::vector<float>{0.0f, 0.25f, 1.0f}));
    const float m01 = 30.0f / 0.25f, m12 = 10.0f / 0.75f;
    EXPECT_FLOAT_EQ(plan.Slope(1), (0.25f * m12 + 0.75f * m01) / 1.0f);
    EXPECT_FLOAT_EQ(plan.Slope(0), 0.75f * m01 - 0.25f * m12);
    EXPECT_FLOAT_EQ(plan.Slope(2), 0.75f * m12 - 0.25f * m01);
    for (float x : {0.0f, 0.25f, 1.0f}) EXPECT_NEAR(plan.Evaluate(x), x == 0 ? 0 : x == 1 ? 40 : 30, 1e-3f);
    // Equally near keys: the first gets the slope.
    plan.SetSlopeNear(9.0f, 0.125f);
    EXPECT_FLOAT_EQ(plan.Slope(0), 9.0f);
}

namespace {

class Helpers : public Fight {
protected:
    CCrHelper* Helper(CBaseLevel& level, int kind, CCreature::Vec3 at = {0, 100, 0})
    {
        level.SetHelperLevel(kind);
        level.AddCreature(eCrHelper, at);
        auto* h = dynamic_cast<CCrHelper*>(level.mCreatures.back());
        for (int i = 0; i < 200 && h && h->GetState() != eCsIdle; ++i) Frame();
        EXPECT_EQ(h->GetState(), eCsIdle);
        return h;
    }
    CProduct* Lying(CBaseLevel& level, float x, float z)
    {
        CProduct* p = level.CreateProduct(ePrTykva, x, 100, z);
        p->mState = 0; // lying where it was made
        p->SetPosition(x, 100, z);
        return p;
    }
};

} // namespace

TEST_F(Helpers, PlanFlightHopsFromTheGroundRisesAndLands)
{
    CCrHelper h;
    h.mRoam.mPos = {100, 100, 100};
    h.PlanFlight(0.0f); // on the ground: a hop through L half-way
    const float d = std::sqrt(3.0f * 100.0f * 100.0f), l = std::min(0.3f * d, 100.0f);
    EXPECT_FLOAT_EQ(h.mFlightPlan.Evaluate(0.0f), 0.0f);
    EXPECT_NEAR(h.mFlightPlan.Evaluate(0.5f), l, 1e-3f);
    EXPECT_NEAR(h.mFlightPlan.Evaluate(1.0f), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(h.mFlightPlan.Derivative(1.0f), 0.0f);

    h.mRoam.mPos = {0, 100, -49};
    h.PlanFlight(100.0f); // a rise to at most half of d
    const float d2 = std::sqrt(100.0f * 100.0f + 0.0f + 149.0f * 149.0f);
    EXPECT_NEAR(h.mFlightPlan.Evaluate(1.0f), std::min(100.0f, d2 / 2.0f), 1e-3f);

    h.mBodyOffset.z = 80.0f; // in the air: keeps its vertical speed and lands flat
    h.mVerticalSpeed = -30.0f;
    h.PlanFlight(0.0f);
    EXPECT_FLOAT_EQ(h.mFlightPlan.Evaluate(0.0f), 80.0f);
    EXPECT_FLOAT_EQ(h.mFlightPlan.Derivative(0.0f), -30.0f);
    EXPECT_NEAR(h.mFlightPlan.Evaluate(1.0f), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(h.mFlightPlan.Slope(2), 0.0f);
}

// Each kind goes to the nearest product the warehouse can take, holds it on
// the way and picks it up on arrival, which counts for its award; a product
// collected meanwhile lets the helper roam on.
TEST_F(Helpers, FetchTheNearestProductAndPickItUp)
{
    CopyGameFile("Data/Backs/back_trophies.xml");
    CAwardsTracker tracker;
    const float speeds[3] = {g_HelperSpeeds.SpeedChase0, g_HelperSpeeds.SpeedChase1, g_HelperSpeeds.SpeedChase2};
    for (int kind = eHelperBasic; kind <= eHelperRecover; ++kind) {
        SCOPED_TRACE(kind);
        CBaseLevel& level = Running();
        CCrHelper* h = Helper(level, kind);
        ASSERT_NE(h->mAnim, nullptr);
        CProduct* far = Lying(level, -200, -150);
        CProduct* near = Lying(level, h->mRoam.mPos.x + 40, h->mRoam.mPos.z);
        Frame();
        ASSERT_EQ(h->mTargetProduct, near);
        EXPECT_EQ(near->mHolder, h);
        EXPECT_EQ(h->mPhase, 1);
        EXPECT_FLOAT_EQ(h->mRoam.mSpeed, speeds[kind]);
        const int counted = g_AwardCounters[tracker.mCounterIndex[0]];
        const int stored = level.mWare->GetCount(ePrTykva);
        for (int i = 0; i < 300 && h->mPhase == 1; ++i) Frame();
        EXPECT_EQ(h->mPhase, 0);
        EXPECT_EQ(near->mHolder, nullptr);
        EXPECT_EQ(level.mWare->GetCount(ePrTykva), stored + 1);
        EXPECT_EQ(g_AwardCounters[tracker.mCounterIndex[0]], counted + 1);
        if (kind != eHelperBasic) {
            EXPECT_NEAR(h->mBodyOffset.z, 0.0f, 0.5f); // a trip to a product ends on the ground
        }

        // The far one next; collected by a click on the way.
        for (int i = 0; i < 300 && h->mTargetProduct != far; ++i) Frame();
        ASSERT_EQ(h->mTargetProduct, far);
        level.CollectProduct(far);
        EXPECT_EQ(h->mTargetProduct, nullptr);
        Frame();
        EXPECT_EQ(h->mPhase, 0);
        EXPECT_FLOAT_EQ(h->mRoam.mSpeed, g_HelperSpeeds.SpeedIdle);
    }
}

// The recovering helper carries a bottle to a sky light that can take one
// before it fetches anything; a second one does not take the same light.
TEST_F(Helpers, TheRecoveringHelperCarriesABottleToTheSkyLight)
{
    CBaseLevel& level = Running();
    auto* well = new CWellFuel();
    well->mCount = 1;
    level.mFuelWell = well;
    for (CSkyLight* s : level.mSkyLights) { // the night's own lights, off the field too
        std::erase(level.mFieldObjects, static_cast<IFieldRenderable*>(s));
        delete s;
    }
    level.mSkyLights.clear();
    level.mSkyLightTimer = 1000.0f;
    CSkyLight* light = level.AddSkyLight({150, 100, -100});
    ASSERT_NE(light, nullptr);
    light->mStrength = 1.0f; // grown: it takes a bottle
    light->mActive = true;
    Lying(level, 0, 0);
    CCrHelper* h = Helper(level, eHelperRecover);
    if (h->mTargetLight != light)
        for (int i = 0; i < 60 && h->mTargetLight != light; ++i) Frame();
    ASSERT_EQ(h->mTargetLight, light);
    EXPECT_EQ(light->mPendingCarrier, h);
    EXPECT_EQ(h->mTargetProduct, nullptr);
    EXPECT_EQ(h->mPhase, 2);
    EXPECT_FALSE(light->CanTakeBottle());
    EXPECT_EQ(level.FindSkyLightTarget(), nullptr); // what a second one would be offered

    for (int i = 0; i < 600 && h->mPhase == 2; ++i) Frame();
    EXPECT_EQ(h->mPhase, 0);
    EXPECT_EQ(h->mTargetLight, nullptr);
    EXPECT_EQ(light->mPendingCarrier, nullptr);
    EXPECT_EQ(well->mCount, 0); // its one bottle was thrown
    EXPECT_GT(h->mBodyOffset.z, 50.0f); // a trip to a light ends in the air
}

// Neither a helper nor a product that goes away leaves a pointer to itself.
TEST_F(Helpers, NothingPointsAtAHelperOrProductThatIsGone)
{
    CBaseLevel& level = Running();
    CCrHelper* h = Helper(level, eHelperBasic);
    CProduct* p = Lying(level, h->mRoam.mPos.x + 200, h->mRoam.mPos.z);
    Frame();
    ASSERT_EQ(h->mTargetProduct, p);
    level.mProducts.erase(std::find(level.mProducts.begin(), level.mProducts.end(), p));
    level.mFieldObjects.erase(std::find(level.mFieldObjects.begin(), level.mFieldObjects.end(), p));
    delete p;
    EXPECT_EQ(h->mTargetProduct, nullptr);

    auto* light = new CSkyLight();
    CProduct* q = Lying(level, h->mRoam.mPos.x + 200, h->mRoam.mPos.z);
    for (int i = 0; i < 10 && h->mTargetProduct != q; ++i) Frame();
    ASSERT_EQ(h->mTargetProduct, q);
    h->mTargetLight = light;
    light->mPendingCarrier = h;
    h->Remove();
    Frame(); // the level deletes the helper
    EXPECT_EQ(q->mHolder, nullptr);
    EXPECT_FALSE(q->IsBusy());
    EXPECT_EQ(light->mPendingCarrier, nullptr);
    delete light;
}
