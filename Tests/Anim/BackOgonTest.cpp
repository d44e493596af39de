// The volcano scene: the meteor's flights, its trail and the crater smoke.
#include "Anim/AnimFixture.h"
#include "GameRandom.h"
#include "Interface/back_ogon.h"
#include "Objects/MaxAnim.h"
#include "Support/AnimWriter.h"
#include "qelgame/Models.h"
#include "sparvex/ParticleEffect.h"

namespace {

// Face numbers count the vertices of the whole file, not of one object, so A_meteor starts at 4
// and ground uses 10 to 12.
const char* kSceneModels =
    "o meteorit\nv -2 0 -2\nv 2 0 -2\nv 0 0 2\nf 1 2 3\n"
    "o A_meteor\nv -1 0 -1\nv 1 0 -1\nv 0 0 1\nf 4 5 6\n"
    "o A_par_02\nv -1 0 -1\nv 1 0 -1\nv 0 0 1\nf 7 8 9\n"
    "o ground\nv -500 0 -300\nv 500 0 -300\nv 0 0 300\nf 10 11 12\n";

// Writes a small volcano scene into the temp folder: models, the scene list, its _anim partner
// with the meteor and two particle effects, and a plain scene that has no partner and so no moving
// objects.
class AnimVolcano : public AnimFixture {
protected:
    void SetUp() override
    {
        AnimFixture::SetUp();
        mDir.Write("Data/Backs/ogon.qelm", kSceneModels);
        mDir.Write("Data/Backs/ogon.qelt", "o ground_T\nv -500 0 -300\nv 500 0 -300\nv 0 0 300\nf 1 2 3\n");
        mDir.Write("Data/Backs/back_ogon.xml",
                   "<Level FileRender='Data\\Backs\\ogon.qelm' FileTriangle='Data\\Backs\\ogon.qelt'><RenderObject>"
                   "<Object NameModel='ground'/><Object NameModel='meteorit'/><Object NameModel='A_meteor'/>"
                   "<Object NameModel='A_par_02'/></RenderObject></Level>");
        mDir.Write("Data/Backs/back_ogon_anim.xml",
                   "<Objects>"
                   "<Object Type='MAX_ANIM' NameObj='meteorit'><Properties NameModel='meteorit'>"
                   "<Anim FileAnim='Data\\Animation\\meteorit.xaf' NameAnim='meteorit'/></Properties></Object>"
                   "<Object Type='PARTICLE_EFFECT' NameObj='A_meteor'><Properties Path='Data\\Particles\\trail' Infinity='1'/></Object>"
                   "<Object Type='PARTICLE_EFFECT' NameObj='A_par_02'><Properties Path='Data\\Particles\\trail' Infinity='1'/></Object>"
                   "</Objects>");
        mDir.Write("Data/Backs/back_plain.xml",
                   "<Level FileRender='Data\\Backs\\ogon.qelm' FileTriangle='Data\\Backs\\ogon.qelt'><RenderObject>"
                   "<Object NameModel='ground'/></RenderObject></Level>");
        mDir.Write("Data/Particles/trail.xml", "<Effect Infinite='1'><Emitter Rate='20' Life='0.5'/></Effect>");
        // A flight of 0.1 s from x 100 to x 200.
        animwriter::SFile flight;
        // Two keys at 10 a second lie 0.1 s apart, which is the whole length; 0.05 s into the
        // flight x is 150.
        flight.frameRate = 10;
        flight.length = 0.1f;
        for (float x : {100.0f, 200.0f}) {
            animwriter::SKey k;
            k.position = {x, 150.0f, 50.0f};
            flight.keys.push_back(k);
        }
        // No meteorit.xaf is written. The keys are found under the name made from the xaf path
        // without its extension, the animation's name and .anim.
        mDir.Write("Data/Animation/meteorit.meteorit.anim", animwriter::Write(flight));
    }
};

} // namespace

TEST_F(AnimVolcano, FirstMeteorFliesAtOnceWithItsTrail)
{
    Cback_ogon back(mCore.get());
    ASSERT_EQ(back.LoadBack(L"Data\\Backs\\back_ogon.xml"), 1);
    ASSERT_NE(dynamic_cast<CMaxAnim*>(back.GetObject(L"meteorit")), nullptr);
    EXPECT_EQ(back.GetMeteor(), nullptr); // found on the first update
    // A long delay keeps the next launch out of this test.
    back.SetDelay(10.0f);

    // One update finds the objects, starts the flight, puts the trail at x 100 and only then moves
    // the meteor to 150. The trail is thus one update behind, and the zero step below lets it
    // catch up without moving time.
    back.Update(0.05f, nullptr);
    ASSERT_NE(back.GetMeteor(), nullptr);
    ASSERT_NE(back.GetTrail(), nullptr);
    ASSERT_NE(back.GetSmoke(), nullptr);
    EXPECT_EQ(back.GetMeteor()->GetPlayMode(), CMaxAnim::ePlayAndHold);
    EXPECT_FLOAT_EQ(back.GetSmoke()->GetPosition3D().x, 494.0f);
    EXPECT_FLOAT_EQ(back.GetSmoke()->GetPosition3D().z, 40.0f);
    // The trail stands where the meteor is (the scene's update then moves the meteor on).
    EXPECT_FLOAT_EQ(back.GetTrail()->GetPosition3D().x, 100.0f);
    back.Update(0.0f, nullptr);
    EXPECT_FLOAT_EQ(back.GetTrail()->GetPosition3D().x, 150.0f);
    EXPECT_TRUE(back.GetTrail()->IsEmitting());

    back.Update(0.1f, nullptr); // the flight ends: held at its end, the trail stops
    // The trail follows the meteor's mode from before the scene moves, so it takes one more update
    // to see that the flight is over.
    back.Update(0.0f, nullptr);
    EXPECT_EQ(back.GetMeteor()->GetPlayMode(), CMaxAnim::eHeld);
    EXPECT_FALSE(back.GetTrail()->IsEmitting());
    EXPECT_FLOAT_EQ(back.GetMeteor()->GetCurrentModel()->GetPosition3D().x, 200.0f);
}

