// The animated model: its file, its descriptions and its playback (times,
// loops, blends, queued plays, the state at the end) on a two-part fixture.
#include "Objects/AnimModelBytes.h"
#include "Objects/DecoFixture.h"
#include "qelgame/AnimModels.h"

#include <limits>
#include <memory>

namespace {

class AnimModelTest : public DecoFixture {
protected:
    void SetUp() override
    {
        DecoFixture::SetUp();
        mDir.Write("Data/Models/Anim/hero.qelx", CAnimModelBytes::Fixture());
        mDir.Write("Data/Animation/hero.xml", CAnimModelBytes::kFixtureXml);
        ASSERT_EQ(mCore->GetAnimModelManager()->Load(L"Data\\Animation\\hero.xml"), 1);
    }
    std::unique_ptr<qelgame::CModelAnimation3D> Make(const wchar_t* name = L"hero_walk")
    {
        auto anim = std::make_unique<qelgame::CModelAnimation3D>(mCore.get());
        EXPECT_EQ(anim->LoadAnimation(name, 3, 0), 1);
        return anim;
    }
    static float X(const qelgame::CModelAnimation3D& a, int part) { return a.GetPartMatrix(part)(3, 0); }
    static float Z(const qelgame::CModelAnimation3D& a, int part) { return a.GetPartMatrix(part)(3, 2); }
};

} // namespace

TEST_F(AnimModelTest, DescriptionsNameTheirClipsAndAMissingModelIsLeftOut)
{
    auto* manager = mCore->GetAnimModelManager();
    EXPECT_TRUE(manager->Has(L"hero_walk"));
    EXPECT_TRUE(manager->Has(L"still")); // the clip defaults to the name
    EXPECT_FALSE(manager->Has(L"broken"));
    EXPECT_TRUE(Logged(L"animated model Data\\Models\\Anim\\missing.qelx not found"));
    EXPECT_EQ(manager->Find(L"hero_wave")->clip, L"wave");
    EXPECT_EQ(manager->Load(L"Data\\Animation\\none.xml"), 0);
    mDir.Write("Data/Animation/empty.xml", "<Animations><Animation Name='x' File='Data\\Models\\Anim\\missing.qelx'/></Animations>");
    EXPECT_EQ(manager->Load(L"Data\\Animation\\empty.xml"), 0);

    qelgame::CModelAnimation3D unknown(mCore.get());
    EXPECT_EQ(unknown.LoadAnimation(L"broken", 3, 0), 0);
    qelgame::CModelAnimation3D coreless;
    EXPECT_EQ(coreless.LoadAnimation(L"hero_walk", 3, 0), 0);
    unknown.Play(L"hero_walk");
    EXPECT_EQ(unknown.IsState(), 0);
}

TEST_F(AnimModelTest, APlayRunsItsClipOnceAndEndsOnItsLastPose)
{
    auto anim = Make();
    EXPECT_EQ(anim->GetPartCount(), 2);
    EXPECT_EQ(anim->IsState(), 0);
    EXPECT_FLOAT_EQ(X(*anim, 0), 0.0f); // at rest on the default clip's first key
    EXPECT_FLOAT_EQ(X(*anim, 1), 10.0f); // the arm at its pivot, carried by the body
    anim->Play(L"hero_walk", true, false, 0.0f);
    anim->Play(L"", false, false, 0.0f); // queued: the play ends with the clip
    EXPECT_EQ(anim->IsState(), 1);
    anim->Update(0.25f, nullptr);
    EXPECT_FLOAT_EQ(X(*anim, 0), 25.0f);
    EXPECT_FLOAT_EQ(X(*anim, 1), 35.0f);
    anim->Update(0.5f, nullptr);
    EXPECT_EQ(anim->IsState(), 1);
    anim->Update(0.5f, nullptr);
    EXPECT_EQ(anim->IsState(), 2);
    EXPECT_FLOAT_EQ(anim->GetTime(), 1.0f);
    EXPECT_FLOAT_EQ(X(*anim, 0), 100.0f);
    anim->Update(1.0f, nullptr); // finished: nothing moves
    EXPECT_FLOAT_EQ(X(*anim, 0), 100.0f);

    // Speed 2 runs the clip in half the time; Stop holds the pose in state 0.
    anim->Play(L"hero_walk", true, false, 2.0f);
    anim->Update(0.25f, nullptr);
    EXPECT_FLOAT_EQ(X(*anim, 0), 50.0f);
    anim->Stop(0);
    EXPECT_EQ(anim->IsState(), 0);
    anim->Update(0.25f, nullptr);
    EXPECT_FLOAT_EQ(X(*anim, 0), 50.0f);
}

