// The shells: their flight, their hits and what each kind does on the ground.
#include "AwardsTracker.h"
#include "qelcore/RenderSystem.h"
#include "Meta/SpecialLevelFixture.h"

namespace {
using CGarlic = CMeta_SpecialLevel::CMissileGarlicJuice;
using CBlack = CMeta_SpecialLevel::CMissileBlackPumpkin;
using CRed = CMeta_SpecialLevel::CMissileRedPumpkin;
using CGas = CMeta_SpecialLevel::CMissileGas;
} // namespace

class Missiles : public SpecialLevelFixture {
protected:
    // Frames of 1/60 s until the shell is finished or the time is up; the seconds it ran.
    static float RunShell(CMissile& s, float seconds)
    {
        float t = 0.0f;
        for (; t < seconds; t += 1.0f / 60.0f)
            if (!s.Update(1.0f / 60.0f)) break;
        return t;
    }
    // A shell of the kind lying where it landed at (x, z).
    template <class T>
    T* Landed(float x, float z)
    {
        T* s = Shell<T>();
        s->Launch(x, 0.0f, z, 0.0f, 0.0f, 0.0f);
        s->Explode();
        return s;
    }
};

TEST_F(Missiles, AThrowThatHitsNothingRestsAbout638UnitsAheadAndEndsAfterThreeSeconds)
{
    CMissile* s = Shell();
    s->Launch(0.0f, 0.0f, -600.0f, 0.0f, 0.0f, 30000.0f);
    RunShell(*s, 2.0f);
    EXPECT_NEAR(s->mPosition.z + 600.0f, 637.1f, 0.5f);
    const float ran = RunShell(*s, 2.0f);
    EXPECT_NEAR(s->mPosition.z + 600.0f, 637.7f, 0.5f);
    EXPECT_NEAR(2.0f + ran, 3.0f, 0.02f);
    EXPECT_FALSE(s->HasLanded());

    // Its effect keeps a finished shell until the effect has ended.
    CMissile* e = Shell();
    e->SetEffect(Effect());
    e->Launch(0.0f, 0.0f, -600.0f, 0.0f, 0.0f, 30000.0f);
    RunShell(*e, 2.9f);
    e->mEffect->Start(1);
    EXPECT_GT(2.9f + RunShell(*e, 5.0f), 3.05f);

    // Thrown off the far edge: finished at once.
    CMissile* far = Shell();
    far->Launch(0.0f, 0.0f, 451.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(far->Update(0.01f));
    // In the cup it stays in use.
    CMissile* cup = Shell();
    EXPECT_GT(RunShell(*cup, 5.0f), 4.9f);
    EXPECT_EQ(cup->GetLife(), 3.0f);
}

TEST_F(Missiles, APlainShellHitsOneZombieOfEachListPerStepAndCountsEveryHit)
{
    // Zombies are hit at their position moved 50 along z, inside the shell's 40 x 40 box.
    CEnemy* first = Walker(0.0f, -50.0f);
    CEnemy* second = Walker(5.0f, -50.0f);
    CEnemy* outside = Walker(30.0f, -50.0f);
    CMissile* s = Shell();
    s->Launch(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    s->Update(0.02f);
    EXPECT_EQ(first->mHealth, first->mMaxHealth - 1.0f);
    EXPECT_EQ(second->mHealth, second->mMaxHealth) << "the shell burst on the first";
    EXPECT_EQ(outside->mHealth, outside->mMaxHealth);
    EXPECT_EQ(g_KilledCount, 1) << "a hit counts a kill whether or not the zombie dies";
    EXPECT_TRUE(s->HasLanded());
    EXPECT_EQ(Played(L"Popadanie_tykvoi_po_zombi"), 1);
    EXPECT_FALSE(s->Update(0.02f));

    // A dying zombie is no target.
    first->mState = 3;
    CMissile* next = Shell();
    next->Launch(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    next->Update(0.02f);
    EXPECT_EQ(second->mHealth, second->mMaxHealth - 1.0f);
}

TEST_F(Missiles, EachKindReachesAsFarAsItsRangeOnGround)
{
    // Offsets of the zombie's reference point (position + 50 along z) from the shell.
    enum Kind { Black, Red, Garlic, Gas };
    struct Case {
        Kind kind;
        float dx, dz;
        bool reached;
    } cases[] = {
        {Black, 299.0f, 0.0f, true},   {Black, 301.0f, 0.0f, false},  {Black, 0.0f, -299.0f, true},
        {Red, 0.0f, 349.0f, true},     {Red, 0.0f, 351.0f, false},    {Red, -349.0f, 0.0f, true},
        {Garlic, 349.0f, 0.0f, true},  {Garlic, 351.0f, 0.0f, false}, {Garlic, 0.0f, 116.0f, true},
        {Garlic, 0.0f, -117.0f, false}, {Gas, -349.0f, 0.0f, true},   {Gas, 0.0f, 116.0f, true},
        {Gas, 0.0f, 118.0f, false},
    };
    for (const Case& c : cases) {
        g_ActiveEnemies.clear();
        CEnemy* e = Walker(100.0f + c.dx, 200.0f + c.dz - 50.0f);
        switch (c.kind) {
        case Black: Landed<CBlack>(100.0f, 200.0f); break;
        case Red: Landed<CRed>(100.0f, 200.0f)->Update(0.1f); break;
        case Garlic: Landed<CGarlic>(100.0f, 200.0f)->Update(0.1f); break;
        case Gas: Landed<CGas>(100.0f, 200.0f)->Update(0.1f); break;
        }
        const bool reached = c.kind == Black ? e->IsDying()
                           : c.kind == Red   ? e->IsLured()
                           : c.kind == Gas   ? e->IsGassed()
                                             : e->mHaltTime > 0.0f && e->mHealth < e->mMaxHealth;
        EXPECT_EQ(reached, c.reached) << "kind " << c.kind << " at " << c.dx << ", " << c.dz;
    }
}

TEST_F(Missiles, ABlackPumpkinKillsEveryZombieAroundSilentlyWithOneDeathSound)
{
    CAwardsTracker awards;
    g_AwardCounters[0] = 0;
    for (int i = 0; i < 4; ++i) Walker(-100.0f + 50.0f * static_cast<float>(i), -50.0f);
    CEnemy2* big = BigWalker(0.0f, 50.0f);
    Walker(0.0f, 400.0f); // out of range
    Landed<CBlack>(0.0f, 0.0f);
    EXPECT_EQ(g_KilledCount, 5);
    EXPECT_EQ(g_AwardCounters[0], 5);
    EXPECT_TRUE(big->IsDying());
    EXPECT_TRUE(big->mSilent);
    EXPECT_FALSE(g_ActiveEnemies.back()->IsDying());
    EXPECT_EQ(Played(L"Zombie_dies"), 1);
    EXPECT_EQ(Played(L"Popadanie_tykvo_bomboi"), 1);
    EXPECT_EQ(Played(L"Voice_zomb_02_Udar_1") + Played(L"Voice_zomb_02_Udar_2") + Played(L"Voice_zomb_02_Udar_3") +
                  Played(L"Voice_zomb_02_Udar_4"),
              0);
    g_AwardCounters[0] = 0;
}

TEST_F(Missiles, GroundShellsLastTheirStayTimeAndWorkOnlyOnWhomTheyMay)
{
    // A lured zombie ignores a second red pumpkin.
    CEnemy* lured = Walker(0.0f, -50.0f);
    CRed* red = Landed<CRed>(0.0f, 0.0f);
    EXPECT_EQ(Played(L"Popadanie_krasnoi_tykvoi"), 1);
    red->Update(0.1f);
    ASSERT_TRUE(lured->IsLured());
    const Vec3 first = lured->mRoam.mTo;
    Landed<CRed>(60.0f, 10.0f)->Update(0.1f);
    EXPECT_EQ(lured->mRoam.mTo, first);
    EXPECT_NEAR(lured->mLureTime, 10.0f - 0.1f, 1e-4f);
    EXPECT_NEAR(RunShell(*red, 20.0f), 9.9f, 0.05f) << "a red pumpkin lies MissileRedPumpkinStayOnGroundTime";

    // A zombie still digging out is not hurt by garlic juice but can be gassed.
    g_ActiveEnemies.clear();
    CEnemy* digging = Walker(0.0f, -50.0f);
    digging->mState = 0;
    CGarlic* garlic = Landed<CGarlic>(0.0f, 0.0f);
    garlic->Update(0.5f);
    EXPECT_EQ(digging->mHealth, digging->mMaxHealth);
    CGas* gas = Landed<CGas>(0.0f, 0.0f);
    gas->Update(0.5f);
    EXPECT_TRUE(digging->IsGassed());
    EXPECT_NEAR(digging->mGasTime, 2.0f, 1e-5f);
    EXPECT_NEAR(RunShell(*gas, 30.0f), 19.5f, 0.05f) << "the gas cloud lasts MissileGasStayOnGroundTime";

    // Garlic juice hurts a walking zombie at its rate and counts it when it dies.
    digging->mState = 2;
    digging->SetHealth(1.0f);
    RunShell(*garlic, 0.6f);
    EXPECT_NEAR(digging->mHaltTime, 15.0f - 0.5f - 1.0f / 60.0f, 0.05f);
    EXPECT_TRUE(digging->IsDying());
    EXPECT_EQ(g_KilledCount, 1);
    EXPECT_EQ(Played(L"Voice_zomb_02_Par_1"), 1);
}

TEST_F(Missiles, OnlyTheFinalShotDestroysTheLastDrumMachineAndItClearsTheField)
{
    // Two standing: every hit counts.
    CCollider* a = Collider(0.0f, -25.0f, 2.0f);
    CCollider* b = Collider(300.0f, -25.0f, 1.0f);
    CMissile* s = Shell();
    s->Launch(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(s->IsFinalShot());
    s->Update(0.02f);
    EXPECT_EQ(a->GetHealth(), 1.0f);
    EXPECT_TRUE(s->HasLanded());
    // Thrown at the first while two stand: no final shot, even when the other goes meanwhile.
    CMissile* miss = Shell();
    miss->Launch(0.0f, 0.0f, -100.0f, 0.0f, 0.0f, 10000.0f);
    EXPECT_FALSE(miss->IsFinalShot());
    CMissile* s2 = Shell();
    s2->Launch(300.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(s2->IsFinalShot()) << "two are standing";
    s2->Update(0.02f);
    EXPECT_TRUE(b->IsDestroyed());
    EXPECT_EQ(Played(L"Vzryv_barabano-mashiny"), 1);
    // The last one at health 1: the shell that is not the final shot bursts on it without harm.
    for (int i = 0; i < 50 && !miss->HasLanded(); ++i) miss->Update(0.02f);
    EXPECT_TRUE(miss->HasLanded());
    EXPECT_EQ(a->GetHealth(), 1.0f);
    EXPECT_FALSE(a->IsDestroyed());
    EXPECT_EQ(g_FinalZoomProgress, 0.0f);

    // The final shot: the zoom starts, the music stops, the machine goes and so does every zombie.
    CEnemy* walking = Walker(300.0f, 0.0f);
    CEnemy* dying = Walker(-300.0f, 0.0f);
    auto* star = Own(new CMeta_SpecialLevel::CDropStar(nullptr, nullptr, 0, 0, 0));
    auto* star2 = Own(new CMeta_SpecialLevel::CDropStar(nullptr, nullptr, 0, 0, 0));
    g_DropStarPool = {star};
    dying->TakeDamage(1000.0f);
    ASSERT_TRUE(dying->IsDying());
    dying->DoUpdate(0.3f, nullptr);
    const float deathTimer = dying->mLeapProgress;
    g_DropStarPool = {star2};
    g_FallingItems.clear();
    CMissile* last = Shell();
    last->Launch(10.0f, 0.0f, -100.0f, 0.0f, 0.0f, 10000.0f);
    EXPECT_TRUE(last->IsFinalShot());
    EXPECT_EQ(g_FinalZoomProgress, 0.001f);
    EXPECT_EQ(g_FinalZoomPoint.x, 0.0f);
    EXPECT_EQ(g_FinalZoomPoint.z, -25.0f);
    for (const wchar_t* music : {L"Music_Level1", L"Music_Level2", L"AS_Ogorod", L"Barabano-mashina"}) {
        const auto& j = g_SoundSystem->Journal();
        EXPECT_TRUE(std::any_of(j.begin(), j.end(), [&](const qelgame::SSoundJournalEntry& e) {
            return e.action == qelgame::SSoundJournalEntry::Stop && e.name == music;
        })) << music;
    }
    for (int i = 0; i < 50 && !last->HasLanded(); ++i) last->Update(0.02f);
    EXPECT_TRUE(a->IsDestroyed());
    EXPECT_TRUE(walking->IsDying());
    EXPECT_EQ(g_FallingItems.size(), 1u) << "the walking zombie's star, none for the one already dying";
    EXPECT_EQ(dying->mLeapProgress, deathTimer) << "its death is not started again";
}

TEST_F(Missiles, ShellsDrawUnderTheViewMatrixAndFallingPacksWithout)
{
    qelcore::CRenderSystem& render = *g_RenderSystem;
    CMissile* s = Shell();
    s->SetPosition(100.0f, 0.0f, 200.0f);
    s->SetMatrix(FinalZoomMatrix(1.0f, {20.0f, 0.0f, 40.0f}));
    qelgame::CStaticObject3D box(mCore.get());
    ASSERT_GT(box.LoadModel(L"Data\\Models\\test_sp.qelm", L"shell", 11), 0);
    CMeta_SpecialLevel::CDropDownItem pack(&box, nullptr, 100.0f, 0.0f, 200.0f);
    pack.SetMatrix(s->mViewMatrix);
    pack.mLife = 0.25f; // its last second: it fades out
    render.Begin();
    s->Render();
    pack.Render();
    const auto journal = render.FrameJournal();
    render.End();
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_NEAR(journal[0].position.x, 155.0f - 20.0f, 1e-3f);
    EXPECT_NEAR(journal[0].position.z, 310.0f - 40.0f, 1e-3f);
    EXPECT_EQ(journal[1].position, (Vec3{100.0f, 0.0f, 200.0f}));
    EXPECT_NEAR(journal[1].alpha, 0.25f, 1e-5f);
    EXPECT_EQ(box.GetAlpha(), 1.0f);
    EXPECT_EQ(mShellModel->GetWorldMatrix3D().m[0], 1.0f) << "the shared model gets its own matrix back";
}
