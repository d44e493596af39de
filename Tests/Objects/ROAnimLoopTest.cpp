// The looping model and texture animations: frame selection at the phase's
// edges, the two wraps, gaps, limits and the scene's reset.
#include "Objects/DecoFixture.h"
#include "Objects/ROAnimLoop.h"
#include "qelgame/Models.h"

#include <memory>

namespace {

// Each test gets a fresh model file and three one-texel textures. The two helpers turn an
// attribute string into a loaded loop, so a test states only the attributes it is about.
class AnimLoopTest : public DecoFixture {
protected:
    void SetUp() override
    {
        DecoFixture::SetUp();
        // Bat01, Bat03 and Bat04: frame 2 is missing. Flag is a single frame.
        std::string obj;
        // Face indexes count vertices through the whole file, not per object: Bat01 uses 1 2 3,
        // Bat03 uses 4 5 6, and so on.
        int v = 1;
        for (const char* name : {"Bat01", "Bat03", "Bat04", "Flag"}) {
            obj += std::string("o ") + name + "\nv 0 0 0\nv 10 0 0\nv 10 0 10\nf " + std::to_string(v) + " " +
                   std::to_string(v + 1) + " " + std::to_string(v + 2) + "\n";
            v += 3;
        }
        mDir.Write("Data/Backs/loop.qelm", obj);
        for (int n = 1; n <= 3; ++n)
            mDir.Write("Data/Textures/svet0" + std::to_string(n) + "_a.tga", Tga(1, 1, {0xFF000000u + n}));
    }
    // The attributes are spliced into the element, so their values need single quotes. A failed
    // load is reported but the loop is still returned.
    std::unique_ptr<CROAnimModelLoop> Models(const std::string& attributes)
    {
        auto loop = std::make_unique<CROAnimModelLoop>(mCore.get());
        EXPECT_EQ(loop->Load(Props("<Properties FileModel='Data\\Backs\\loop.qelm' " + attributes + "/>"), kScene, 0), 0);
        return loop;
    }
    // The texture names are put together from the prefix, a two-digit number from 01 and the
    // suffix, as in svet02_a.tga.
    std::unique_ptr<CROAnimTextureLoop> Textures(const std::string& attributes)
    {
        auto loop = std::make_unique<CROAnimTextureLoop>(mCore.get());
        EXPECT_EQ(loop->Load(Props("<Properties NameModel='Fire' TextreName='svet' TextreName2='_a.tga' " + attributes +
                                   "/>"),
                             kScene, 2),
                  0);
        return loop;
    }
};

} // namespace

TEST(LoopFrame, FrameAtPhaseBoundaries)
{
    struct SCase {
        int count;
        float phase;
        int direction;
        int frame;
    };
    // Backwards the count starts at the last frame: with four frames phase 0 gives 3, -0.25 gives
    // 2 and -1 gives 0.
    const SCase cases[] = {
        {4, 0.0f, 1, 0},   {4, 0.2499f, 1, 0}, {4, 0.25f, 1, 0}, // 3.999 x 0.25 is just under 1
        {4, 0.2503f, 1, 1}, {4, 0.999f, 1, 3}, {4, 1.0f, 1, 3},  // never frame 4
        {4, 0.0f, -1, 3},  {4, -0.25f, -1, 2}, {4, -0.999f, -1, 0}, {4, -1.0f, -1, 0},
        {1, 0.7f, 1, 0},   {0, 0.5f, 1, 0},    {4, 3.5f, 1, 3},   {4, -0.5f, 1, 0}, // out of the rule: kept in range
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " frames, phase " << c.phase << " dir " << c.direction);
        EXPECT_EQ(LoopFrameNumber(c.count, c.phase, c.direction), c.frame);
    }
}