TEST_F(AnimModelTest, TimeTableOfLoopsQueuesAndUnknownNames)
{
    struct SCase {
        const char* what;
        int mode; // 0 loop, 1 once then walk queued, 2 unknown name, 3 walk queued at double speed
        float steps[3];
        int state;
        const wchar_t* clip;
        float time;
    };
    const SCase cases[] = {
        {"a loop wraps past its end", 0, {0.75f, 0.5f, 0.0f}, 1, L"wave", 1.25f},
        {"a loop of many lengths in one step", 0, {4.5f, 0.0f, 0.0f}, 1, L"wave", 0.5f},
        {"the queued clip takes over with the time left", 1, {0.4f, 0.4f, 0.4f}, 1, L"walk", 0.7f},
        {"the queued clip ends the play in turn", 1, {0.6f, 0.6f, 0.9f}, 2, L"walk", 1.0f},
        {"an unknown name leaves the model at rest", 2, {0.5f, 0.5f, 0.0f}, 0, L"walk", 0.0f},
        {"the seconds left run on at the queued clip's speed", 3, {0.4f, 0.4f, 0.0f}, 1, L"walk", 0.6f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto anim = Make();
        if (c.mode == 0) anim->PlayLoop(L"hero_wave");
        if (c.mode == 1) {
            anim->Play(L"still");
            anim->Play(L"hero_walk", false);
        }
        if (c.mode == 2) anim->Play(L"nobody");
        if (c.mode == 3) {
            anim->Play(L"still");
            anim->Play(L"hero_walk", false, false, 2.0f);
        }
        for (float dt : c.steps) anim->Update(dt, nullptr);
        EXPECT_EQ(anim->IsState(), c.state);
        EXPECT_EQ(anim->GetClipName(), c.clip);
        EXPECT_NEAR(anim->GetTime(), c.time, 1e-5f);
    }
    // Frame times no float can add up stay within the loop.
    auto anim = Make();
    anim->PlayLoop(L"hero_wave", true, false, 3.0e38f);
    anim->Update(3.0e38f, nullptr);
    anim->Update(std::numeric_limits<float>::quiet_NaN(), nullptr);
    EXPECT_GE(anim->GetTime(), 0.0f);
    EXPECT_LT(anim->GetTime(), 2.0f);
}

TEST_F(AnimModelTest, ABlendMovesFromThePresentPoseIntoTheClip)
{
    auto anim = Make();
    anim->Play(L"hero_walk");
    anim->Update(0.5f, nullptr); // body at x 50
    // "wave" blends over 0.5 s: the body goes from 50 back to its rest 0.
    anim->PlayBlendLoop(L"hero_wave");
    EXPECT_TRUE(anim->IsBlending());
    EXPECT_FLOAT_EQ(X(*anim, 0), 50.0f);
    anim->Update(0.25f, nullptr);
    EXPECT_NEAR(X(*anim, 0), 25.0f, 1e-4f);
    // The arm: half-way in the blend from its rest (z 0) to wave's z 10 at 0.25 s.
    EXPECT_NEAR(Z(*anim, 1), 5.0f, 1e-4f);
    anim->Update(0.25f, nullptr);
    EXPECT_FALSE(anim->IsBlending());
    EXPECT_NEAR(X(*anim, 0), 0.0f, 1e-4f);
    EXPECT_NEAR(Z(*anim, 1), 20.0f, 1e-4f);
    EXPECT_NEAR(anim->GetPartAlpha(1), 0.75f, 1e-5f);
    // The same clip unblended jumps at once.
    anim->Play(L"hero_walk");
    anim->Update(0.5f, nullptr);
    anim->PlayLoop(L"hero_wave");
    EXPECT_FALSE(anim->IsBlending());
    EXPECT_FLOAT_EQ(X(*anim, 0), 0.0f);
}

TEST_F(AnimModelTest, RendersEveryPartWhereItsPoseAndThePlacementPutIt)
{
    auto anim = Make();
    anim->SetPosition3D(300.0f, 0.0f, -20.0f);
    anim->SetAlpha(0.5f, L"hero_walk");
    anim->SetRender2D(1);
    anim->Play(L"hero_wave");
    anim->Update(1.0f, nullptr);
    Render().Begin();
    anim->Render();
    const auto& journal = Render().FrameJournal();
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].name, L"body");
    EXPECT_FLOAT_EQ(journal[0].position.x, 300.0f);
    EXPECT_FLOAT_EQ(journal[1].position.x, 310.0f);
    EXPECT_FLOAT_EQ(journal[1].position.z, 20.0f);
    EXPECT_FLOAT_EQ(journal[1].alpha, 0.25f);
    EXPECT_TRUE(journal[1].interface2D);
    Render().End();
    // The box is the rest pose's: body x -10..10, arm to 12.
    EXPECT_FLOAT_EQ(anim->GetAABBox().min.x, -10.0f);
    EXPECT_FLOAT_EQ(anim->GetAABBox().max.x, 12.0f);
}

