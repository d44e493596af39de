// The balcony shooting game: the tuning file, aiming and the shot cooldown,
// target spawning by size class, the single hit test of a shell and how a
// shell ends with and without its splash.
#include "GameRandom.h"
#include "Meta/HubFixture.h"
#include "Meta/Meta_Balcony.h"
#include "Support/TempDir.h"
#include "Utils.h"
#include "qelfile/QelFile.h"
#include "qelgame/MouseCursor.h"
#include "sparvex/ParticleEffect.h"

#include <filesystem>
#include <fstream>
#include <memory>

namespace {
using A = qelgame::SSoundJournalEntry;
using V3 = qelmath::Vec3<float>;
}

// The launch velocity solves p = s + v * t + a * t * t / 2 for v. With the default tuning the
// shell starts at z = -150 with an acceleration of -50 and flies 1.5 s, so v.z is (350 + 56.25) /
// 1.5, about 270.8. The test then flies a shell with this velocity to see that it arrives.
TEST(BalconyAim, TheLaunchBringsTheShellToTheCursorsPointAtTheTargetsDistanceInTimeToTheBirds)
{
    ResetBalconyTuning();
    const V3 s(0.0f, 0.0f, MissileStartPZ), a(MissileStartAX, MissileStartAY, MissileStartAZ);
    const V3 p(100.0f, DistanceToTheBirds, 200.0f);
    const V3 v = BalconyLaunchVelocity(s, p, a, TimeToTheBirds);
    EXPECT_NEAR(v.x, 100.0f / 1.5f, 1e-3f);
    EXPECT_NEAR(v.y, 5000.0f / 1.5f, 1e-2f);
    EXPECT_NEAR(v.z, (350.0f + 0.5f * 50.0f * 2.25f) / 1.5f, 1e-3f);

    CMeta_Balcony::CMissile shell(nullptr);
    shell.SetStartPosition(s.x, s.y, s.z);
    shell.SetVelocity(v.x, v.y, v.z);
    shell.SetAcceleration(a.x, a.y, a.z);
    EXPECT_NEAR(shell.GetScale().x, 1.0f, 1e-6f);
    // The scale is worked out in Update, not in the setters, so it is still 1 until the first
    // call, even one of zero length.
    shell.Update(0.0f);
    EXPECT_NEAR(shell.GetScale().x, std::exp(0.5f * 3.5f), 1e-3f); // about 5.75 at launch
    EXPECT_EQ(shell.GetAlpha(), 0.0f);
    for (int i = 0; i < 14; ++i) shell.Update(0.1f);
    EXPECT_FALSE(shell.IsFinished());
    shell.Update(0.1f);
    // mS is the start and mD the way covered, so their sum is the true position. The drawn
    // position differs: its y is 200 while the true y is near 5000.
    EXPECT_NEAR(shell.mS.x + shell.mD.x, p.x, 0.05f);
    EXPECT_NEAR(shell.mS.y + shell.mD.y, p.y, 0.5f);
    EXPECT_NEAR(shell.mS.z + shell.mD.z, p.z, 0.05f);
    EXPECT_EQ(shell.GetPosition3D().y, 200.0f); // drawn in the targets' plane
    EXPECT_NEAR(shell.GetScale().x, std::exp((0.5f - 1.0f) * 3.5f), 1e-3f);
    EXPECT_TRUE(shell.IsPastEdge());
    shell.Update(0.01f); // no target near: it flies on past the far edge and ends
    EXPECT_TRUE(shell.IsFinished());

    EnableMissileScale = 0; // shells then keep their scale and alpha
    CMeta_Balcony::CMissile plain(nullptr);
    plain.SetVelocity(0.0f, 1000.0f, 0.0f);
    plain.Update(0.5f);
    EXPECT_EQ(plain.GetScale().x, 1.0f);
    EXPECT_EQ(plain.GetAlpha(), 1.0f);
    ResetBalconyTuning();
}

