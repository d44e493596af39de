// The animated model of a scene and the mesh stepping through frame textures.
#include "Objects/AnimModelBytes.h"
#include "Objects/AnimObject3D.h"
#include "Objects/AnimTexture3D.h"
#include "Objects/DecoFixture.h"
#include "Objects/Decoration.h"
#include "qelgame/AnimModels.h"

#include <memory>

namespace {

// Adds an animated model and its animation list to the decoration data, so a test names only the
// attributes it is about.
class AnimObject3DTest : public DecoFixture {
protected:
    void SetUp() override
    {
        DecoFixture::SetUp();
        mDir.Write("Data/Models/Anim/hero.qelx", CAnimModelBytes::Fixture());
        mDir.Write("Data/Animation/hero.xml", CAnimModelBytes::kFixtureXml);
    }
    // Loads with flags 0 and checks the result against expect, so the failure cases pass E_FAIL
    // and may drop the returned object. A load that fails still hands the object back.
    std::unique_ptr<CAnimObject3D> Make(const std::string& attributes, long expect = 0)
    {
        auto object = std::make_unique<CAnimObject3D>(mCore.get());
        EXPECT_EQ(object->Load(Props("<Properties " + attributes + "/>"), kScene, 0), expect);
        return object;
    }
    // Ends in a space so that a test can append further attributes straight after it.
    static constexpr const char* kWalk = "NameModel='Marker' NameAnimXml='hero.xml' NameAnim='hero_walk' ";
};

class AnimTexture3DTest : public DecoFixture {
protected:
    // Writes flick01.tga up to flick0<count>.tga, numbered from 1. The zero is fixed text, so the
    // two-digit pattern holds for counts up to 9. Each frame gets a different texel.
    void Frames(int count)
    {
        for (int n = 1; n <= count; ++n)
            mDir.Write("Data/Textures/flick0" + std::to_string(n) + ".tga", Tga(1, 1, {0xFF000000u + n}));
    }
    // The model and base texture are fixed, and the load has to give 0. Cases that expect another
    // result build their object by hand.
    std::unique_ptr<CAnimTexture3D> Make(const std::string& attributes)
    {
        auto object = std::make_unique<CAnimTexture3D>(mCore.get());
        EXPECT_EQ(object->Load(Props("<Properties NameModel='Fire' BaseTexture='flick' " + attributes + "/>"), kScene, 2),
                  0);
        return object;
    }
};

} // namespace

TEST_F(AnimObject3DTest, ALoopedAnimationStandsOnItsSceneModelAndSurvivesAReset)
{
    auto object = Make(kWalk);
    qelgame::CModelAnimation3D* anim = object->GetAnimation();
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->IsLooping());
    EXPECT_EQ(anim->IsState(), 1);
    EXPECT_TRUE(anim->GetRender2D());
    // The marker's stored transform places it: its pivot is (120, 7, 20).
    EXPECT_FLOAT_EQ(object->GetLocationMatrix3D()(3, 0), 120.0f);
    // "walk" carries the body 100 along x in 1 s, so 0.5 s adds 50 to the pivot: 120 + 50 = 170,
    // with z left at 20. The two records are the body and the arm, body first.
    object->Update(0.5f, nullptr);
    Render().Begin();
    object->Render();
    ASSERT_EQ(Render().FrameJournal().size(), 2u);
    EXPECT_FLOAT_EQ(Render().FrameJournal()[0].position.x, 170.0f);
    EXPECT_FLOAT_EQ(Render().FrameJournal()[0].position.z, 20.0f);
    Render().End();
    object->SetAlpha(0.25f);
    EXPECT_FLOAT_EQ(object->GetAlpha(), 0.25f);
    // Stop(0) leaves a looped animation playing, and it takes Stop(1) to end it. The one-shot in
    // the next test does stop on 0.
    object->Stop(0);
    EXPECT_EQ(anim->IsState(), 1);
    object->Stop(1);
    EXPECT_EQ(anim->IsState(), 0);
}

TEST_F(AnimObject3DTest, AOneShotPlaysBlendedOnceAndAResetStopsIt)
{
    auto object = Make(std::string(kWalk) + "Infinity='0' Blend='1'");
    qelgame::CModelAnimation3D* anim = object->GetAnimation();
    ASSERT_NE(anim, nullptr);
    EXPECT_FALSE(anim->IsLooping());
    // The clip lasts 1 s, so 1.5 s runs past its end.
    object->Update(1.5f, nullptr);
    EXPECT_EQ(anim->IsState(), 2); // the queued empty name ended the play
    object->PlayDefault();
    EXPECT_EQ(anim->IsState(), 1);
    object->Stop(0);
    EXPECT_EQ(anim->IsState(), 0);
    // Nothing is checked after this call: an argument other than 0 and 1 only has to return.
    object->Stop(7);
}

