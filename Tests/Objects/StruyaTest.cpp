// The stream: its phase timeline (growing, widening, running, ending), the
// layers' scrolling, the matrix and alpha it draws with, Stop and the loads
// that fail or leave it off.
#include "Objects/DecoFixture.h"
#include "Objects/Decoration.h"
#include "Objects/Struya.h"

#include <memory>

namespace {

class StruyaTest : public DecoFixture {
protected:
    void SetUp() override
    {
        DecoFixture::SetUp();
        qelcore::SRenderSeting s;
        s.name = L"MT_STRUYA";
        mSeting = Render().GetSetingsManager().Add(s);
    }
    std::unique_ptr<CStruya> Make(const std::string& attributes, const std::string& layers = "")
    {
        auto s = std::make_unique<CStruya>(mCore.get());
        EXPECT_EQ(s->Load(Props("<Properties NameModel='Fire' " + attributes + ">" + layers + "</Properties>"), kScene,
                          0),
                  0);
        return s;
    }
    static void Run(CStruya& s, float seconds, float dt = 0.01f)
    {
        for (float t = dt / 2.0f; t < seconds; t += dt) s.Update(dt, nullptr);
    }
    int mSeting = -1;
};

} // namespace

TEST_F(StruyaTest, GrowingWithoutTimeScaleWidensWithTheLength)
{
    auto s = Make("TimeBegin='1' Time='2' TimeEnd='1' State='0'");
    EXPECT_EQ(s->GetPhase(), CStruya::eGrowing);
    EXPECT_EQ(s->GetHold(), 1);
    EXPECT_FLOAT_EQ(s->GetLength(), 0.2f);
    EXPECT_FLOAT_EQ(s->GetWidth(), 0.5f);
    EXPECT_FLOAT_EQ(s->GetFade(), 0.0f);
    Run(*s, 0.1f);
    EXPECT_NEAR(s->GetFade(), 0.5f, 1e-4f);
    Run(*s, 0.11f);
    EXPECT_FLOAT_EQ(s->GetFade(), 1.0f); // faded in after a fifth of the growth
    Run(*s, 0.3f);
    EXPECT_FLOAT_EQ(s->GetWidth(), 1.0f); // full width after 0.5 s
    EXPECT_NEAR(s->GetLength(), 0.71f, 1e-4f);
    EXPECT_EQ(s->GetPhase(), CStruya::eGrowing);
    Run(*s, 0.3f);
    EXPECT_FLOAT_EQ(s->GetLength(), 1.0f); // full length after 0.8 s
    EXPECT_EQ(s->GetPhase(), CStruya::eWidening);
    s->Update(0.01f, nullptr); // widening ends at once
    EXPECT_EQ(s->GetPhase(), CStruya::eRunning);
    Run(*s, 5.0f); // held: the run never ends by itself
    EXPECT_EQ(s->GetPhase(), CStruya::eRunning);

    s->Stop(1); // ends after the current run
    EXPECT_EQ(s->GetHold(), 0);
    for (int i = 0; i < 205 && s->GetPhase() == CStruya::eRunning; ++i) s->Update(0.01f, nullptr);
    EXPECT_EQ(s->GetPhase(), CStruya::eEnding);
}

TEST_F(StruyaTest, GrowingWithTimeScaleThenWidensAndEndingFadesInTheLastTenth)
{
    auto s = Make("TimeBegin='1' TimeScale='2' Time='1' TimeEnd='1' State='0'");
    Run(*s, 0.81f);
    EXPECT_FLOAT_EQ(s->GetLength(), 1.0f);
    EXPECT_FLOAT_EQ(s->GetWidth(), 0.5f); // the width waits for the widening
    EXPECT_EQ(s->GetPhase(), CStruya::eWidening);
    Run(*s, 0.97f);
    EXPECT_EQ(s->GetPhase(), CStruya::eWidening);
    Run(*s, 0.04f); // widened over 1 s
    EXPECT_EQ(s->GetPhase(), CStruya::eRunning);
    EXPECT_FLOAT_EQ(s->GetWidth(), 1.0f);

    // Ending from full width: the width falls to 0.1 in 0.9 s, the fade only
    // in its last tenth, ten times as fast; then the stream is off.
    s->SetState(0, CStruya::eEnding, 1);
    EXPECT_FLOAT_EQ(s->GetPhaseTimer(), 0.0f);
    Run(*s, 0.79f);
    EXPECT_FLOAT_EQ(s->GetFade(), 1.0f);
    EXPECT_NEAR(s->GetWidth(), 0.21f, 1e-3f);
    Run(*s, 0.05f);
    EXPECT_LT(s->GetFade(), 1.0f);
    EXPECT_GT(s->GetFade(), 0.0f);
    Run(*s, 0.08f);
    EXPECT_TRUE(s->IsStopped());
    EXPECT_FLOAT_EQ(s->GetFade(), 0.0f);
    EXPECT_FLOAT_EQ(s->GetWidth(), 0.1f);
    // Asking an off stream to end does nothing.
    s->SetState(0, CStruya::eEnding, 0);
    EXPECT_TRUE(s->IsStopped());
}