// The hub on a copy of the data set, so a test can write the tuning file.
class Balcony : public HubFixture {
protected:
    void SetUp() override
    {
        // The data is copied before any room can read it, and mFs is installed after
        // HubFixture::SetUp so that the copy is the current file system from then on.
        ResetBalconyTuning();
        std::filesystem::copy(GameDataFolder(), mData.Path(), std::filesystem::copy_options::recursive);
        HubFixture::SetUp();
        mFs = std::make_unique<qelfile::CFileSystem>(mData.WPath());
        mFs->InsertPath(L"Data\\Models", qelfile::eFileModel);
        mFs->InsertPath(L"Data\\Textures", qelfile::eFileTexture);
        qelfile::SetFileSystem(mFs.get());
    }
    void TearDown() override
    {
        if (mLogic) Hub().Release();
        ResetBalconyTuning();
        HubFixture::TearDown();
    }
    // Has to run before Room(), since the tuning is read when the room is entered. The temporary
    // stream closes at the end of the statement, so the text is written out on return.
    void WriteTuning(const std::string& text)
    {
        std::ofstream(mData.Path() / "Data/Levels/BalconyLevels/Level_01.xml") << text;
    }
    CMeta_Balcony& Room() { return dynamic_cast<CMeta_Balcony&>(Enter(5)); }
    // A flying target at (x, z) of the size class's scale.
    CMeta_Balcony::CFlyTarget* Fly(float x, float z, float scale)
    {
        // The zero-length update takes the target out of eZsAppearing, and only then is it placed.
        // mHeightOffset.z is subtracted because the target's effective height includes it, so the
        // hit test finds the target at z itself.
        auto* t = new CMeta_Balcony::CFlyTarget();
        t->Init(11);
        t->DoUpdate(0.0f, nullptr);
        t->mRoam.mPos = V3(x, 200.0f, z - t->mHeightOffset.z);
        t->SetScale(scale);
        g_BalconyTargets.push_back(t);
        return t;
    }
    // A shell that reaches the targets' distance at (x, z) in 1.5 s.
    // No targets but the test's own.
    void NoTargets()
    {
        for (auto* list : {&g_BalconyTargets, &g_BalconyIdleTargets}) {
            for (auto* t : *list) delete t;
            list->clear();
        }
    }
    // No acceleration is set, so the shell flies straight and a single Update(1.5f) puts it at the
    // targets' distance with x and z unchanged. mShells owns it; it is not in g_BalconyShells, so
    // the room neither updates nor reuses it.
    CMeta_Balcony::CMissile* Shoot(float x, float z, bool splash)
    {
        auto* shell = new CMeta_Balcony::CMissile(mCore.get());
        if (splash) shell->SetEffect(CreateParticleEffect(L"Data\\Particles\\dhw_spl_tykva_01", 11));
        shell->SetStartPosition(x, 0.0f, z);
        shell->SetVelocity(0.0f, DistanceToTheBirds / 1.5f, 0.0f);
        mShells.emplace_back(shell);
        return shell;
    }

    CTempDir mData;
    std::vector<std::unique_ptr<CMeta_Balcony::CMissile>> mShells;
};

TEST_F(Balcony, TheTuningFileIsReadWithItsExactCaseAndItsRules)
{
    // Values out of range are replaced one by one and don't stop the reading: -5 and -1 become 0,
    // a ScaleDevider of 0 becomes 1000 and an edge of -3 becomes 2500. MinRandTargetEndPZ may be
    // negative, so -80 stays.
    WriteTuning("<Level AddToRandTargetEndPZ=\"-5\" FacBirdScale1=\"-1\" ScaleDevider=\"0\" MissileCastleEdgeY=\"-3\""
                " MinRandTargetEndPZ=\"-80\" MaxNumOfMissilesAtOneTime=\"3\" factorgamespeed=\"9\"/>");
    Room();
    EXPECT_EQ(AddToRandTargetEndPZ, 0.0f);
    EXPECT_EQ(FacBirdScale1, 0.0f);
    EXPECT_EQ(ScaleDevider, 1000.0f);
    EXPECT_EQ(MissileCastleEdgeY, 2500.0f);
    EXPECT_EQ(MinRandTargetEndPZ, -80.0f);
    EXPECT_EQ(FactorGameSpeed, 2.0f); // another case is another name
    EXPECT_EQ(g_BalconyIdleShells.size() + g_BalconyShells.size(), 3u);
    EXPECT_EQ(g_BalconyIdleTargets.size() + g_BalconyTargets.size(), 10u);

    Hub().Release();
    // The tuning is global and outlives the room, so without this reset the first file's values
    // would carry over into the next part.
    ResetBalconyTuning();
    WriteTuning("<level FactorGameSpeed=\"9\"/>");
    Room();
    EXPECT_TRUE(Logged(L"Find root level tag error."));
    EXPECT_EQ(FactorGameSpeed, 2.0f);
    Hub().Release();
    std::filesystem::remove(mData.Path() / "Data/Levels/BalconyLevels/Level_01.xml");
    Room();
    EXPECT_TRUE(Logged(L"Load Data\\Levels\\BalconyLevels\\Level_01.xml file for init level."));
    EXPECT_EQ(g_BalconyIdleShells.size() + g_BalconyShells.size(), 10u);
}

