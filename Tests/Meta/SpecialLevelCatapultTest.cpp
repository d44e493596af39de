// The catapult's aim, reload and throw, and the final zoom.
#include "Meta/SpecialLevelFixture.h"
#include "Objects/SimpleFrameAnim.h"

// Runs the catapult frame by frame, from aiming and loading to the throw and the countdown that
// follows, and then the room's closing zoom. The fixture publishes one catapult and one room
// through globals, and each frame feeds a cursor position and perhaps a click into the catapult's
// Update. Whether a click throws depends on shared state the tests set by hand: g_ShotAllowed,
// g_FinalZoomProgress and the ammunition of the weapon in g_CatapultWeapon. The zoom is driven
// through the room instead, and its matrix is read back from the objects it reaches.
class Catapult : public SpecialLevelFixture {
protected:
    void SetUp() override
    {
        SpecialLevelFixture::SetUp();
        mRoom = std::make_unique<CMeta_SpecialLevel>(mCore.get());
        mCatapult = std::make_unique<CMeta_SpecialLevel::CCatapult>();
        mCatapult->SetReloadTime(1.0f);
        ASSERT_TRUE(mCatapult->Init());
        g_Catapult = mCatapult.get();
        g_MetaScreen = mRoom.get();
        // Each record has to know its own weapon number, since Use treats weapon 0 differently
        // from the others.
        for (int w = 0; w < 5; ++w) g_WeaponAmmo[w].SetWeapon(w);
    }
    void TearDown() override
    {
        // The global goes first, so that it does not point at a destroyed catapult during the rest
        // of the teardown.
        g_Catapult = nullptr;
        mCatapult.reset();
        mRoom->mShellsInPlay.clear(); // the tests' shells are their own
        SpecialLevelFixture::TearDown();
        mRoom.reset();
    }
    // One frame of the catapult with the cursor at interface x and a click or not.
    void Frame(float dt, float x = 0.0f, bool click = false)
    {
        Input(click, x, -300.0f);
        mCatapult->Update(dt, mCursor.get());
        // Releasing the button after the frame makes the next click a fresh press instead of a
        // held one.
        if (click) Input(false, x, -300.0f);
    }
    std::unique_ptr<CMeta_SpecialLevel> mRoom;
    std::unique_ptr<CMeta_SpecialLevel::CCatapult> mCatapult;
};

TEST_F(Catapult, ReloadTimeHasAFloorAndEverySettingClearsTheCountdown)
{
    struct Case {
        float given, kept;
    } cases[] = {{0.1f, 0.25f}, {0.25f, 0.25f}, {2.0f, 2.0f}};
    for (const Case& c : cases) {
        CMeta_SpecialLevel::CCatapult k;
        ASSERT_TRUE(k.LoadMissile(Shell()));
        k.SetReloadTime(c.given);
        EXPECT_EQ(k.GetReloadLeft(), 0.0f);
        k.Reset();
        // Loading restarts the countdown from the stored time, which makes that time visible: 0.1
        // was raised to 0.25, while 2.0 is kept as given.
        k.LoadMissile(Shell());
        EXPECT_EQ(k.GetReloadLeft(), c.kept) << c.given;
    }
}

TEST_F(Catapult, FollowsTheCursorWithinItsRailAndHoldsTheShellInTheCup)
{
    // The rail runs from -256 to 256, so a cursor at -500 or 500 leaves the aim at the nearer end.
    Frame(0.02f, -500.0f);
    EXPECT_EQ(mCatapult->mAim, -256.0f);
    Frame(0.02f, 500.0f);
    EXPECT_EQ(mCatapult->mAim, 256.0f);
    Frame(0.02f, 40.0f);
    CMissile* shell = Shell();
    ASSERT_TRUE(mCatapult->LoadMissile(shell));
    // The shell is carried along by the catapult's Update, so a frame has to run after loading
    // before its position can be compared.
    Frame(0.02f, 100.0f);
    Vec3 at, cup;
    mCatapult->GetPosition(&at);
    shell->GetPosition(&cup);
    EXPECT_EQ(at.x, 100.0f);
    EXPECT_EQ(cup.x, 100.0f);
    EXPECT_EQ(cup.z, at.z - 27.0f);
}

TEST_F(Catapult, ReloadsOnlyWhileEmptyAndThrowsOnAClick)
{
    g_ShotAllowed = 1;
    CMissile* first = Shell();
    ASSERT_TRUE(mCatapult->LoadMissile(first));
    EXPECT_EQ(mCatapult->GetReloadLeft(), 1.0f);
    Frame(0.5f);
    EXPECT_EQ(mCatapult->GetReloadLeft(), 1.0f) << "no countdown while loaded";
    // A loaded catapult refuses another shell (and still restarts its countdown).
    mCatapult->SetReloadTime(1.0f);
    EXPECT_FALSE(mCatapult->LoadMissile(Shell()));
    EXPECT_EQ(mCatapult->GetReloadLeft(), 1.0f);

    Frame(0.02f, 0.0f, true);
    EXPECT_TRUE(mCatapult->IsEmpty());
    EXPECT_TRUE(first->IsFlying());
    EXPECT_EQ(first->mForce.z, 30000.0f);
    EXPECT_EQ(mCatapult->mShotsFired, 1);
    EXPECT_EQ(Played(L"Vystrel_katapulty"), 1);
    EXPECT_EQ(mCatapult->GetAnim()->GetPlayMode(), CSimpleFrameAnim::ePlay);

    EXPECT_FALSE(mCatapult->LoadMissile(Shell())) << "still reloading";
    Frame(0.5f);
    EXPECT_NEAR(mCatapult->GetReloadLeft(), 0.5f, 1e-5f) << "the throw frame itself counts nothing";
    // Together with the previous frame this makes up the whole second, so the next load is
    // accepted.
    Frame(0.5f);
    EXPECT_TRUE(mCatapult->IsReloaded());
    EXPECT_TRUE(mCatapult->LoadMissile(Shell()));
    EXPECT_EQ(mCatapult->GetReloadLeft(), 1.0f);

    // A swap expires the shell given back.
    CMissile* loaded = mCatapult->GetLoaded();
    CMissile* other = Shell();
    // A swap works on a loaded catapult, where LoadMissile would refuse; the old shell's life
    // drops to 0.
    EXPECT_TRUE(mCatapult->SwapMissile(other));
    EXPECT_EQ(loaded->GetLife(), 0.0f);
    EXPECT_EQ(mCatapult->GetLoaded(), other);
}

