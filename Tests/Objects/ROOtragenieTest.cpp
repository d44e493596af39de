// The reflection: the vertices' X after a rewrite against the wave rule, the
// rewrite clock, the depth factor and the models the rule cannot divide by.
#include "Objects/DecoFixture.h"
#include "Objects/ROOtragenie.h"
#include "qelgame/Models.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

namespace {

class OtragenieTest : public DecoFixture {
protected:
    void SetUp() override
    {
        DecoFixture::SetUp();
        // Four strips of 40 x 10 stacked from z -40 to 0 (16 vertices, height
        // 40: the pivot puts them at z -20..20), and a flat triangle.
        std::string obj = "o Water\n";
        for (int row = 0; row <= 4; ++row)
            obj += "v -20 0 " + std::to_string(-40 + 10 * row) + "\nv 20 0 " + std::to_string(-40 + 10 * row) + "\n";
        for (int row = 0; row < 4; ++row) {
            const int a = 1 + 2 * row;
            obj += "f " + std::to_string(a) + " " + std::to_string(a + 1) + " " + std::to_string(a + 3) + " " +
                   std::to_string(a + 2) + "\n";
        }
        obj += "o Flat\nv 0 0 5\nv 10 0 5\nv 10 3 5\nf 11 12 13\n";
        mDir.Write("Data/Backs/water.qelm", obj);
    }
    std::unique_ptr<CROOtragenie> Make(const std::string& attributes)
    {
        auto r = std::make_unique<CROOtragenie>(mCore.get());
        EXPECT_EQ(r->Load(Props("<Properties FileModel='Data\\Backs\\water.qelm' " + attributes + "/>"), kScene, 0), 0);
        return r;
    }
    // The X and Z of every vertex of the model's first part as it is now.
    static std::vector<std::pair<float, float>> Vertices(CROOtragenie& r)
    {
        std::vector<std::pair<float, float>> out;
        qelcore::CSubMesh* part = r.GetModel()->GetMesh()->GetSubMesh(0);
        const auto& bytes = part->GetVertexBuffer().Bytes();
        for (std::size_t i = 0; i + sizeof(qelcore::SVertex) <= bytes.size(); i += sizeof(qelcore::SVertex)) {
            qelcore::SVertex v;
            std::memcpy(&v, bytes.data() + i, sizeof v);
            out.emplace_back(v.x, v.z);
        }
        return out;
    }
};

} // namespace

TEST_F(OtragenieTest, OneRewriteMovesEveryVertexByTheWaveRule)
{
    auto r = Make("NameModel='Water' Amplituda='2'");
    ASSERT_NE(r->GetModel(), nullptr);
    const int n = r->GetVertexCount();
    ASSERT_GT(n, 0);
    ASSERT_EQ(r->GetRestX().size(), static_cast<std::size_t>(n));
    EXPECT_FLOAT_EQ(r->GetReflectionAlpha(), 0.85f);
    EXPECT_FLOAT_EQ(r->GetModel()->GetMesh()->GetAlpha(), 0.85f);
    const float k = std::numbers::pi_v<float> / (40.0f / (static_cast<float>(n) / 6.0f + 3.0f)) * 1.3f;
    EXPECT_FLOAT_EQ(r->GetWaveNumber(), k);

    r->Update(0.05f, nullptr); // phase 0.25, one rewrite, 0.017 s kept
    EXPECT_FLOAT_EQ(r->GetPhase(), 0.25f);
    EXPECT_NEAR(r->GetRebuildTimer(), 0.017f, 1e-6f);
    const auto after = Vertices(*r);
    ASSERT_EQ(after.size(), static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        const auto [x, z] = after[static_cast<std::size_t>(j)];
        EXPECT_NEAR(x, r->GetRestX()[static_cast<std::size_t>(j)] + 2.0f * std::sin(0.25f + k * z), 1e-4f) << j;
    }

    // 0.01 s more gathers 0.027 s: the phase moves, the vertices wait.
    r->Update(0.01f, nullptr);
    EXPECT_FLOAT_EQ(r->GetPhase(), 0.3f);
    EXPECT_EQ(Vertices(*r), after);
}

TEST_F(OtragenieTest, StopProcentAboveOneHundredGrowsTheSwayWithDepth)
{
    struct SCase {
        const char* stop;
        float stored;
    };
    for (const SCase& c : {SCase{"50", 0.5f}, SCase{"200", 2.0f}}) {
        SCOPED_TRACE(c.stop);
        auto r = Make(std::string("NameModel='Water' Skorost='0' StopProcent='") + c.stop + "'");
        EXPECT_FLOAT_EQ(r->GetStopProcent(), c.stored);
        r->Update(0.04f, nullptr);
        const float k = r->GetWaveNumber();
        for (std::size_t j = 0; j < r->GetRestX().size(); ++j) {
            const auto [x, z] = Vertices(*r)[j];
            const float f = c.stored > 1.0f ? std::min(1.0f, (-z / 40.0f) / c.stored) : 1.0f;
            EXPECT_NEAR(x, r->GetRestX()[j] + 1.5f * f * std::sin(k * z), 1e-4f) << j;
        }
    }
}

TEST_F(OtragenieTest, WithoutModelOrHeightNothingBreaks)
{
    auto none = Make("Skorost='3'");
    EXPECT_EQ(none->GetModel(), nullptr);
    none->Update(1.0f, nullptr);
    EXPECT_FLOAT_EQ(none->GetPhase(), 0.0f); // updates are ignored
    EXPECT_EQ(none->Load(3), 1);
    Render().Begin();
    none->Render();
    EXPECT_TRUE(Render().FrameJournal().empty());
    Render().End();

    // A model of no height: the wave has no length to spread over, every
    // vertex takes the same sway and nothing turns into a NaN.
    auto flat = Make("NameModel='Flat' StopProcent='300' Alpha='0.5'");
    ASSERT_NE(flat->GetModel(), nullptr);
    EXPECT_FLOAT_EQ(flat->GetWaveNumber(), 0.0f);
    flat->Update(0.1f, nullptr);
    for (std::size_t j = 0; j < flat->GetRestX().size(); ++j)
        EXPECT_NEAR(Vertices(*flat)[j].first, flat->GetRestX()[j] + 1.5f * std::sin(0.5f), 1e-5f);
    flat->SetAlpha(0.3f);
    EXPECT_FLOAT_EQ(flat->GetModel()->GetMesh()->GetAlpha(), 0.3f);
    Render().Begin();
    flat->Render();
    ASSERT_EQ(Render().FrameJournal().size(), 1u);
    EXPECT_EQ(Render().FrameJournal()[0].name, L"Flat");
    Render().End();
}