TEST_F(Balcony, OneShellAPressTowardTheCursorNoneWithinTheCooldownNorWhenAllAreFlying)
{
    CMeta_Balcony& room = Room();
    ASSERT_EQ(g_BalconyIdleShells.size(), 10u);
    g_SoundSystem->ClearJournal();
    Click(100.0f, 200.0f);
    ASSERT_EQ(g_BalconyShells.size(), 1u);
    EXPECT_EQ(Count(A::Play, L"Katapulta_na_balkone"), 1);
    const V3 v = BalconyLaunchVelocity(V3(0, 0, -150), V3(100, 5000, 200), V3(0, 0, -50), 1.5f);
    EXPECT_NEAR(g_BalconyShells[0]->mV.x, v.x, 1e-3f);
    EXPECT_NEAR(g_BalconyShells[0]->mV.z, v.z, 1e-3f);
    EXPECT_EQ(mCursor->GetCursorName(), L"cur_aim");

    // Game time runs at twice the frame time here, so the wait ends somewhere between 0.2 and 0.3
    // s of frames.
    Run(0.2f); // 0.4 s of game time: still cooling down
    Click(0.0f, 0.0f);
    EXPECT_EQ(g_BalconyShells.size(), 1u);
    Run(0.1f);
    Click(0.0f, 0.0f);
    EXPECT_EQ(g_BalconyShells.size(), 2u);

    // Both lines are needed: one removes the wait after later shots, the other the wait left from
    // the last one. Eight presses then empty the pool, 2 + 8 = 10.
    BeforeNextShootTime = 0.0f;
    room.mShotTimer = 0.0f;
    for (int i = 0; i < 8; ++i) Click(0.0f, 0.0f);
    EXPECT_EQ(g_BalconyShells.size(), 10u);
    EXPECT_TRUE(g_BalconyIdleShells.empty());
    EXPECT_EQ(Count(A::Play, L"Katapulta_na_balkone"), 10);
    Click(0.0f, 0.0f);
    EXPECT_EQ(Count(A::Play, L"Katapulta_na_balkone"), 10);
    Run(1.5f); // all past the far edge: back in the pool
    EXPECT_TRUE(g_BalconyShells.empty());
    EXPECT_EQ(g_BalconyIdleShells.size(), 10u);
    EXPECT_EQ(room.mState, CMetaScreen::eIdle);
}