TEST_F(StruyaTest, LayersScrollAndEachDrawsTheMeshWithItsOffset)
{
    auto s = Make("State='2'", "<Struya Speed='0.5'/><Struya dv='0.25' Speed='-0.1'/>");
    ASSERT_EQ(s->GetLayers().size(), 2u);
    Run(*s, 1.0f);
    EXPECT_NEAR(s->GetLayers()[0].offset, -0.5f, 1e-4f);
    EXPECT_NEAR(s->GetLayers()[0].matrix(2, 1), -0.5f, 1e-4f);
    EXPECT_NEAR(s->GetLayers()[1].offset, 0.35f, 1e-4f);
    Run(*s, 1.02f);
    EXPECT_NEAR(s->GetLayers()[0].offset, -0.01f, 1e-3f); // wrapped from -1 to 0 after 2 s

    s->SetAlpha(1.5f);
    EXPECT_FLOAT_EQ(s->GetAlpha(), 1.0f);
    s->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(s->GetMaterial().Diffuse.a, 0.5f);
    EXPECT_FLOAT_EQ(s->GetMaterial().Ambient.a, 0.5f);
    // The mesh's own transform places it: the fire quad's pivot (0, 5, 40).
    EXPECT_FLOAT_EQ(s->GetStreamMatrix()(3, 2), 40.0f);
    // A texture another object left on stage 0 is not the stream's.
    qelcore::CTexture stale;
    ASSERT_GE(Render().LoadTexture(L"glow.tga", stale), 0);
    Render().BindTexture(0, stale);
    Render().Begin();
    s->Render();
    ASSERT_EQ(Render().FrameJournal().size(), 2u);
    for (const qelcore::SDrawRecord& r : Render().FrameJournal()) {
        EXPECT_EQ(r.name, L"Fire");
        EXPECT_EQ(r.texture, L""); // the fire quad's own: none
        EXPECT_EQ(r.renderSeting, mSeting);
        EXPECT_FLOAT_EQ(r.alpha, 0.5f);
    }
    EXPECT_EQ(Render().GetTextureStageState(0, 24), 0u);
    Render().End();
    s->SetAlpha(-1.0f);
    EXPECT_FLOAT_EQ(s->GetAlpha(), 0.0f);

    // The scene's reset switches it off for good.
    s->Stop(0);
    EXPECT_TRUE(s->IsStopped());
    Run(*s, 1.0f);
    Render().Begin();
    s->Render();
    EXPECT_TRUE(Render().FrameJournal().empty());
    Render().End();
}

TEST_F(StruyaTest, LoadsThatFailOrStayOff)
{
    CStruya s(mCore.get());
    EXPECT_EQ(s.Load(nullptr, kScene, 0), E_FAIL);
    EXPECT_TRUE(Logged(L"Null xml element."));
    EXPECT_EQ(s.Load(Props("<Properties State='2'/>"), kScene, 0), E_FAIL);
    EXPECT_TRUE(Logged(L"No find attribute  NameModel"));
    CStruya blind(nullptr);
    EXPECT_EQ(blind.Load(Props("<Properties NameModel='Fire'/>"), kScene, 0), E_FAIL);
    EXPECT_TRUE(Logged(L"Null render system"));

    auto missing = std::make_unique<CStruya>(mCore.get());
    EXPECT_EQ(missing->Load(Props("<Properties NameModel='Nothing' State='2'/>"), kScene, 0), 0);
    EXPECT_TRUE(Logged(L"Load struya model."));
    EXPECT_TRUE(missing->IsStopped());

    // Without "State", or with one out of range, the stream is off and never shows.
    for (const char* state : {"", "State='3'", "State='-2'"}) {
        SCOPED_TRACE(state);
        auto off = Make(state, "<Struya Speed='1'/>");
        EXPECT_TRUE(off->IsStopped());
        Run(*off, 1.0f);
        EXPECT_FLOAT_EQ(off->GetLayers()[0].offset, 0.0f);
        Render().Begin();
        off->Render();
        EXPECT_TRUE(Render().FrameJournal().empty());
        Render().End();
    }
}
