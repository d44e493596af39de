// Zombie deaths in parts, the protector and the helper on a level field.
#include "AwardsTracker.h"
#include "LevelObjects/ZombieBig.h"
#include "LevelObjects/ZombieDohl.h"
#include "LevelObjects/ZombieFly.h"
#include "Levels/LevelFixture.h"
#include "Objects/MaxAnim.h"

#include <algorithm>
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
        {ePrBasic, eZombieDohl, club}, {ePrBasic, eZombieZdorov, 0}, {ePrBasic, eZombieLet, 0},
        {ePrClub, eZombieDohl, club},  {ePrClub, eZombieZdorov, 0},  {ePrClub, eZombieLet, 0},
        {ePrHelm, eZombieDohl, weak},  {ePrHelm, eZombieZdorov, club}, {ePrHelm, eZombieLet, 0},
        {ePrRange, eZombieDohl, weak}, {ePrRange, eZombieZdorov, 0}, {ePrRange, eZombieLet, range},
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
    CCrProtector* helm = Protector(level, ePrHelm);
    EXPECT_FALSE(helm->KnockDown({50, 0, 0}));
    EXPECT_EQ(helm->GetState(), eCsIdle);
    helm->Remove();
    Frame();
    ASSERT_TRUE(level.mCreatures.empty());

    CCrProtector* p = Protector(level, ePrBasic);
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
    p->SetEquipment(ePrClub);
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
    CCrProtector* p = Protector(level, ePrHelm);
    CZombie* z = ZombieBeside(level, eZombieZdorov, *p);
    z->mHealth = 5.0f;
    for (int i = 0; i < 600 && z->mState != eZsDying; ++i) Frame();
    ASSERT_EQ(z->mState, eZsDying);
    EXPECT_EQ(p->mTarget, nullptr);
    EXPECT_EQ(p->mPhase, 0);
    EXPECT_EQ(g_AwardCounters[tracker.mCounterIndex[16]], 1);
}