TEST_F(Balcony, TargetsComeOneASecondBySizeClassUpToTheLimitAndTheNextAsSoonAsOneEnds)
{
    CMeta_Balcony& room = Room();
    // The hub gives up the room and owned deletes it at the end; with mRoom still set, the release
    // in TearDown would reach a room already deleted.
    Hub().mRoom = nullptr; // driven by hand from here
    std::unique_ptr<CMeta_Balcony> owned(&room);
    for (auto* t : g_BalconyTargets) g_BalconyIdleTargets.push_back(t);
    g_BalconyTargets.clear();
    room.mTargetTimer = 0.0f;
    GameSrand(7);
    for (int n = 1; n <= 10; ++n) {
        // With the timer at 0 a target starts at once, and the step that started it doesn't count
        // toward the next delay: another 0.5 + 0.499 s brings nothing. The last 0.001 s is skipped
        // by setting the timer to 0 by hand.
        room.UpdateTargets(1.0f);
        ASSERT_EQ(g_BalconyTargets.size(), static_cast<std::size_t>(n));
        CMeta_Balcony::CFlyTarget* t = g_BalconyTargets.back();
        const int c = t->GetSizeClass();
        ASSERT_GE(c, 0);
        ASSERT_LE(c, 2);
        EXPECT_EQ(t->GetScale(), (c == 0 ? 0.5f : c == 1 ? 0.75f : 1.0f));
        const float f = c == 0 ? 0.5f : c == 1 ? 0.75f : 1.0f;
        // The speed range grows with the size class: class 1, with its scale of 0.75, gets a
        // factor between 0.375 and 1.125.
        EXPECT_GE(t->mSpeedFactor, 0.5f * f);
        EXPECT_LE(t->mSpeedFactor, 1.5f * f);
        room.UpdateTargets(0.5f); // within the delay: nothing
        EXPECT_EQ(g_BalconyTargets.size(), static_cast<std::size_t>(n));
        room.UpdateTargets(0.5f - 1e-3f);
        EXPECT_EQ(g_BalconyTargets.size(), static_cast<std::size_t>(n));
        room.mTargetTimer = 0.0f;
    }
    EXPECT_TRUE(g_BalconyIdleTargets.empty());
    // With no idle target the timer waits at 0 instead of starting over, so a target that comes
    // back can start in the very next frame.
    room.UpdateTargets(5.0f);
    EXPECT_EQ(g_BalconyTargets.size(), 10u);
    EXPECT_EQ(room.mTargetTimer, 0.0f);

    // One flies through: it goes back to the pool and the next starts at once.
    g_BalconyTargets[0]->mFlownThrough = true;
    g_BalconyTargets[0]->mState = eZsWalking;
    g_BalconyTargets[0]->mRoam.mProgress = 0.999f;
    room.UpdateFlights(0.0f, nullptr);
    EXPECT_EQ(g_BalconyTargets.size(), 9u);
    ASSERT_EQ(g_BalconyIdleTargets.size(), 1u);
    EXPECT_EQ(g_BalconyIdleTargets[0]->mState, eZsAppearing);
    room.UpdateTargets(1.0f / 30.0f);
    EXPECT_EQ(g_BalconyTargets.size(), 10u);

    // A new target crosses from the left edge to the right at depth 200.
    CMeta_Balcony::CFlyTarget* t = g_BalconyTargets.back();
    // This is the object that has just flown through, as it was the only idle one. The check on
    // HasFlownThrough therefore also shows that its old flight was wiped.
    t->Update(0.0f, nullptr);
    EXPECT_EQ(t->mState, eZsWalking);
    EXPECT_FALSE(t->HasFlownThrough());
    EXPECT_NEAR(t->GetPosition().x, -570.0f, 1.0f);
    EXPECT_EQ(t->GetPosition().y, 200.0f);
    EXPECT_GE(t->GetPosition().z, 150.0f);
    EXPECT_LE(t->GetPosition().z, 250.0f);
    for (int i = 0; i < 100000 && !t->HasFlownThrough(); ++i) t->Update(0.1f, nullptr);
    EXPECT_TRUE(t->HasFlownThrough());
}

// The reach is 55 * scale + 18.5: 46 for scale 0.5, 59.75 for 0.75 and 73.5 for 1. The rows lie
// close on either side of each limit.
TEST_F(Balcony, AShellHitsOnceWithinFiftyFiveTimesTheScalePlusEighteenAndAHalf)
{
    Room();
    Hub().mRoom->mState = CMetaScreen::eBuilt; // the room stays out of it
    NoTargets();
    struct SRow {
        float scale, distance;
        bool hit;
    };
    const SRow rows[] = {{0.5f, 45.5f, true},  {0.5f, 46.5f, false}, {0.75f, 59.5f, true},
                         {0.75f, 60.0f, false}, {1.0f, 73.0f, true},  {1.0f, 74.0f, false}};
    for (const SRow& r : rows) {
        SCOPED_TRACE(r.scale * 1000.0f + r.distance);
        CMeta_Balcony::CFlyTarget* target = Fly(0.0f, 200.0f, r.scale);
        // The offsets of 0.6 and 0.8 form a 3-4-5 triangle, so the shell is r.distance away and
        // both axes count.
        CMeta_Balcony::CMissile* shell = Shoot(r.distance * 0.6f, 200.0f + r.distance * 0.8f, true);
        shell->Update(1.5f);
        EXPECT_TRUE(shell->mTested);
        EXPECT_EQ(shell->mExploding, r.hit);
        EXPECT_EQ(target->mState == eZsDying, r.hit);
        // The test is made once: a target arriving later is not hit.
        target->mRoam.mPos.x += r.distance * 0.6f;
        // The move leaves only the z offset, 0.8 of the distance: 46.5 becomes 37.2, well inside
        // the reach of 46. A second test would therefore hit.
        shell->Update(0.01f);
        EXPECT_EQ(target->mState == eZsDying, r.hit);
        delete target;
        g_BalconyTargets.clear();
    }
}

