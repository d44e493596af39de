// The catapult game's zombies: their paths, states, timers and deaths.
#include "Meta/SpecialLevelFixture.h"

#include <cmath>
#include <numbers>

// Follows the zombies from digging out through walking, being halted, lured or gassed, to dying
// and being removed. Zombies are made with fixed speeds and health and then updated in small steps
// without a cursor, so times and distances can be worked out by hand. Their effects on the rest of
// the game are read from shared globals: the kill count, the danger glow, and the pools from which
// miss markers and stars move to the active lists. A zombie has to finish digging out before its
// walk can be checked.
class Enemies : public SpecialLevelFixture {
protected:
    void SetUp() override
    {
        SpecialLevelFixture::SetUp();
        // Fixed numbers replace the tuning tables, so the expectations do not hang on the game's
        // settings.
        for (float& s : g_DohlSpeed) s = 200.0f;
        for (float& h : g_DohlHP) h = 5.0f;
        for (SZombieInfo& z : g_ZombieInfo) z = {200.0f, 5.0f, 60.0f, 5.0f};
    }
    // A fresh zombie digging out, in play.
    CEnemy* Digger(int type = 0)
    {
        auto* e = Own(new CEnemy());
        // Variants count from 1 and types from 0; a type 2 zombie therefore speaks with the voice
        // 03.
        e->InitVariant(11, type + 1);
        e->SetType(type);
        e->Respawn();
        g_ActiveEnemies.push_back(e);
        return e;
    }
    // Frames until it has dug itself out (its dig-out animation has ended).
    static void DigOut(CEnemy& e)
    {
        // At most 300 frames, or 5 s. The assertion after it leaves just this helper, so a test
        // goes on even if it fails.
        for (int i = 0; i < 300 && e.mState == 0; ++i) e.DoUpdate(1.0f / 60.0f, nullptr);
        ASSERT_EQ(e.mState, 2);
    }
    template <class E>
    static void Run(E& e, float seconds, float dt = 1.0f / 60.0f)
    {
        for (float t = 0.0f; t < seconds; t += dt) e.DoUpdate(dt, nullptr);
    }
};

TEST_F(Enemies, SettersKeepOnlyValuesInTheirRanges)
{
    CEnemy* e = Digger();
    // Values out of range are dropped, not clamped: the factor, the centre, the radius of 100 and
    // the type all keep what they had.
    e->SetSpeed(0.5f);
    EXPECT_EQ(e->mSpeedFactor, 1.0f);
    e->SetSpeed(1.5f);
    EXPECT_EQ(e->mSpeedFactor, 1.5f);
    e->SetCircleCentre(600.0f, 0.0f, 0.0f);
    e->SetCircleCentre(0.0f, 0.0f, -384.0f);
    EXPECT_EQ(e->mCircleCentre, Vec3{});
    e->SetCircleRadius(400.0f);
    e->SetCircleRadius(0.0f);
    EXPECT_EQ(e->mCircleRadius, 100.0f);
    e->SetType(6);
    EXPECT_EQ(e->mType, 0);
    e->SetHealth(7.0f);
    EXPECT_EQ(e->mHealth, 7.0f);
    EXPECT_EQ(e->mMaxHealth, 7.0f);
}

TEST_F(Enemies, RespawnDigsOutAtARandomPointOfTheAppearRectangle)
{
    ZombieAppearRectLeft = -100.0f;
    ZombieAppearRectRight = 300.0f;
    ZombieAppearRectBottom = 50.0f;
    ZombieAppearRectTop = 250.0f;
    GameSrand(11);
    // The same seed is set again before Respawn, so it draws these two numbers. The first one
    // places z and the second x: x is -100 + 400 * r2.
    const float r1 = RandomFloat();
    const float r2 = RandomFloat();
    GameSrand(11);
    CEnemy* e = Digger();
    GameSrand(11);
    // Raised by hand to show that Respawn clears them, since a pooled zombie would otherwise carry
    // its last life's flags into the next.
    e->mGotThrough = e->mGassed = e->mSilent = true;
    e->mRemoved = true;
    e->Respawn();
    EXPECT_NEAR(e->mRoam.mPos.x, -100.0f + 400.0f * r2, 1e-3f);
    EXPECT_NEAR(e->mRoam.mPos.z, 50.0f + 200.0f * r1, 1e-3f);
    EXPECT_EQ(e->mRoam.mPos.y, 120.0f);
    EXPECT_EQ(e->mState, 0);
    EXPECT_FALSE(e->mRemoved || e->mGotThrough || e->mGassed || e->mSilent);
    // The rectangle is global, so it is set back for whoever uses it next.
    ZombieAppearRectLeft = -200.0f;
    ZombieAppearRectRight = 200.0f;
    ZombieAppearRectBottom = 100.0f;
    ZombieAppearRectTop = 200.0f;
}

