// The scrolling texture: offsets, their wrap at -1 and 1, the play state
// with Stop and "Infinity", and the texture transform around the draw.
#include "Objects/DecoFixture.h"
#include "Objects/ROMoveTexture.h"
#include "qelgame/Models.h"

#include <memory>

namespace {

// Builds on DecoFixture, which supplies the core, the renderer and the scene path; each test makes
// its own scrollers, so no offset or play state carries over between cases.
class MoveTextureTest : public DecoFixture {
protected:
    std::unique_ptr<CROMoveTexture> Make(const std::string& attributes)
    {
        auto m = std::make_unique<CROMoveTexture>(mCore.get());
        // EXPECT rather than ASSERT, because ASSERT's bare return does not compile in a function
        // that returns a value; a failed load is reported and the object is still handed back.
        EXPECT_EQ(m->Load(Props("<Properties " + attributes + "/>"), kScene, 0), 0);
        return m;
    }
};

} // namespace

TEST_F(MoveTextureTest, OffsetsScrollAndWrapWithinOne)
{
    struct SCase {
        const char* attributes;
        float dt;
        int steps;
        float u, v;
    };
    // Dx and Dy are starting offsets, Vu and Vv speeds per second: in the last row U is 0.3 + 2 x
    // 0.5 x 0.1 = 0.4, while V has no speed and keeps 0.2.
    const SCase cases[] = {
        {"Vu='0.25'", 1.0f, 4, 1.0f, 0.0f},            // exactly 1 stays
        {"Vu='0.25'", 1.0f, 5, 0.25f, 0.0f},           // past 1 drops by 1: a repeat every 4 s
        {"Vx='1' Vu='0.5' Vy='9' Vv='-0.5'", 1.0f, 3, 0.5f, -0.5f}, // Vu and Vv win; -1.5 wraps to -0.5
        {"Vv='-0.25' Dy='-0.75'", 1.0f, 1, 0.0f, -1.0f},  // exactly -1 stays
        {"Vu='0.1' Dx='0.3' Dy='0.2'", 0.5f, 2, 0.4f, 0.2f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        auto m = Make(std::string("NameModel='Fire' ") + c.attributes);
        // The step count matters because the wrap acts between updates: in the third case V goes
        // -0.5, -1, then -1.5, which becomes -0.5.
        for (int i = 0; i < c.steps; ++i) m->Update(c.dt, nullptr);
        EXPECT_NEAR(m->GetOffsetU(), c.u, 1e-5f);
        EXPECT_NEAR(m->GetOffsetV(), c.v, 1e-5f);
    }
}

TEST_F(MoveTextureTest, PlayStateInfinityAndStop)
{
    auto endless = Make("NameModel='Fire' Vu='0.5'");
    endless->Stop(0); // the scene's reset leaves an endless scroll running
    endless->Update(1.0f, nullptr);
    EXPECT_FLOAT_EQ(endless->GetOffsetU(), 0.5f);
    // A nonzero argument halts even an endless scroll, so the offset keeps the 0.5 reached before.
    endless->Stop(1);
    endless->Update(1.0f, nullptr);
    EXPECT_FLOAT_EQ(endless->GetOffsetU(), 0.5f);

    // Without "Play" a scroll that is not endless starts in state 2, where updates leave the
    // offset alone.
    auto held = Make("NameModel='Fire' Vu='0.5' Infinity='0'");
    EXPECT_EQ(held->GetPlayState(), 2);
    held->Update(1.0f, nullptr);
    EXPECT_FLOAT_EQ(held->GetOffsetU(), 0.0f);

    auto once = Make("NameModel='Fire' Vu='0.5' Infinity='0' Play='1'");
    once->Update(1.0f, nullptr);
    EXPECT_FLOAT_EQ(once->GetOffsetU(), 0.5f);
    // Unlike the endless case above, 0 is enough here to return the scroll to state 2.
    once->Stop(0);
    EXPECT_EQ(once->GetPlayState(), 2);
}

TEST_F(MoveTextureTest, DrawsWithTheOffsetAsStageZeroTransformThenResetsIt)
{
    auto m = Make("NameModel='Fire' Vu='0.25' Vv='0.5' Alpha='0.8'");
    ASSERT_NE(m->GetModel(), nullptr);
    m->SetAlpha(0.5f);
    // The faded alpha multiplies the loaded one: 0.8 x 0.5 = 0.4.
    EXPECT_FLOAT_EQ(m->GetModel()->GetMesh()->GetAlpha(), 0.4f);
    m->Update(1.0f, nullptr);
    Render().Begin();
    m->Render();
    ASSERT_EQ(Render().FrameJournal().size(), 1u);
    EXPECT_EQ(Render().FrameJournal()[0].name, L"Fire");
    EXPECT_FLOAT_EQ(Render().FrameJournal()[0].alpha, 0.4f);
    EXPECT_EQ(Render().GetTextureStageState(0, 24), 0u);
    // Elements (2, 0) and (2, 1) carry the U and V shift; left at 0.25 and 0.5 they would move the
    // texture of whatever is drawn next.
    const qelmath::Mat4<float>& after = Render().GetTransform(qelcore::eTransformTexture0);
    EXPECT_FLOAT_EQ(after(2, 0), 0.0f);
    EXPECT_FLOAT_EQ(after(2, 1), 0.0f);
    Render().End();

    // Loading without a model name still succeeds; updating and drawing must then cope with a null
    // model and record no draw.
    auto none = Make("Vu='1'");
    EXPECT_EQ(none->GetModel(), nullptr);
    none->Update(0.5f, nullptr);
    Render().Begin();
    none->Render();
    EXPECT_TRUE(Render().FrameJournal().empty());
    Render().End();
}
