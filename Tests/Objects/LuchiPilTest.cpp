// Dusty light rays: the dust layers' texture matrices as they scroll, the
// drawing passes, and the rays' drifting alpha.
#include "Objects/DecoFixture.h"
#include "Objects/Decoration.h"
#include "Objects/LuchiPil.h"

#include <memory>

namespace {

// Gives the tests a one-triangle ray model, its material and a dust texture, written to the data
// folder before a load. The names must agree across the three files and the attributes in Make, or
// the load finds no model or texture.
class LuchiPilTest : public DecoFixture {
protected:
    void SetUp() override
    {
        DecoFixture::SetUp();
        mDir.Write("Data/Backs/rays.qelm", "mtllib rays.mtl\no Rays\nv 0 0 0\nv 10 0 0\nv 10 0 40\nusemtl ray\nf 1 2 3\n");
        // The opacity of 0.5 is the rays' starting alpha, which the drift test counts from.
        mDir.Write("Data/Backs/rays.mtl", "newmtl ray\nKd 1 1 1\nd 0.5\n");
        mDir.Write("Data/Textures/dust.tga", Tga(1, 1, {0x40FFFFFFu}));
    }
    // Wraps the inner tags in a Properties element that already names the model and the dust
    // texture. The result is checked with EXPECT because ASSERT cannot be used in a function that
    // returns a value; after a failed load the caller still gets the object.
    std::unique_ptr<CLuchiPil> Make(const std::string& inner, const std::string& attributes = "")
    {
        auto rays = std::make_unique<CLuchiPil>(mCore.get());
        EXPECT_EQ(rays->Load(Props("<Properties NameFile='Data\\Backs\\rays.qelm' NameModel='Rays' TexturePil='dust.tga' " +
                                   attributes + ">" + inner + "</Properties>"),
                             kScene, 2),
                  0);
        return rays;
    }
};

} // namespace

TEST_F(LuchiPilTest, DustLayersScrollTheirTextureMatrices)
{
    auto rays = Make("<Pil du='0.25' su='2' sv='3' Speed='0.5'/><Pil/>");
    ASSERT_EQ(rays->GetLayers().size(), 2u);
    // The matrix is a 2D texture transform: the scales su and sv stand on the diagonal, and the
    // shifts du and dv in the third row.
    const auto& first = rays->GetLayers()[0].matrix;
    EXPECT_FLOAT_EQ(first(0, 0), 2.0f);
    EXPECT_FLOAT_EQ(first(1, 1), 3.0f);
    EXPECT_FLOAT_EQ(first(2, 0), 0.25f);
    EXPECT_FLOAT_EQ(first(2, 1), 0.0f);
    EXPECT_FLOAT_EQ(first(3, 3), 1.0f);
    struct SStep {
        float dt, dv;
    };
    // v falls by Speed per second; below -1 it gains 1; the still layer stays.
    for (const SStep& s : {SStep{1.0f, -0.5f}, SStep{0.5f, -0.75f}, SStep{0.75f, -0.125f}, SStep{0.0f, -0.125f}}) {
        // With Speed 0.5 the steps give 0 - 0.5 = -0.5, then -0.5 - 0.25 = -0.75, then -0.75 -
        // 0.375 = -1.125, which wraps to -0.125. A step of no time changes nothing.
        rays->Update(s.dt, nullptr);
        EXPECT_FLOAT_EQ(rays->GetLayers()[0].dv, s.dv);
        EXPECT_FLOAT_EQ(rays->GetLayers()[0].matrix(2, 1), s.dv);
        EXPECT_FLOAT_EQ(rays->GetLayers()[0].matrix(2, 0), 0.25f);
        EXPECT_FLOAT_EQ(rays->GetLayers()[1].matrix(2, 1), 0.0f);
    }
    // The rays once, then a pass per layer; the stage states are put back.
    Render().Begin();
    rays->Render();
    EXPECT_EQ(Render().FrameJournal().size(), 3u);
    // Record 0 is the ray mesh itself, so the first dust pass is record 1.
    EXPECT_EQ(Render().FrameJournal()[1].texture, L"dust.tga");
    // The last pass leaves its matrix set: a scale of 1 shows that the second layer came last, as
    // the first would have left 3.
    EXPECT_FLOAT_EQ(Render().GetTransform(qelcore::eTransformTexture1)(1, 1), 1.0f); // the second layer's
    EXPECT_EQ(Render().GetTextureStageState(1, 11), 1u);
    EXPECT_EQ(Render().GetTextureStageState(1, 24), 0u);
    EXPECT_EQ(Render().GetTextureStageState(0, 24), 0u);
    Render().End();

    // Without a Pil tag there is no dust pass, even though a dust texture is named.
    auto plain = Make("");
    Render().Begin();
    plain->Render();
    EXPECT_EQ(Render().FrameJournal().size(), 1u);
    Render().End();
}

