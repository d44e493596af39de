/*
 * Checks the fire effect, a grid of heat values stepped at a fixed interval and shown as a palette
 * texture on a quad taken from a model. Most tests load a fire through the fixture and read its
 * state back through getters. The grid test also steps a separate copy of the heat rules and
 * compares the two cell by cell. Both sides draw from the game's one random generator, so that
 * comparison needs the same seed before each run and the same number and order of draws in each.
 */
#include "Objects/DecoFixture.h"
#include "Objects/Decoration.h"
#include "Objects/Fire.h"

#include <algorithm>

namespace {

using V3 = qelmath::Vec3<float>;

class FireTest : public DecoFixture {
protected:
    // Hands back the fire even when loading failed, leaving the load's result in mResult for the
    // test to check.
    std::unique_ptr<CFire> MakeFire(const std::string& attributes)
    {
        auto fire = std::make_unique<CFire>(mCore.get());
        mResult = fire->Load(Props("<Properties NameModel='Fire' " + attributes + "/>"), kScene, 0);
        return fire;
    }
    long mResult = 0;
};

// The heat grid stepped by hand, cell by cell, as a check of the fire's own.
struct SGrid {
    // The width must be at least 16, because the spark strip covers eight columns on each side of
    // the middle. Heat is stored row by row, so cell k lies in row k / w, column k % w.
    int w, h, cooling, hottest;
    float chance;
    std::vector<int> heat;

    // One pass works in place in rising cell order, so heat copied to the right or to a higher row
    // can be picked up again in the same step. Splitting the pass into an old and a new grid would
    // give other results.
    void Step()
    {
        // Sparks go into row 2 only; at width 24 they take columns 4 to 19. A number is drawn for
        // each of the 16 cells whether or not it lights.
        for (int c = w / 2 - 8; c <= w / 2 + 7; ++c)
            if (static_cast<float>(GameRand()) / 32767.0f < chance) heat[static_cast<std::size_t>(2 * w + c)] = hottest;
        auto at = [&](int k) -> int& { return heat[static_cast<std::size_t>(k)]; };
        const int n = w * h;
        for (int k = 0; k < n; ++k) {
            // The draw comes before the heat test so that cold cells use up a number too; swapping
            // the two would shift the random sequence. The mask has four bits, all of which must
            // be clear, so about one cell in sixteen goes on.
            if ((GameRand() & 0x311) != 0 || at(k) < 1) continue;
            // The cooled value overwrites the neighbours even where they were hotter. With cooling
            // 2, a cell of 99 becomes 97, the rows it reaches get 97 and its side neighbours 94.
            at(k) = std::max(at(k) - cooling, 0);
            if (k >= w) at(k - w) = at(k);
            // This bound and the next keep both upward copies out of the topmost row, which
            // therefore stays cold.
            if (k < n - 2 * w) at(k + w) = at(k);
            if (k < n - 3 * w) at(k + 2 * w) = at(k);
            if (k % w != 0) at(k - 1) = std::max(at(k) - 3, 0);
            // The last two columns pass nothing to the right, so the last column never takes heat
            // from its left neighbour.
            if ((k + 1) % w != 0 && (k + 2) % w != 0) at(k + 1) = std::max(at(k) - 3, 0);
        }
    }
};

} // namespace

TEST_F(FireTest, LoadsTheQuadFromItsModelAndMendsItsSettings)
{
    // Each value here is out of range except the height: width 8 becomes 16, cooling 0 becomes 1,
    // the step and the spark chance fall back to 0.1, and alpha 3 is cut to 1.
    auto fire = MakeFire("TSizeX='8' TSizeY='20' KoefUgasanie='0' DeltaTime='0' KoefRand='-1' Alpha='3'");
    ASSERT_EQ(mResult, 0);
    EXPECT_EQ(fire->GetWidth(), 16);
    EXPECT_EQ(fire->GetHeight(), 20);
    EXPECT_EQ(fire->GetCooling(), 1);
    EXPECT_FLOAT_EQ(fire->GetStep(), 0.1f);
    EXPECT_FLOAT_EQ(fire->GetSparkChance(), 0.1f);
    EXPECT_FLOAT_EQ(fire->GetAlpha(), 1.0f);
    EXPECT_EQ(fire->GetRenderSeting(), mFireSeting);
    EXPECT_EQ(fire->GetTexture().GetWidth(), 16);
    EXPECT_EQ(fire->GetPalette().size(), 100u);
    // Pivot (0, 5, 40); the quad's top edge first, the base (texture row 0) last.
    EXPECT_EQ(fire->GetPosition3D(), V3(0.0f, 5.0f, 40.0f));
    // Corners are stored relative to the pivot: z 40 and -40 around pivot z 40 give the model's
    // edges at 80 and 0.
    const SFireVertex* q = fire->GetQuad();
    EXPECT_EQ(V3(q[0].x, q[0].y, q[0].z), V3(-50.0f, 0.0f, 40.0f));
    EXPECT_EQ(V3(q[1].x, q[1].y, q[1].z), V3(50.0f, 0.0f, 40.0f));
    EXPECT_EQ(V3(q[2].x, q[2].y, q[2].z), V3(-50.0f, 0.0f, -40.0f));
    EXPECT_EQ(V3(q[3].x, q[3].y, q[3].z), V3(50.0f, 0.0f, -40.0f));
    EXPECT_EQ(q[0].v, 0.99f);
    EXPECT_EQ(q[3].u, 1.0f);
    // The centre is the middle of the base edge, not the pivot: z is 40 - 40 = 0.
    EXPECT_EQ(fire->GetFireCenter(), V3(0.0f, 5.0f, 0.0f));
}