TEST_F(Enemies, TheCircleHasEightPointsAndTheWeaveThirtyTwoGoingTowardTheNearEdge)
{
    CEnemy* e = Digger();
    e->SetCircleCentre(20.0f, 0.0f, -100.0f);
    e->SetCircleRadius(120.0f);
    e->BuildCirclePath();
    const float pi = std::numbers::pi_v<float>;
    // The ring starts at an eighth of pi, not at 0. Neighbours lie 2 * 120 * sin(pi / 8), about
    // 91.8 units apart, and the modulo also checks the gap between the last point and the first.
    EXPECT_NEAR(e->mCirclePoints[0].x, 20.0f + 120.0f * std::cos(pi / 8.0f), 1e-3f);
    EXPECT_NEAR(e->mCirclePoints[0].z, -100.0f + 120.0f * std::sin(pi / 8.0f), 1e-3f);
    for (int i = 0; i < 8; ++i) {
        const Vec3 d = e->mCirclePoints[i] - Vec3{20.0f, 0.0f, -100.0f};
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.z * d.z), 120.0f, 1e-3f);
        const Vec3 step = e->mCirclePoints[(i + 1) % 8] - e->mCirclePoints[i];
        EXPECT_NEAR(std::sqrt(step.x * step.x + step.z * step.z), 2.0f * 120.0f * std::sin(pi / 8.0f), 1e-2f);
    }
    e->BuildSinePath({0.0f, 120.0f, 150.0f});
    for (int i = 0; i < 32; ++i) {
        EXPECT_NEAR(e->mWeavePoints[i].x, 300.0f * std::cos(static_cast<float>(i) * 0.5890486f), 1e-3f);
        // Each point is 25 units nearer the edge, so the last one lies at 150 - 775 = -625, just
        // short of -650.
        EXPECT_NEAR(e->mWeavePoints[i].z, 150.0f - 25.0f * static_cast<float>(i), 1e-3f);
    }
}

TEST_F(Enemies, CirclersStayOnTheirCircleWhileStraightAndWeavingWalkersGetThrough)
{
    auto* miss = Own(new CMeta_SpecialLevel::CZombieMissEffect(nullptr, nullptr, nullptr));
    // One marker for two zombies that get through: the second finds the pool empty, so the sound
    // plays twice but a single marker becomes active.
    g_MissEffectPool = {miss};
    CEnemy* circler = Digger();
    circler->SetCirclePath();
    CEnemy* weaver = Digger();
    weaver->SetSinePath();
    CEnemy* straight = Digger();
    float lowest = 1000.0f;
    for (int i = 0; i < 60 * 40; ++i) {
        for (CEnemy* e : {circler, weaver, straight}) e->DoUpdate(1.0f / 60.0f, nullptr);
        lowest = std::min(lowest, circler->mRoam.mPos.z);
    }
    EXPECT_FALSE(circler->HasGotThrough());
    EXPECT_GE(lowest, -180.0f - 1.0f) << "centre z 0, radius at most 180";
    EXPECT_TRUE(straight->HasGotThrough());
    EXPECT_TRUE(weaver->HasGotThrough());
    EXPECT_GT(weaver->mWeaveIndex, 20);
    EXPECT_EQ(Played(L"Zombi_probralsya"), 2);
    EXPECT_EQ(g_DangerGlow, 1.0f);
    ASSERT_EQ(g_ActiveMissEffects.size(), 1u);
    EXPECT_TRUE(g_MissEffectPool.empty());
    EXPECT_EQ(miss->mStart.y, 200.0f);
    EXPECT_EQ(miss->mStart.z, -375.0f);
}

TEST_F(Enemies, ALuredZombieWaitsAtThePumpkinThenWalksStraightWhateverItsPath)
{
    CEnemy* e = Digger();
    e->SetCirclePath();
    DigOut(*e);
    e->LureTo(50.0f, 999.0f, 0.0f, 2.0f);
    EXPECT_TRUE(e->IsLured());
    Run(*e, 1.9f);
    EXPECT_NEAR(e->mRoam.mPos.x, 50.0f, 1e-3f);
    EXPECT_NEAR(e->mRoam.mPos.z, 0.0f, 1e-3f);
    EXPECT_EQ(e->mRoam.mPos.y, 120.0f) << "the lure's height is not used";
    Run(*e, 0.2f);
    EXPECT_FALSE(e->IsLured());
    // The new path leads straight down from where the zombie stands to the near edge, and the
    // circle chosen earlier is not taken up again.
    EXPECT_EQ(e->mRoam.mTo.z, -650.0f);
    EXPECT_EQ(e->mRoam.mTo.x, e->mRoam.mFrom.x);
}