TEST_F(LuchiPilTest, TheRaysDriftTowardsRandomTargetsOnlyWithBothRanges)
{
    GameSrand(42);
    // Predicts the target from the first number after the seed. The same seed is set again before
    // the object is made, so the object has to draw its target alpha before any other random
    // value.
    const float target = 0.2f + RandomFloat() * 0.4f;
    GameSrand(42);
    auto rays = Make("<Luchi MinDTime='1' MaxDTime='2' MinAlpha='0.2' MaxAlpha='0.6' Speed='0.5'/>");
    EXPECT_FLOAT_EQ(rays->GetRayAlpha(), 0.5f); // the material's own
    EXPECT_FLOAT_EQ(rays->GetMesh().GetAlpha(), 0.5f);
    rays->Update(0.1f, nullptr);
    EXPECT_FLOAT_EQ(rays->GetTargetAlpha(), target);
    const float step = target > 0.5f ? 0.05f : -0.05f;
    // One update of 0.1 s at Speed 0.5 moves the alpha by 0.05. A target of 0.3 gives 0.45, while
    // one of 0.52 lies nearer than a step and is taken exactly, without overshoot.
    const float expected = std::abs(target - 0.5f) <= 0.05f ? target : 0.5f + step;
    EXPECT_NEAR(rays->GetRayAlpha(), expected, 1e-6f);
    EXPECT_NEAR(rays->GetMaterial().Diffuse.a, expected, 1e-6f);
    EXPECT_NEAR(rays->GetMesh().GetAlpha(), expected, 1e-6f);
    // The farthest target, 0.2, is 0.3 away from the start and takes 0.6 s at this speed.
    rays->Update(1.0f, nullptr); // reached well within the second
    EXPECT_FLOAT_EQ(rays->GetRayAlpha(), target);
    EXPECT_EQ(rays->GetDirection(), 0.0f);
    rays->SetAlpha(3.0f);
    EXPECT_FLOAT_EQ(rays->GetAlpha(), 1.0f);
    rays->SetAlpha(0.5f);
    // The object's alpha multiplies the rays' own in the material, so the two can change
    // independently.
    EXPECT_NEAR(rays->GetMaterial().Ambient.a, target * 0.5f, 1e-6f);

    // One range of equal bounds (or none): the rays keep their alpha. A min
    // given alone above the default max of 0 lifts the max to it.
    for (const char* luchi : {"<Luchi MinDTime='1' MaxDTime='1' MinAlpha='0.2' MaxAlpha='0.6'/>",
                              "<Luchi MinDTime='1' MaxDTime='3' MinAlpha='0.4' MaxAlpha='-1'/>",
                              "<Luchi MinDTime='2' MinAlpha='0.2' MaxAlpha='0.6'/>",
                              "<Luchi MinDTime='1' MaxDTime='3' MinAlpha='0.4'/>", ""}) {
        SCOPED_TRACE(luchi);
        auto still = Make(luchi);
        // Five seconds outlast the longest delay given, 3 s, so a drift would have shown by now.
        // MinDTime='2' alone, for example, becomes a range from 2 to 2 and counts as no range.
        still->Update(5.0f, nullptr);
        EXPECT_FLOAT_EQ(still->GetRayAlpha(), 0.5f);
    }
}

TEST_F(LuchiPilTest, LoadFailures)
{
    CLuchiPil rays(mCore.get());
    EXPECT_EQ(rays.Load(Props("<Properties/>"), kScene, 0), E_FAIL);
    EXPECT_TRUE(Logged(L"No find attribute  NameModel"));
    // A missing attribute fails the load, but a model that cannot be found does not: the result is
    // 0, the error is logged and the Pil tag makes no layer. Update and Render must then cope
    // without a mesh.
    EXPECT_EQ(rays.Load(Props("<Properties NameModel='Nothing'><Pil/></Properties>"), kScene, 0), 0);
    EXPECT_TRUE(Logged(L"Load luchi model."));
    EXPECT_TRUE(rays.GetLayers().empty());
    rays.Update(1.0f, nullptr);
    rays.Render();
    CLuchiPil coreless(nullptr);
    EXPECT_EQ(coreless.Load(Props("<Properties NameModel='Fire'/>"), kScene, 0), E_FAIL);
}
