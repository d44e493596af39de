// The floating and swaying models: offsets and angles at fixed times with a
// given phase offset, the amplitude a model name gives, and a rate of 0.
#include "Objects/DecoFixture.h"
#include "Objects/ROPlavaet.h"
#include "Objects/ROSimpleDerevo.h"
#include "qelgame/Models.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

class SwayTest : public DecoFixture {
protected:
    void SetUp() override
    {
        DecoFixture::SetUp();
        mDir.Write("Data/Backs/sway.qelm", "o Ivy_left_10\nv 0 0 0\nv 10 0 0\nv 10 0 20\nf 1 2 3\n"
                                           "o Ivy_10\nv 0 0 0\nv 10 0 0\nv 10 0 20\nf 4 5 6\n"
                                           "o Ivy_left_\nv 0 0 0\nv 10 0 0\nv 10 0 20\nf 7 8 9\n");
    }
    std::unique_ptr<CROPlavaet> Float(const std::string& inner, const std::string& model = "NameModel='Marker'")
    {
        auto p = std::make_unique<CROPlavaet>(mCore.get());
        EXPECT_EQ(p->Load(Props("<Properties " + model + ">" + inner + "</Properties>"), kScene, 0), 0);
        return p;
    }
    std::unique_ptr<CROSimpleDerevo> Sway(const std::string& attributes)
    {
        auto s = std::make_unique<CROSimpleDerevo>(mCore.get());
        EXPECT_EQ(s->Load(Props("<Properties FileModel='Data\\Backs\\sway.qelm' " + attributes + "/>"), kScene, 0), 0);
        return s;
    }
};

} // namespace

TEST_F(SwayTest, FloatingOffsetsFollowBothSinesFromTheGivenPhase)
{
    auto p = Float("<PropertiesX dAlpha='0'/><PropertiesZ dAlpha='1'/>");
    ASSERT_NE(p->GetModel(), nullptr);
    const qelmath::Vec3<float> base(120.0f, 7.0f, 20.0f); // the marker's pivot
    EXPECT_EQ(p->GetBasePosition(), base);
    for (float t : {0.5f, 1.0f, 2.0f}) {
        SCOPED_TRACE(t);
        auto q = Float("<PropertiesX dAlpha='0'/><PropertiesZ dAlpha='1'/>");
        q->Update(t, nullptr);
        EXPECT_NEAR(q->GetOffset().x, std::sin(0.5f * t) * 4.0f, 1e-5f);
        EXPECT_NEAR(q->GetOffset().z, std::sin(1.0f + 0.7f * t) * 1.0f, 1e-5f);
        EXPECT_FLOAT_EQ(q->GetOffset().y, 0.0f);
        Render().Begin();
        q->Render();
        ASSERT_EQ(Render().FrameJournal().size(), 1u);
        const qelmath::Vec3<float> drawn = Render().FrameJournal()[0].position;
        EXPECT_NEAR(drawn.x, base.x + q->GetOffset().x, 1e-4f);
        EXPECT_NEAR(drawn.z, base.z + q->GetOffset().z, 1e-4f);
        Render().End();
    }

    // Own amplitudes and rates; a phase past 2 pi is brought back once.
    auto r = Float("<PropertiesX Amplituda='10' Chastota='2' dAlpha='0.25'/><PropertiesZ Amplituda='3' Chastota='1' "
                   "dAlpha='0'/>");
    r->Update(4.0f, nullptr); // X phase 8 -> 8 - 2 pi
    EXPECT_NEAR(r->GetPhase().x, 8.0f - 2.0f * kPi, 1e-5f);
    EXPECT_NEAR(r->GetOffset().x, std::sin(0.25f + 8.0f) * 10.0f, 1e-4f);
    EXPECT_NEAR(r->GetOffset().z, std::sin(4.0f) * 3.0f, 1e-5f);
}