TEST_F(Balcony, OnlyTheFirstTargetInReachIsHitADyingOneNeverAndItComesBackToThePoolAfterItsFall)
{
    CMeta_Balcony& room = Room();
    room.mState = CMetaScreen::eBuilt;
    NoTargets();
    CMeta_Balcony::CFlyTarget* first = Fly(0.0f, 200.0f, 1.0f);
    CMeta_Balcony::CFlyTarget* second = Fly(10.0f, 200.0f, 1.0f);
    g_SoundSystem->ClearJournal();
    // At x = 5 the shell is equally far from both targets, so their order in g_BalconyTargets
    // decides.
    Shoot(5.0f, 200.0f, true)->Update(1.5f);
    EXPECT_EQ(first->mState, eZsDying);
    EXPECT_EQ(second->mState, eZsWalking);
    EXPECT_EQ(Count(A::Play, L"Zombie_dies"), 1);
    CMeta_Balcony::CMissile* again = Shoot(5.0f, 200.0f, true);
    again->Update(1.5f);
    EXPECT_EQ(second->mState, eZsDying); // the dying first one is passed over

    // The death fall lasts 1.5 s of game time; then the target is revived into the pool.
    for (int i = 0; i < 14; ++i) room.UpdateFlights(0.1f, nullptr);
    // Fourteen steps make 1.4 s, so both are still falling; the next 0.11 s goes past 1.5 s with
    // room for rounding. No target time passed between the two hits, so they return together and
    // in list order.
    EXPECT_EQ(g_BalconyTargets.size(), 2u);
    EXPECT_GT(first->mFallDepth, 0.0f);
    room.UpdateFlights(0.11f, nullptr);
    EXPECT_TRUE(g_BalconyTargets.empty());
    ASSERT_EQ(g_BalconyIdleTargets.size(), 2u);
    EXPECT_EQ(g_BalconyIdleTargets[0], first);
    EXPECT_FALSE(first->IsRemoved());
    // The same object is reused, so health and state have to be back at their starting values
    // before it can fly again.
    EXPECT_EQ(first->mHealth, 5.0f);
    EXPECT_EQ(first->mState, eZsAppearing);
}

TEST_F(Balcony, AHitShellStandsShowingItsSplashUntilItEndsAndWithoutASplashEndsAtOnce)
{
    Room();
    Hub().mRoom->mState = CMetaScreen::eBuilt;
    NoTargets();
    for (bool splash : {true, false}) {
        SCOPED_TRACE(splash);
        CMeta_Balcony::CFlyTarget* target = Fly(0.0f, 200.0f, 1.0f);
        CMeta_Balcony::CMissile* shell = Shoot(0.0f, 200.0f, splash);
        shell->Update(1.5f);
        ASSERT_TRUE(shell->mExploding);
        if (splash) {
            EXPECT_FALSE(shell->IsFinished());
            EXPECT_TRUE(shell->mEffect->IsEmitting());
            EXPECT_EQ(shell->mEffect->GetPosition3D().y, 200.0f);
            const V3 at = shell->GetPosition3D();
            shell->Update(0.1f);
            EXPECT_EQ(shell->GetPosition3D().x, at.x); // it stops moving
            EXPECT_EQ(shell->GetPosition3D().z, at.z);
            // The limit of 1000 frames, 50 s in all, makes a splash that never ends fail the test
            // instead of hanging it.
            int frames = 0;
            while (!shell->IsFinished() && frames < 1000) {
                shell->Update(0.05f);
                ++frames;
            }
            EXPECT_TRUE(shell->IsFinished());
            EXPECT_GT(frames, 2);
        } else {
            // Shoot gave this shell no effect, so there is nothing to wait for and the hit itself
            // finishes it.
            EXPECT_TRUE(shell->IsFinished());
        }
        delete target;
        g_BalconyTargets.clear();
    }
}