TEST_F(FireTest, TheSecondAndFourthCornersTakeTheBoxsGreatestHeight)
{
    // A model whose box spans y 2..30: the quad's right-hand corners lie at
    // its top, the left-hand ones at its bottom.
    mDir.Write("Data/Backs/slope.qelm", "o Fire\nv -50 2 0\nv 50 30 0\nv 50 30 80\nv -50 2 80\nf 1 2 3 4\n");
    CFire fire(mCore.get());
    ASSERT_EQ(fire.Load(Props("<Properties NameModel='Fire'/>"), L"Data\\Backs\\slope.qelm", 0), 0);
    const SFireVertex* q = fire.GetQuad();
    // Heights are compared after taking off the pivot the fire itself reports, so the test doesn't
    // depend on where in the box that pivot lies.
    const V3 pivot = fire.GetPosition3D();
    EXPECT_EQ(q[0].y, 2.0f - pivot.y);
    EXPECT_EQ(q[1].y, 30.0f - pivot.y);
    EXPECT_EQ(q[2].y, 2.0f - pivot.y);
    EXPECT_EQ(q[3].y, 30.0f - pivot.y);
}

TEST_F(FireTest, LoadFailsWithItsMessages)
{
    struct SCase {
        const char* properties;
        const wchar_t* message;
    } cases[] = {
        {"<Properties/>", L"No_find attribute NameModel"},
        {"<Properties NameModel='Nowhere'/>", L"Load mesh for fire"},
        {"<Properties NameModel='Fire' NameRender='MT_NONE'/>", L"No find render seting MT_NONE"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.properties);
        // Emptied for each case, so a message left by an earlier one can't satisfy the check.
        qelcore::ClearDebugJournal();
        CFire fire(mCore.get());
        EXPECT_EQ(fire.Load(Props(c.properties), kScene, 0), E_FAIL);
        EXPECT_TRUE(Logged(c.message));
    }
    // Reads the journal of the last case, the unknown render seting.
    EXPECT_TRUE(Logged(L"Init fire from xml."));
    CFire fire(mCore.get());
    EXPECT_EQ(fire.Load(nullptr, kScene, 0), E_FAIL);
    EXPECT_TRUE(Logged(L"Null xml element."));
    CFire coreless(nullptr);
    EXPECT_EQ(coreless.Load(Props("<Properties NameModel='Fire'/>"), kScene, 0), E_FAIL);
    EXPECT_TRUE(Logged(L"Null render system"));
}

TEST_F(FireTest, UpdatesRunFixedStepsAtMostFiveAFrame)
{
    auto fire = MakeFire("");
    fire->Update(0.25f, nullptr); // two steps, 0.05 s kept
    EXPECT_NEAR(fire->GetTime(), 0.05f, 1e-6f);
    // With the 0.05 s kept from before, 1.05 s would be ten steps of 0.1; five run and the
    // remainder is not carried over.
    fire->Update(1.0f, nullptr); // five steps, the rest dropped
    EXPECT_EQ(fire->GetTime(), 0.0f);
    fire->Update(0.05f, nullptr);
    EXPECT_FLOAT_EQ(fire->GetTime(), 0.05f);
}