TEST_F(AnimLoopTest, ModelLoopLoadsNumberedFramesWithGapsAndWrapsByTheFraction)
{
    auto loop = Models("NameModel='Bat' CountKadr='4' CountKadrSek='8'");
    EXPECT_EQ(loop->GetFrameCount(), 4);
    // Loops per second: 8 frames a second over 4 frames. The missing frame still counts, so the
    // gap keeps its share of the time.
    EXPECT_FLOAT_EQ(loop->GetPhaseSpeed(), 2.0f);
    EXPECT_NE(loop->GetFrame(0), nullptr);
    EXPECT_EQ(loop->GetFrame(1), nullptr); // the gap
    // The stale entry proves that the list is replaced, not appended to.
    std::vector<std::wstring> names{L"stale"};
    loop->GetModelNames(names);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Bat01", L"Bat03", L"Bat04"}));

    loop->Update(0.15f, nullptr); // phase 0.3: frame 1, the gap draws nothing
    EXPECT_EQ(loop->GetCurrentFrame(), 1);
    Render().Begin();
    loop->Render();
    EXPECT_TRUE(Render().FrameJournal().empty());
    loop->Update(0.2f, nullptr); // 0.7: frame 2 = Bat03
    // The gap left the journal empty, so the single record must come from this draw.
    loop->Render();
    ASSERT_EQ(Render().FrameJournal().size(), 1u);
    EXPECT_EQ(Render().FrameJournal()[0].name, L"Bat03");
    Render().End();
    loop->Update(1.4f, nullptr); // 0.7 + 2.8 = 3.5: the fraction 0.5
    EXPECT_NEAR(loop->GetPhase(), 0.5f, 1e-5f);

    // Backwards: the phase falls to -1 and the frames count down.
    auto back = Models("NameModel='Bat' CountKadr='4' CountKadrSek='4' Napr='-1'");
    // 4 frames a second over 4 frames is one loop a second, and the negative direction turns 0.25
    // s into -0.25.
    back->Update(0.25f, nullptr);
    EXPECT_NEAR(back->GetPhase(), -0.25f, 1e-6f);
    EXPECT_EQ(back->GetCurrentFrame(), 2);
    // -1.25 loses its whole loop and keeps the sign, which leaves -0.25.
    back->Update(1.0f, nullptr);
    EXPECT_NEAR(back->GetPhase(), -0.25f, 1e-5f);

    // A reset keeps an endless loop running from 0; one that is not endless holds.
    loop->Stop(0);
    EXPECT_EQ(loop->GetPhase(), 0.0f);
    EXPECT_EQ(loop->GetPlayState(), 1);
    loop->Stop(1);
    EXPECT_EQ(loop->GetPlayState(), 2);
    // Without the endless flag the loop is already in state 2 after loading, the state Stop(1)
    // gave above.
    auto once = Models("NameModel='Bat' CountKadr='4' Infinity='0'");
    EXPECT_EQ(once->GetPlayState(), 2);
}

TEST_F(AnimLoopTest, ModelLoopLimitsAndTheSingleFrame)
{
    auto single = Models("NameModel='Flag' CountKadr='1'");
    ASSERT_NE(single->GetFrame(0), nullptr); // no number for one frame
    auto none = Models("NameModel='Bat'");
    EXPECT_EQ(none->GetFrameCount(), 0);
    none->Update(1.0f, nullptr);
    EXPECT_EQ(none->GetPhase(), 0.0f);
    // Most of these numbered models do not exist, yet the load succeeds: missing frames are gaps,
    // and only the count is limited.
    auto many = Models("NameModel='Bat' CountKadr='55' Play='0'");
    EXPECT_EQ(many->GetFrameCount(), CROAnimModelLoop::kMaxFrames);
    many->Update(1.0f, nullptr);
    EXPECT_EQ(many->GetPhase(), 0.0f); // held
}

TEST_F(AnimLoopTest, TextureLoopNeverSelectsAnEmptyFrame)
{
    // 3 frames at 3 a second make one loop a second, so the phase advances by the seconds passed.
    auto loop = Textures("CountKadr='3' CountKadrSek='3' Color='0x80FF0000'");
    ASSERT_NE(loop->GetModel(), nullptr);
    EXPECT_NEAR(loop->GetModel()->GetMesh()->GetAlpha(), 128.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(loop->GetModel()->GetMesh()->GetMaterial(0)->Diffuse.r, 1.0f);
    // The object's alpha multiplies the colour's own: 0.5 x 128/255 is 64/255.
    loop->SetAlpha(0.5f);
    EXPECT_NEAR(loop->GetModel()->GetMesh()->GetMaterial(0)->Diffuse.a, 64.0f / 255.0f, 1e-6f);
    // 0.5 x 3 is 1.5, so frame 1; file numbers start at 1, hence svet02.
    loop->Update(0.5f, nullptr); // phase 0.5: frame 1
    EXPECT_EQ(loop->GetModel()->GetMesh()->GetTexture(0, 0)->GetName(), L"svet02_a.tga");
    loop->Update(0.6f, nullptr); // 1.1 loses 1: 0.1
    EXPECT_NEAR(loop->GetPhase(), 0.1f, 1e-5f);
    // A frame longer than two loops: 0.1 + 2.5 = 2.6 would be 1.6 after losing 1.
    loop->Update(2.5f, nullptr);
    EXPECT_NEAR(loop->GetPhase(), 0.6f, 1e-4f);
    // 0.6 x 3 is 1.8, so frame 1. A phase left at 1.6 would point past the third texture.
    EXPECT_EQ(loop->GetCurrentFrame(), 1);
    EXPECT_FALSE(loop->GetModel()->GetMesh()->GetTexture(0, 0)->Empty());

    auto limited = Textures("CountKadr='40' Infinity='0'");
    EXPECT_EQ(limited->GetFrameCount(), CROAnimTextureLoop::kMaxFrames);
    EXPECT_EQ(limited->GetPlayState(), 2);
    auto longName = std::make_unique<CROAnimTextureLoop>(mCore.get());
    longName->Load(Props("<Properties TextreName='" + std::string(100, 'x') + "'/>"), kScene, 0);
    EXPECT_EQ(longName->GetPrefix().size(), CROAnimTextureLoop::kPrefixChars - 1);
    EXPECT_EQ(longName->GetModel(), nullptr);
    // Nothing is compared here: updating and drawing without a model only have to return.
    longName->Update(1.0f, nullptr);
    longName->Render();
}
