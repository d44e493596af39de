#include "Objects/Blesk.h"
#include "Objects/DecoFixture.h"
#include "Objects/Decoration.h"

#include <cmath>

namespace {

class BleskTest : public DecoFixture {
protected:
    // The sparkle lies at height 9; ten points along x from 0 to 90 (their
    // set's pivot at (45, 0, 5), so placed they are where they were drawn).
    void SetUp() override
    {
        DecoFixture::SetUp();
        mDir.Write("Data/Backs/shine.qelm", "o Blesk\nv -1 9 -1\nv 1 9 -1\nv 1 9 1\nv -1 9 1\nf 1 2 3 4\n");
        std::string points = "o Iskry\n";
        for (int i = 0; i < 10; ++i) points += "v " + std::to_string(10 * i) + " 0 " + std::to_string(i % 2 * 10) + "\n";
        points += "p 1 2 3 4 5 6 7 8 9 10\n";
        mDir.Write("Data/Backs/shine.qelp", points);
    }

    std::unique_ptr<CBlesk> MakeGlints(const std::string& point, const std::string& phases)
    {
        auto glints = std::make_unique<CBlesk>(mCore.get());
        mResult = glints->Load(Props("<Properties NameModel='Blesk' NamePoint='Data\\Backs\\shine.qelp'><Point " + point +
                                     "/>" + phases + "</Properties>"),
                               L"Data\\Backs\\shine.qelm", 0);
        return glints;
    }

    long mResult = 0;
};

} // namespace

TEST_F(BleskTest, OnePointThroughItsStatesWithItsAlphaAndScale)
{
    // Begin grows 0.1 -> 2 over 1 s, Center holds 1 s, End shrinks back over 1 s.
    auto glints = MakeGlints("MinDeltaTime='2' MaxDeltaTime='2' MinScale='2' MaxScale='2'",
                             "<Begin Scale='1' MinTime='1' MaxTime='1'/><Center MinTime='1' MaxTime='1'/>"
                             "<End Scale='-1' MinTime='1' MaxTime='1'/>");
    ASSERT_EQ(mResult, 0);
    ASSERT_EQ(glints->GetPoints().size(), 10u);
    const SBleskPoint& p = glints->GetPoints()[0];
    EXPECT_EQ(p.state, SBleskPoint::ePause);
    // The sparkles start evenly spread over the 2 s pause.
    EXPECT_FLOAT_EQ(glints->GetPoints()[7].duration, 1.4f);
    EXPECT_FLOAT_EQ(glints->GetPoints()[3].placement(3, 0), 30.0f);
    EXPECT_FLOAT_EQ(glints->GetPoints()[3].placement(3, 1), 9.0f);
    EXPECT_FLOAT_EQ(glints->GetPoints()[3].placement(3, 2), 10.0f);

    struct SRow {
        int state;
        float alpha, scale;
    } rows[] = {
        {2, 0.0f, 0.1f},          // the pause of 0 is over: Begin
        {2, 0.3125f, 0.69375f},   // fading in and growing
        {2, 0.625f, 1.2875f},
        {3, 0.9375f, 1.88125f},   // the last tenth of Begin
        {4, 1.0f, 1.88125f},      // Center keeps the scale of 0.9 of Begin
        {4, 1.0f, 1.88125f},
        {4, 1.0f, 1.88125f},
        {4, 1.0f, 1.88125f},
        {5, 1.0f, 1.88125f},      // End begins
        {6, 0.6875f, 1.3246094f}, // past its first tenth
        {6, 0.375f, 0.76796875f},
        {6, 0.0625f, 0.21132812f},
        {0, 0.0f, 0.1f},          // back to the schedule
        {1, 0.0f, 0.1f},          // the next pause: exactly 2 s
    };
    constexpr float dt = 0.3125f;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        glints->Update(dt, nullptr);
        SCOPED_TRACE(i);
        EXPECT_EQ(p.state, rows[i].state);
        EXPECT_NEAR(p.alpha, rows[i].alpha, 1e-5f);
        EXPECT_NEAR(p.scale, rows[i].scale, 1e-5f);
    }
    EXPECT_FLOAT_EQ(p.duration, 2.0f);
    // The sparkle turns at the speed 1 while shown: 12 turning steps.
    EXPECT_NEAR(p.angle, 12.0f * dt, 1e-4f);
    EXPECT_NEAR(p.render(0, 0), std::cos(p.angle) * 0.1f, 1e-5f);
    EXPECT_NEAR(p.render(1, 1), 1.0f, 1e-6f);
    EXPECT_NEAR(p.render(3, 0), 0.0f, 1e-4f);

    // Base alpha 0: a point waiting in its schedule is not drawn at all.
    glints->SetAlpha(0.5f);
    Render().Begin();
    glints->Render();
    int drawn = 0;
    for (const qelcore::SDrawRecord& r : Render().FrameJournal()) {
        drawn += r.name == L"Blesk";
        EXPECT_LE(r.alpha, 0.5f);
    }
    Render().End();
    EXPECT_EQ(drawn, 8); // points 2 and 3 have just ended their first cycle
}

TEST_F(BleskTest, SettingsAreMendedAndMissingPartsFailTheLoad)
{
    auto glints = MakeGlints("BaseScale='-2' MinScale='0' MaxScale='-1' BaseAlpha='3' MinDeltaTime='-1' MaxDeltaTime='-1'",
                             "<Begin/><Center/><End/>");
    ASSERT_EQ(mResult, 0);
    EXPECT_FLOAT_EQ(glints->GetBaseScale(), 0.1f);
    EXPECT_FLOAT_EQ(glints->GetBaseAlpha(), 1.0f);
    // A pause between 0 and 1: every point is scheduled at random.
    EXPECT_EQ(glints->GetPoints()[0].state, SBleskPoint::eSchedule);

    struct SCase {
        const char* xml;
        long result;
        const wchar_t* message;
    } cases[] = {
        {"<Properties NamePoint='x'/>", E_FAIL, L"No find attribute  NameModel"},
        {"<Properties NameModel='Blesk'/>", E_FAIL, L"No find attribute  NamePoint"},
        {"<Properties NameModel='Blesk' NamePoint='Data\\Backs\\shine.qelp'/>", E_FAIL, L"No find teg Point"},
        {"<Properties NameModel='Blesk' NamePoint='Data\\Backs\\shine.qelp'><Point/><Center/><End/></Properties>", E_FAIL,
         L"No find teg Begin"},
        {"<Properties NameModel='Nowhere' NamePoint='x'/>", 0, L"Load blesk model."},
        {"<Properties NameModel='Blesk' NamePoint='Data\\Backs\\none.qelp'/>", 0, L"Load blesk point model."},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.xml);
        qelcore::ClearDebugJournal();
        CBlesk g(mCore.get());
        EXPECT_EQ(g.Load(Props(c.xml), L"Data\\Backs\\shine.qelm", 0), c.result);
        EXPECT_TRUE(Logged(c.message));
        EXPECT_TRUE(g.GetPoints().empty());
    }
}