TEST(AnimModelFile, DamagedFilesAreRefused)
{
    auto parse = [](const std::string& bytes) {
        return qelgame::ParseAnimModel(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), L"t");
    };
    const std::string good = CAnimModelBytes::Fixture();
    ASSERT_NE(parse(good), nullptr);
    EXPECT_EQ(parse(good.substr(0, good.size() - 1)), nullptr);
    EXPECT_EQ(parse(good + "x"), nullptr);
    EXPECT_EQ(parse("QELX"), nullptr);
    EXPECT_EQ(parse(CAnimModelBytes().U32(0).U32(0).Bytes()), nullptr); // no parts
    // A parent that comes later, an index past the vertices, keys out of order.
    EXPECT_EQ(parse(CAnimModelBytes().U32(1).Quad("a", 0, 0, 0, 0, 1, 1).U32(0).Bytes()), nullptr);
    std::string badIndex = CAnimModelBytes().U32(1).Quad("a", -1, 0, 0, 0, 1, 1).U32(0).Bytes();
    badIndex[badIndex.size() - 4 - 12 + 4] = 9; // the third index
    EXPECT_EQ(parse(badIndex), nullptr);
    CAnimModelBytes order;
    order.U32(1).Quad("a", -1, 0, 0, 0, 1, 1).U32(1).Clip("c", 1, 0, 1).Track(0, 2).Key(1, 0, 0).Key(0, 0, 0);
    EXPECT_EQ(parse(order.Bytes()), nullptr);
    CAnimModelBytes huge;
    huge.U32(1).Str("a").U32(0xFFFFFFFFu).F32(0).F32(0).F32(0).Str("").F32(1).F32(1).F32(1).F32(1).U32(0x7FFFFFFFu);
    EXPECT_EQ(parse(huge.Bytes()), nullptr);
    // A number that is not one (a colour here) refuses the file.
    CAnimModelBytes nan;
    nan.U32(1).Str("a").U32(0xFFFFFFFFu).F32(0).F32(0).F32(0).Str("").F32(std::numeric_limits<float>::quiet_NaN());
    nan.F32(1).F32(1).F32(1).U32(0).U32(0).U32(0);
    EXPECT_EQ(parse(nan.Bytes()), nullptr);
}

TEST_F(AnimModelTest, ACharacterPointerAsTheHintPopUpDrivesIt)
{
    // Loaded by name with the pop-up's flags, measured by its box, drawn in
    // the field's space, placed and turned at the anchor, looped, faded by name.
    qelgame::CModelAnimation3D pointer(mCore.get());
    ASSERT_EQ(pointer.LoadAnimation(L"hero_wave", 3, 2), 1);
    pointer.SetRender2D(0);
    const qelmath::AABBox3<float> box = pointer.GetAABBox();
    EXPECT_FLOAT_EQ(box.max.x - box.min.x, 22.0f);
    pointer.SetPosition3D(100.0f, 0.0f, 50.0f);
    pointer.SetAngleAxisY(1.5707964f);
    pointer.PlayLoop(L"hero_wave");
    pointer.SetAlpha(0.5f, L"hero_wave");
    pointer.Update(0.5f, nullptr); // the arm at (10, 0, 20) of the body, turned a quarter
    Render().Begin();
    pointer.Render();
    const auto& journal = Render().FrameJournal();
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_FALSE(journal[0].interface2D);
    EXPECT_FLOAT_EQ(journal[0].alpha, 0.5f);
    EXPECT_NEAR(journal[0].position.x, 100.0f, 1e-4f);
    EXPECT_NEAR(journal[1].position.x, 80.0f, 1e-4f);
    EXPECT_NEAR(journal[1].position.z, 60.0f, 1e-4f);
    Render().End();
    EXPECT_EQ(pointer.ReInit(), 0);
    EXPECT_EQ(pointer.UnLoad(0u), 1);
    EXPECT_EQ(pointer.Load(0u), 1);
}