TEST_F(AnimObject3DTest, LoadFailuresAndAnObjectWithoutAnimation)
{
    // Without NameAnim the load still gives 0, but there is no animation. The alpha then reads 1,
    // the other Load gives 1 and Render adds no record.
    auto still = Make("NameModel='Marker' NameAnimXml='hero.xml'");
    EXPECT_EQ(still->GetAnimation(), nullptr);
    EXPECT_FLOAT_EQ(still->GetAlpha(), 1.0f);
    EXPECT_EQ(still->Load(0u), 1);
    Render().Begin();
    still->Render();
    EXPECT_TRUE(Render().FrameJournal().empty());
    Render().End();

    // One cause for each failure: no model name, no animation file named, a file that does not
    // exist, and a name the file does not list.
    Make("NameAnimXml='hero.xml' NameAnim='hero_walk'", E_FAIL);
    Make("NameModel='Marker' NameAnim='hero_walk'", E_FAIL);
    Make("NameModel='Marker' NameAnimXml='none.xml' NameAnim='hero_walk'", E_FAIL);
    // The loads above may have logged the same text, so the journal is emptied to tie the message
    // to the unknown name.
    qelcore::ClearDebugJournal();
    Make("NameModel='Marker' NameAnimXml='hero.xml' NameAnim='nobody'", E_FAIL);
    EXPECT_TRUE(Logged(L"Load object anim 3d name = Marker"));
    CAnimObject3D coreless(nullptr);
    EXPECT_EQ(coreless.Load(Props(std::string("<Properties ") + kWalk + "/>"), kScene, 0), E_FAIL);
}

TEST_F(AnimTexture3DTest, FramesStepAtTheirIntervalAndCatchUp)
{
    Frames(5);
    auto object = Make("ExtTexture='.tga' DeltaTime='0.1' Alpha='3'");
    EXPECT_EQ(object->GetFrameCount(), 5);
    EXPECT_FLOAT_EQ(object->GetMesh().GetAlpha(), 1.0f); // clamped
    // 0.35 s holds three whole intervals of 0.1 s, so one update steps three frames and keeps the
    // remaining 0.05 s for the next.
    object->Update(0.35f, nullptr);
    EXPECT_EQ(object->GetCurrentFrame(), 3);
    EXPECT_NEAR(object->GetTime(), 0.05f, 1e-5f);
    object->Update(0.05f, nullptr); // frame 4
    // Frame 4 is the last of five, so the next step wraps to 0.
    object->Update(0.1f, nullptr);
    EXPECT_EQ(object->GetCurrentFrame(), 0);
    object->Update(0.1f, nullptr);
    Render().Begin();
    object->Render();
    ASSERT_EQ(Render().FrameJournal().size(), 1u);
    // Frame indexes count from 0 and file names from 1, so frame 1 shows flick02.
    EXPECT_EQ(Render().FrameJournal()[0].texture, L"flick02.tga");
    Render().End();
}

TEST_F(AnimTexture3DTest, WithoutIntervalOrFramesNothingMoves)
{
    Frames(2);
    // Neither ExtTexture nor DeltaTime is given: both frames are still found, but no amount of
    // time moves off frame 0.
    auto still = Make("");
    EXPECT_EQ(still->GetFrameCount(), 2);
    still->Update(10.0f, nullptr);
    EXPECT_EQ(still->GetCurrentFrame(), 0);

    auto empty = std::make_unique<CAnimTexture3D>(mCore.get());
    // The opposite case, an interval without frames: the load succeeds with a count of 0, and both
    // Update and Render have to cope with that.
    EXPECT_EQ(empty->Load(Props("<Properties NameModel='Fire' BaseTexture='absent' DeltaTime='0.1'/>"), kScene, 2), 0);
    EXPECT_EQ(empty->GetFrameCount(), 0);
    empty->Update(1.0f, nullptr);
    Render().Begin();
    empty->Render();
    EXPECT_TRUE(Render().FrameJournal().empty());
    Render().End();

    // A mesh that does not load leaves the object inert but kept; no base texture fails.
    auto inert = std::make_unique<CAnimTexture3D>(mCore.get());
    EXPECT_EQ(inert->Load(Props("<Properties NameModel='Nowhere' BaseTexture='flick'/>"), kScene, 2), 0);
    EXPECT_TRUE(Logged(L"Load animation texture mesh model."));
    // The same object is loaded again. The journal is not cleared in between, which works because
    // each message has its own text.
    EXPECT_EQ(inert->Load(Props("<Properties NameModel='Fire'/>"), kScene, 2), E_FAIL);
    EXPECT_TRUE(Logged(L"No find attribute BaseTexture"));
    EXPECT_EQ(inert->Load(Props("<Properties BaseTexture='flick'/>"), kScene, 2), E_FAIL);
    EXPECT_TRUE(Logged(L"No find attribute NameModel"));
}