TEST_F(AnimVolcano, TimedMeteorWaitsUntilTheTimerPassesTheDelay)
{
    Cback_ogon back(mCore.get());
    ASSERT_EQ(back.LoadBack(L"Data\\Backs\\back_ogon.xml"), 1);
    back.SetDelay(10.0f);
    // A 1 s update adds 0.5 to the timer, after the delay has been checked. The 21st update sees
    // exactly 10.0, which is not past 10, and leaves 10.5 for the next one to act on.
    for (int s = 0; s < 21; ++s) back.Update(1.0f, nullptr); // 21 s: the timer reaches 10.5
    EXPECT_FLOAT_EQ(back.GetTimer(), 10.5f);
    EXPECT_EQ(back.GetMeteor()->GetPlayMode(), CMaxAnim::eHeld);

    back.Update(0.0f, nullptr); // past the delay: the next meteor
    EXPECT_EQ(back.GetMeteor()->GetPlayMode(), CMaxAnim::ePlayAndHold);
    EXPECT_FLOAT_EQ(back.GetTimer(), 0.0f);
    EXPECT_TRUE(back.GetTrail()->IsEmitting());
    EXPECT_GE(back.GetDelay(), 1.5f);
    EXPECT_LE(back.GetDelay(), 10.0f);

    // Equal is not enough: at exactly the delay the timer goes on.
    back.SetDelay(0.5f);
    back.Update(1.0f, nullptr);
    EXPECT_FLOAT_EQ(back.GetTimer(), 0.5f);
    // This update finds the timer at 0.5 against a delay of 0.5, launches nothing and adds another
    // 0.5. A launch would have restarted the timer, and it would not reach 1.0.
    back.Update(1.0f, nullptr);
    EXPECT_FLOAT_EQ(back.GetTimer(), 1.0f);
}

TEST_F(AnimVolcano, DelaysLieBetweenOneAndAHalfAndTen)
{
    // The fixed seed makes the 200 draws the same on each run.
    GameSrand(3);
    Cback_ogon back(mCore.get());
    for (int i = 0; i < 200; ++i) {
        back.NextMeteorDelay();
        ASSERT_GE(back.GetDelay(), 1.5f);
        ASSERT_LE(back.GetDelay(), 10.0f);
    }
}

TEST_F(AnimVolcano, ReleasingOrReloadingTheSceneForgetsItsObjects)
{
    Cback_ogon back(mCore.get());
    ASSERT_EQ(back.LoadBack(L"Data\\Backs\\back_ogon.xml"), 1);
    back.Update(0.01f, nullptr);
    ASSERT_NE(back.GetMeteor(), nullptr);

    back.Release(0);
    EXPECT_EQ(back.GetMeteor(), nullptr);
    EXPECT_EQ(back.GetTrail(), nullptr);
    EXPECT_EQ(back.GetSmoke(), nullptr);
    back.Update(0.01f, nullptr); // nothing to find: a plain (empty) scene

    ASSERT_EQ(back.LoadBack(L"Data\\Backs\\back_ogon.xml"), 1);
    back.Update(0.01f, nullptr);
    ASSERT_NE(back.GetMeteor(), nullptr);
    // With a delay of 0, even the small time already on the timer is past it, so a new flight is
    // under way when the scene is replaced.
    back.SetDelay(0.0f);
    back.Update(0.01f, nullptr);
    back.Update(0.01f, nullptr);

    // Loading another scene file over it drops the old entries and their pointers.
    ASSERT_EQ(back.LoadBack(L"Data\\Backs\\back_plain.xml"), 1);
    EXPECT_EQ(back.GetMeteor(), nullptr);
    // A pointer kept from the first scene would be used here after its object was dropped. The
    // updates and the Render must get by without a meteor, trail or smoke.
    for (int i = 0; i < 5; ++i) back.Update(1.0f, nullptr);
    EXPECT_EQ(back.GetMeteor(), nullptr);
    back.Render();
}