TEST_F(Catapult, NoShotWithoutLeaveOrDuringTheZoomAndTheLastLimitedShellFallsBackToThePumpkin)
{
    mCatapult->LoadMissile(Shell());
    Frame(0.02f, 0.0f, true);
    EXPECT_FALSE(mCatapult->IsEmpty()) << "shots are not allowed";
    g_ShotAllowed = 1;
    // Any progress above 0 would do for a running zoom; the shot is refused although g_ShotAllowed
    // is set.
    g_FinalZoomProgress = 0.5f;
    Frame(0.02f, 0.0f, true);
    EXPECT_FALSE(mCatapult->IsEmpty()) << "the final zoom runs";
    g_FinalZoomProgress = 0.0f;

    g_CatapultWeapon = 3;
    // With two shells the first throw leaves one and weapon 3 stays chosen. The second leaves
    // none, so Use returns false; that shot still goes off, but the choice falls back to 0.
    g_WeaponAmmo[3].SetCount(2);
    Frame(0.02f, 0.0f, true);
    EXPECT_EQ(g_WeaponAmmo[3].mCount, 1);
    EXPECT_EQ(g_CatapultWeapon, 3);
    // Outlasts the reload time of 1 s, without which the next load would be refused.
    Frame(1.1f);
    ASSERT_TRUE(mCatapult->LoadMissile(Shell()));
    Frame(0.02f, 0.0f, true);
    EXPECT_EQ(g_WeaponAmmo[3].mCount, 0);
    EXPECT_EQ(g_CatapultWeapon, 0);
}

TEST_F(Catapult, TheFinalZoomScalesTowardItsPointForASecondAndFinishesTheRoundOnce)
{
    CCollider* c = Collider(100.0f, 200.0f, 1.0f);
    CEnemy* e = Walker(0.0f, 0.0f);
    CMissile* s = Shell();
    // The room hands the zoom matrix to the shells in this list, so the shell has to be entered
    // here.
    mRoom->mShellsInPlay.push_back(s);
    auto* back = new CInterfaceBack(mCore.get());
    mRoom->mBackground = back;

    StartFinalZoom(100.0f, 5.0f, 200.0f);
    StartFinalZoom(-300.0f, 0.0f, 0.0f);
    EXPECT_EQ(g_FinalZoomPoint.x, 100.0f) << "one zoom at a time";
    // Progress is about 0.5 here: the scale is 1 + 0.55 * 0.5 = 1.275 in x and z, and the shift is
    // minus half the point, so -50 and -100. Height is neither scaled nor shifted, and the 5 given
    // as the point's y has no effect.
    mRoom->UpdateFinalZoom(0.499f);
    const auto& m = c->mViewMatrix;
    EXPECT_NEAR(m(0, 0), 1.275f, 1e-5f);
    EXPECT_EQ(m(1, 1), 1.0f);
    EXPECT_NEAR(m(2, 2), 1.275f, 1e-5f);
    EXPECT_NEAR(m(3, 0), -50.0f, 1e-4f);
    EXPECT_EQ(m(3, 1), 0.0f);
    EXPECT_NEAR(m(3, 2), -100.0f, 1e-4f);
    const CMeta_SpecialLevel::M4* others[] = {&e->mViewMatrix, &s->mViewMatrix, &mCatapult->mViewMatrix, &back->GetBackMatrix()};
    for (const CMeta_SpecialLevel::M4* other : others)
        for (int i = 0; i < 16; ++i) EXPECT_EQ(other->m[i], m.m[i]);

    // Progress is now at about 1, yet the round is not finished; the following 0.01 s finishes it
    // and holds progress at exactly 1.
    mRoom->UpdateFinalZoom(0.5f);
    EXPECT_EQ(mRoom->mFinishCount, 0);
    mRoom->UpdateFinalZoom(0.01f);
    EXPECT_EQ(g_FinalZoomProgress, 1.0f);
    EXPECT_TRUE(mRoom->IsRoundOver());
    EXPECT_EQ(mRoom->mFinishCount, 1);
    mRoom->UpdateFinalZoom(0.5f);
    EXPECT_EQ(mRoom->mFinishCount, 1);
    EXPECT_NEAR(c->mViewMatrix(0, 0), 1.55f, 1e-5f) << "later frames keep the full zoom";
    EXPECT_NEAR(c->mViewMatrix(3, 2), -200.0f, 1e-4f);
}