TEST_F(SwayTest, FloatingPhaseOffsetsAreDrawnPerRateUnlessGiven)
{
    for (int i = 0; i < 20; ++i) {
        CROPlavaet p(mCore.get());
        EXPECT_GE(p.GetPhaseOffset().x, 0.0f);
        EXPECT_LE(p.GetPhaseOffset().x, 2.0f * kPi / 0.5f);
        EXPECT_LE(p.GetPhaseOffset().z, 2.0f * kPi / 0.7f);
    }
    // "Chastota" without "dAlpha" draws a new offset for that axis; with it,
    // the given one stays. A rate of 0 stands still and divides by nothing.
    GameSrand(99);
    auto drawn = Float("<PropertiesX Chastota='4'/><PropertiesZ Chastota='0' dAlpha='0.5'/>");
    EXPECT_LE(drawn->GetPhaseOffset().x, 2.0f * kPi / 4.0f);
    EXPECT_FLOAT_EQ(drawn->GetPhaseOffset().z, 0.5f);
    auto still = Float("<PropertiesZ Chastota='0'/>");
    EXPECT_TRUE(std::isfinite(still->GetPhaseOffset().z));
    EXPECT_LE(still->GetPhaseOffset().z, 2.0f * kPi);
    still->Update(3.0f, nullptr);
    EXPECT_FLOAT_EQ(still->GetPhase().z, 0.0f);
    EXPECT_TRUE(std::isfinite(still->GetOffset().z));

    auto none = Float("<PropertiesX dAlpha='0'/>", "");
    EXPECT_EQ(none->GetModel(), nullptr);
    none->Update(1.0f, nullptr);
    EXPECT_FLOAT_EQ(none->GetPhase().x, 0.5f);
    Render().Begin();
    none->Render();
    EXPECT_TRUE(Render().FrameJournal().empty());
    Render().End();
}

TEST_F(SwayTest, SwayAngleAndTheAmplitudeOfTheName)
{
    struct SCase {
        const char* attributes;
        float amplitude; // radians
    };
    const SCase cases[] = {
        {"NameModel='Ivy_left_10'", 10.0f * kPi / 180.0f}, // three parts: the last one is degrees
        {"NameModel='Ivy_10'", kPi / 180.0f},              // two parts keep one degree
        {"NameModel='Ivy_left_'", 0.0f},                   // an empty last part reads as 0
        {"NameModel='Ivy_left_10' Amplituda='5'", 0.0873f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        EXPECT_NEAR(Sway(c.attributes)->GetAmplitude(), c.amplitude, 1e-4f);
    }

    auto s = Sway("NameModel='Ivy_left_10' Chastota='1.5' dAlpha='0.5'");
    ASSERT_NE(s->GetModel(), nullptr);
    std::vector<std::wstring> names{L"stale"};
    s->GetModelNames(names);
    EXPECT_EQ(names, std::vector<std::wstring>{L"Ivy_left_10"});
    for (int step = 1; step <= 3; ++step) {
        s->Update(1.0f, nullptr);
        const float angle = std::sin(0.5f + 1.5f * static_cast<float>(step)) * 10.0f * kPi / 180.0f;
        EXPECT_NEAR(s->GetAngle(), angle, 1e-5f);
        // The model is turned from its own direction by that angle, not by the sum of the frames' angles.
        const qelmath::Mat4<float>& m = s->GetModel()->GetOrientationMatrix3D();
        EXPECT_NEAR(std::atan2(m(0, 2), m(0, 0)), std::atan2(std::sin(angle), std::cos(angle)), 1e-4f) << step;
    }
    EXPECT_NEAR(s->GetPhase(), 4.5f, 1e-5f);
    s->Update(2.0f, nullptr); // 7.5 -> 7.5 - 2 pi
    EXPECT_NEAR(s->GetPhase(), 7.5f - 2.0f * kPi, 1e-5f);

    auto none = Sway("Chastota='1'");
    std::vector<std::wstring> empty{L"stale"};
    none->GetModelNames(empty);
    EXPECT_TRUE(empty.empty());
    none->Update(1.0f, nullptr);
    EXPECT_FLOAT_EQ(none->GetPhase(), 1.0f);
}