TEST_F(Enemies, HaltsGasAndDeathRunOnTheirTimers)
{
    CEnemy* e = Digger(2);
    DigOut(*e);
    e->Halt(1.0f);
    EXPECT_EQ(Played(L"Voice_zomb_03_Par_1"), 1);
    const Vec3 at = e->mRoam.mPos;
    Run(*e, 0.5f);
    // Half of the first halt is left, and the 5 s neither replace nor extend it.
    e->Halt(5.0f);
    EXPECT_EQ(Played(L"Voice_zomb_03_Par_1"), 1) << "a halt running ignores another";
    EXPECT_NEAR(e->mHaltTime, 0.5f, 0.02f);
    EXPECT_EQ(e->mRoam.mPos, at) << "halted";
    Run(*e, 0.6f);
    EXPECT_LT(e->mRoam.mPos.z, at.z);

    // A gassed walker dies when its incubation ends and counts one kill; no star pool, no star.
    e->StartGas(1.0f);
    // Like the halt, gas already working is not restarted, so the 1 s stays.
    e->StartGas(9.0f);
    EXPECT_EQ(e->mGasTime, 1.0f);
    Run(*e, 0.95f);
    EXPECT_FALSE(e->IsDying());
    // Small steps from 0.95 s on catch the death close to the full second.
    for (int i = 0; i < 10 && !e->IsDying(); ++i) e->DoUpdate(0.01f, nullptr);
    EXPECT_TRUE(e->IsDying());
    EXPECT_EQ(g_KilledCount, 1);
    EXPECT_TRUE(g_FallingItems.empty());
    EXPECT_EQ(Played(L"Zombie_dies"), 1);
    // 14 * 0.1 = 1.4 s, still short of the 1.5; the 0.11 after it goes past.
    for (int i = 0; i < 14; ++i) e->DoUpdate(0.1f, nullptr);
    EXPECT_FALSE(e->IsRemoved());
    e->DoUpdate(0.11f, nullptr);
    EXPECT_TRUE(e->IsRemoved()) << "1.5 s after its death";
    EXPECT_EQ(g_KilledCount, 1);
}

TEST_F(Enemies, ADyingZombieThrowsAStarTowardTheMiddle)
{
    auto* left = Own(new CMeta_SpecialLevel::CDropStar(nullptr, nullptr, 0, 0, 0));
    auto* right = Own(new CMeta_SpecialLevel::CDropStar(nullptr, nullptr, 0, 0, 0));
    g_DropStarPool = {left, right};
    CEnemy* a = Walker(-100.0f, 0.0f, 4);
    CEnemy* b = Walker(100.0f, 0.0f, 4);
    a->TakeDamage(100.0f);
    b->TakeDamage(100.0f);
    ASSERT_EQ(g_FallingItems.size(), 2u);
    // The star flies away from the zombie's own side, so the one from x -100 gets a positive
    // speed. The first star in the pool goes to the first death.
    EXPECT_GE(left->mVelocity.x, 80.0f);
    EXPECT_LE(left->mVelocity.x, 160.0f);
    EXPECT_LE(right->mVelocity.x, -80.0f);
    EXPECT_GE(right->mVelocity.x, -160.0f);
    EXPECT_EQ(left->mVelocity.z, 650.0f);
    EXPECT_EQ(left->mPosition.x, -100.0f);
    EXPECT_EQ(g_KilledCount, 0) << "the one who hurts counts";
    // The number of the cry is drawn at random, so all nine are added up: two hits, two cries.
    int voices = 0;
    for (int n = 1; n <= 9; ++n) voices += Played((L"Voice_zomb_01_Udar_" + std::to_wstring(n)).c_str());
    EXPECT_EQ(voices, 2);
}

TEST_F(Enemies, TheBigZombiesSpeedFactorCountsTwice)
{
    auto walked = [&](float speed) {
        CEnemy2* big = BigWalker(0.0f, 100.0f);
        big->SetSpeed(speed);
        big->mRoam.MoveTo(0.0f, 120.0f, 100.0f, 0.0f, 120.0f, -650.0f);
        big->DoUpdate(0.1f, nullptr);
        return 100.0f - big->mRoam.mPos.z;
    };
    // The factor speeds up both the zombie's clock and its walk, so 2 gives 2 * 2 = 4 times the
    // distance in the same frame.
    EXPECT_NEAR(walked(2.0f), 4.0f * walked(1.0f), 1e-2f);
    CEnemy2* big = BigWalker(0.0f, 100.0f);
    big->SetSpeed(2.0f);
    big->Halt(1.0f);
    EXPECT_EQ(Played(L"Voice_zomb_07_Par_1"), 1);
    big->DoUpdate(0.25f, nullptr);
    // The timers run on that faster clock too: 0.25 s at factor 2 takes 0.5 off the halt, and
    // likewise off the lure below.
    EXPECT_NEAR(big->mHaltTime, 0.5f, 1e-5f);
    big->LureTo(0.0f, 0.0f, 0.0f, 1.0f);
    big->DoUpdate(0.25f, nullptr);
    EXPECT_NEAR(big->mLureTime, 0.5f, 1e-5f);
}