TEST_F(FireTest, GridAfterStepsMatchesTheRulesAndShowsInTheTexture)
{
    auto fire = MakeFire("TSizeX='24' TSizeY='16' KoefRand='0.5' KoefUgasanie='2'");
    ASSERT_EQ(mResult, 0);
    // The hottest value 99 is the last index of the default palette's 100 entries.
    SGrid grid{24, 16, 2, 99, 0.5f, std::vector<int>(24 * 16, 0)};
    GameSrand(77);
    for (int i = 0; i < 3; ++i) fire->Update(0.1f, nullptr);
    // Reseeding replays the numbers the fire has just used; the two runs can't be interleaved, as
    // each would take the other's draws.
    GameSrand(77);
    for (int i = 0; i < 3; ++i) grid.Step();
    EXPECT_EQ(fire->GetHeat(), grid.heat);
    EXPECT_GT(*std::max_element(grid.heat.begin(), grid.heat.end()), 90); // sparks were lit

    // Long enough for hot cells to cool and spread: up one and two rows,
    // down one, and 3 cooler to the sides, far from the spark strip.
    GameSrand(5);
    // Both grids go on from their state after the first three steps, so any earlier difference
    // would carry over.
    for (int i = 0; i < 40; ++i) fire->Update(0.1f, nullptr);
    GameSrand(5);
    for (int i = 0; i < 40; ++i) grid.Step();
    EXPECT_EQ(fire->GetHeat(), grid.heat);
    int spread = 0;
    // Sparks in row 2 reach row 4 at most in one copy, so heat from row 5 up must have been handed
    // on at least twice.
    for (int row = 5; row < 16; ++row)
        for (int c = 0; c < 24; ++c) {
            const int h = grid.heat[static_cast<std::size_t>(row * 24 + c)];
            spread += h > 0 && h < 99 ? 1 : 0;
        }
    EXPECT_GT(spread, 10);

    // Every texel is the palette colour of its cell's heat.
    const std::vector<std::uint32_t>& texels = fire->GetTexture().Pixels();
    ASSERT_EQ(texels.size(), grid.heat.size());
    for (std::size_t k = 0; k < texels.size(); ++k)
        ASSERT_EQ(texels[k], fire->GetPalette()[static_cast<std::size_t>(grid.heat[k])]) << "cell " << k;
}

TEST_F(FireTest, PaletteComesFromATextureOrTheDefaultRamp)
{
    // Four palette entries make 3 the hottest value, and a chance of 1 lights a spark cell on any
    // draw below 32767.
    auto fire = MakeFire("TexturePalitra='palette.tga' KoefRand='1'");
    ASSERT_EQ(mResult, 0);
    EXPECT_EQ(fire->GetPalette(), (std::vector<std::uint32_t>{0x00000000u, 0x40400000u, 0x80800000u, 0xFFFFFF00u}));
    fire->Update(0.1f, nullptr);
    // The hottest value is the last entry: every spark cell that nothing
    // touched after it shows it.
    EXPECT_NE(std::find(fire->GetHeat().begin(), fire->GetHeat().end(), 3), fire->GetHeat().end());

    // A missing palette texture doesn't fail the load, unlike a missing model.
    auto fallback = MakeFire("TexturePalitra='no_such_palette.tga'");
    ASSERT_EQ(mResult, 0);
    const std::vector<std::uint32_t> ramp = CFire::DefaultPalette();
    EXPECT_EQ(fallback->GetPalette(), ramp);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(ramp[static_cast<std::size_t>(i)], 0u);
    EXPECT_NE(ramp[10], 0u);
    EXPECT_EQ(ramp[99], ramp[98]);
    EXPECT_EQ(ramp[50] & 0xFF00u, 0u);  // no green before the second ramp starts
    EXPECT_NE(ramp[90] & 0xFF00u, 0u);
}

TEST_F(FireTest, CoolingAlphaAndDrawing)
{
    auto fire = MakeFire("KoefUgasanie='70'");
    EXPECT_EQ(fire->GetCooling(), 70); // the file may go higher than the setter
    // The setter ignores values outside its range instead of clamping them, so the 70 from the
    // file survives.
    for (int v : {50, 0, -3}) {
        fire->SetKoefUgasanie(v);
        EXPECT_EQ(fire->GetCooling(), 70);
    }
    fire->SetKoefUgasanie(49);
    EXPECT_EQ(fire->GetCooling(), 49);

    fire->SetAlpha(1.5f);
    EXPECT_FLOAT_EQ(fire->GetAlpha(), 1.0f);
    fire->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(fire->GetAlpha(), 0.5f);

    fire->SetWorldMatrix3D(qelmath::Mat4<float>::Translation(100.0f, 0.0f, 0.0f));
    Render().Begin();
    fire->Render();
    ASSERT_EQ(Render().FrameJournal().size(), 1u);
    const qelcore::SDrawRecord& r = Render().FrameJournal()[0];
    EXPECT_EQ(r.kind, qelcore::SDrawRecord::Primitive);
    EXPECT_EQ(r.renderSeting, mFireSeting);
    EXPECT_FLOAT_EQ(r.alpha, 0.5f);
    // The world shift of 100 is added to the pivot (0, 5, 40).
    EXPECT_EQ(r.position, V3(100.0f, 5.0f, 40.0f));
    Render().End();

    // A scene reset re-reads the model's transform: the fire stays where
    // its model is instead of moving by the pivot once more.
    fire->SetWorldMatrix3D(qelmath::Mat4<float>::Identity());
    fire->LoadTransformForMesh();
    const qelmath::Mat4<float>& m = fire->GetTempMatrix3D();
    EXPECT_EQ(V3(m(3, 0), m(3, 1), m(3, 2)), V3(0.0f, 5.0f, 40.0f));

    fire->Release(0);
    EXPECT_TRUE(fire->GetHeat().empty());
    EXPECT_TRUE(fire->GetModelName().empty());
    fire->Update(1.0f, nullptr); // inert after release
    Render().Begin();
    fire->Render();
    EXPECT_TRUE(Render().FrameJournal().empty());
    Render().End();
}
