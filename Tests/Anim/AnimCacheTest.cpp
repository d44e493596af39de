// Frame animations of static models, their shared cache and the player.
#include "Anim/AnimFixture.h"
#include "Left/AnimUni.h"
#include "Objects/AnimManagerKt.h"
#include "qelgame/Models.h"

#include <sstream>
#include <vector>

namespace {

// Frames well_01 .. well_16, each a small triangle at x = 10 * n, and a still model.
std::string FrameModels()
{
    std::ostringstream s;
    for (int n = 1; n <= 16; ++n) {
        const int base = (n - 1) * 3 + 1;
        s << "o well_" << (n < 10 ? "0" : "") << n << "\n";
        s << "v " << 10 * n - 1 << " 0 0\nv " << 10 * n + 1 << " 0 0\nv " << 10 * n << " 0 2\n";
        s << "f " << base << " " << base + 1 << " " << base + 2 << "\n";
    }
    s << "o still\nv 0 0 0\nv 2 0 0\nv 1 0 2\nf 49 50 51\n";
    return s.str();
}

class AnimCache : public AnimFixture {
protected:
    void SetUp() override
    {
        AnimFixture::SetUp();
        mDir.Write("Data/Models/well.qelm", FrameModels());
    }
    void TearDown() override
    {
        EXPECT_EQ(AnimCacheSize(), 0) << "every test gives back what it took";
        AnimFixture::TearDown();
    }
    static std::vector<std::wstring> Names(const CAnimUni& anim)
    {
        std::vector<std::wstring> out;
        for (int i = 0; i < anim.GetFrameCount(); ++i)
            out.push_back(anim.GetFrame(i) ? anim.GetFrame(i)->GetMesh()->GetNameModel() : L"-");
        return out;
    }
    const wchar_t* kFile = L"Data\\Models\\well.qelm";
};

} // namespace

TEST_F(AnimCache, FrameOrdersOfTheInits)
{
    CAnimUni range;
    range.InitRange(kFile, L"well_%.2d", 16, 13, 0.05f, 0);
    EXPECT_EQ(Names(range), (std::vector<std::wstring>{L"well_16", L"well_15", L"well_14", L"well_13"}));
    EXPECT_FLOAT_EQ(range.GetDuration(), 0.2f);

    CAnimUni pingPong;
    pingPong.InitPingPong(kFile, L"well_%.2d", 4, 1, 0.1f, 0);
    EXPECT_EQ(Names(pingPong), (std::vector<std::wstring>{L"well_04", L"well_03", L"well_02", L"well_01", L"well_02",
                                                          L"well_03"}));
    EXPECT_NE(pingPong.GetFrame(1), pingPong.GetFrame(5)); // the way back has models of its own
    CAnimUni up;
    up.InitPingPong(kFile, L"well_%.2d", 1, 4, 0.1f, 0);
    EXPECT_EQ(up.GetFrameCount(), 6);

    CAnimUni list;
    list.InitList(kFile, L"well_%.2d", {3, 1, 99}, 0.1f, 0);
    EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"well_03", L"well_01", L"-"}));
    EXPECT_TRUE(qelcore::JournalContains(L"load model well_99 failed", qelcore::ELogLevel::Error));

    // A second init starts again from an empty list, and says so.
    list.InitRange(kFile, L"still", 0, 0, 1.0f, 0);
    EXPECT_TRUE(qelcore::JournalContains(L"not empty frames at anim init!", qelcore::ELogLevel::Error));
    EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"still"}));

    // Frame names never read an argument that is not there.
    EXPECT_EQ(CAnimUni::FormatFrameName(L"pole_dom_apteka1_%.2d", 3), L"pole_dom_apteka1_03");
    EXPECT_EQ(CAnimUni::FormatFrameName(L"a_%i_%s_%d%%", 7), L"a_7_%s_%d%");
    EXPECT_EQ(CAnimUni::FormatFrameName(L"plain", 7), L"plain");
}

TEST_F(AnimCache, PlayersShareOneAnimationUntilTheLastLetsGo)
{
    auto first = std::make_unique<CAnimManagerKt>();
    auto second = std::make_unique<CAnimManagerKt>();
    CAnimUni* a = first->AddAnimRange(kFile, L"well_%.2d", 1, 16, 0.05f, 11);
    CAnimUni* b = second->AddAnimRange(kFile, L"well_%.2d", 1, 4, 0.05f, 11); // another range, no key
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetFrameCount(), 16); // the first request's
    EXPECT_EQ(AnimCacheRefCount(a), 2);
    EXPECT_EQ(AnimCacheFind(L"well_%.2d?Data\\Models\\well.qelm"), a);

    CAnimUni* own = second->AddAnimRange(kFile, L"well_%.2d", 1, 4, 0.05f, 11, L"wellShort");
    EXPECT_NE(own, a);
    EXPECT_EQ(own->GetFrameCount(), 4);
    EXPECT_EQ(AnimCacheSize(), 2);

    first.reset();
    EXPECT_EQ(AnimCacheRefCount(a), 1);
    EXPECT_EQ(a->GetFrameCount(), 16); // still loaded for the second player
    second.reset();
    EXPECT_EQ(AnimCacheSize(), 0);
}

TEST_F(AnimCache, AnAnimationIsNeverReleasedTwice)
{
    CAnimManagerKt first, second;
    CAnimUni* anim = first.AddAnimRange(kFile, L"well_%.2d", 1, 4, 0.1f, 0, L"shared");
    EXPECT_TRUE(second.AddAnim(anim));
    EXPECT_EQ(AnimCacheRefCount(anim), 2);
    CAnimUni stranger;
    EXPECT_FALSE(second.AddAnim(&stranger)); // not in the cache
    EXPECT_EQ(second.GetAnims().size(), 1u);

    // Releasing a reference of the player's own list empties its slot, so
    // ReleaseAnims (and the destructor) does not drop it again.
    first.PlayLoop(anim);
    first.ReleaseAnim(anim);
    EXPECT_EQ(first.GetAnims(), std::vector<CAnimUni*>{nullptr});
    EXPECT_EQ(first.GetCurrentAnim(), nullptr); // no reference left to draw it by
    EXPECT_EQ(AnimCacheRefCount(anim), 1);
    first.ReleaseAnims();
    EXPECT_EQ(AnimCacheRefCount(anim), 1);

    // By key: once, then the key is gone and a second call does nothing.
    second.ReleaseAnimByKey(L"shared");
    EXPECT_EQ(AnimCacheSize(), 0);
    EXPECT_EQ(second.GetAnims(), std::vector<CAnimUni*>{nullptr});
    second.ReleaseAnimByKey(L"shared");
    second.ReleaseAnim(anim); // a deleted animation is not in the cache: nothing happens
    EXPECT_EQ(AnimCacheSize(), 0);
}

TEST_F(AnimCache, ReleasingOneAnimationKeepsTheIndicesOfTheOthers)
{
    CAnimManagerKt player;
    CAnimUni* a = player.AddAnimRange(kFile, L"well_%.2d", 1, 4, 0.1f, 0, L"a");
    CAnimUni* b = player.AddAnimRange(kFile, L"well_%.2d", 1, 2, 0.1f, 0, L"b");
    CAnimUni* c = player.AddAnimRange(kFile, L"well_%.2d", 1, 3, 0.1f, 0, L"c");
    player.ReleaseAnim(b);
    EXPECT_EQ(player.GetAnims(), (std::vector<CAnimUni*>{a, nullptr, c}));
    player.PlayLoopIndex(2);
    EXPECT_EQ(player.GetCurrentAnim(), c);
    player.PlayIndex(1); // the emptied slot plays nothing and keeps the current one
    EXPECT_EQ(player.GetCurrentAnim(), c);
    EXPECT_TRUE(player.IsLooping());
    player.ReleaseAnims();
    EXPECT_EQ(AnimCacheSize(), 0);
}

TEST_F(AnimCache, SinglePlaysEndOnTheirLastFrameAndLoopsWrap)
{
    CAnimManagerKt player;
    CAnimUni* walk = player.AddAnimRange(kFile, L"well_%.2d", 1, 16, 0.05f, 0);
    CAnimUni* four = player.AddAnimRange(kFile, L"well_%.2d", 1, 4, 0.25f, 0, L"four");
    EXPECT_TRUE(player.IsFinished());
    EXPECT_EQ(player.GetFrame(), -1);

    player.PlayIndex(0);
    EXPECT_EQ(player.GetCurrentAnim(), walk);
    for (int i = 0; i < 15; ++i) player.Update(0.05f, nullptr);
    EXPECT_FALSE(player.IsFinished());
    player.Update(0.06f, nullptr);
    EXPECT_TRUE(player.IsFinished());
    EXPECT_EQ(player.GetFrame(), 15);
    player.Update(1.0f, nullptr);
    EXPECT_EQ(player.GetFrame(), 15);
    player.Resume(); // a finished play does not start again
    EXPECT_TRUE(player.IsPaused());

    player.PlayLoop(four);
    player.Update(2.6f, nullptr);
    EXPECT_EQ(player.GetFrame(), 2);
    EXPECT_NEAR(player.GetTime(), 0.6f, 1e-5f);

    player.PlayIndex(2); // the list's size: nothing
    player.PlayIndex(-1);
    EXPECT_EQ(player.GetCurrentAnim(), four);

    player.ShowFirstFrame(walk);
    player.Resume();
    player.Update(1.0f, nullptr);
    EXPECT_EQ(player.GetFrame(), 0);

    player.PlayLoop(four);
    player.Pause();
    player.Update(0.3f, nullptr);
    EXPECT_EQ(player.GetFrame(), 0);
    player.Resume();
    player.Update(0.3f, nullptr);
    EXPECT_EQ(player.GetFrame(), 1);
}

TEST_F(AnimCache, AnimationsWithoutFramesOrFrameTimeDoNotHang)
{
    CAnimManagerKt player;
    CAnimUni* empty = player.AddAnimList(kFile, L"well_%.2d", {}, 0.1f, 0, L"empty");
    CAnimUni* instant = player.AddAnimRange(kFile, L"well_%.2d", 1, 3, 0.0f, 0, L"instant");
    player.PlayLoop(empty);
    player.Update(1.0f, nullptr);
    EXPECT_TRUE(player.IsFinished());
    player.Render();

    player.PlayLoop(instant);
    player.Update(1.0f, nullptr);
    EXPECT_EQ(player.GetFrame(), 0);
    player.Play(instant);
    player.Update(1.0f, nullptr);
    EXPECT_TRUE(player.IsFinished());
    EXPECT_EQ(player.GetFrame(), 2);

    player.SetFrame(40); // outside the animation: drawn as nothing
    TakeDraws();
    player.Render();
    EXPECT_TRUE(TakeDraws().empty());
}

TEST_F(AnimCache, DrawingAndPlacing)
{
    CAnimManagerKt player;
    CAnimUni* walk = player.AddAnimRange(kFile, L"well_%.2d", 3, 4, 0.1f, 0);
    player.PlaceByAnimIndex(0);
    EXPECT_FLOAT_EQ(player.GetPosition3D().x, 30.0f); // the first frame model's place
    player.Play(walk);
    player.SetLocationMatrix3D(qelmath::Mat4<float>::Translation(0, 0, 100));

    TakeDraws();
    player.Render();
    auto draws = TakeDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].name, L"well_03");
    EXPECT_FLOAT_EQ(draws[0].alpha, 1.0f);
    EXPECT_FLOAT_EQ(draws[0].position.z, 101.0f); // at the player's location

    player.SetAlpha(0.5f);
    player.Render();
    draws = TakeDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FLOAT_EQ(draws[0].alpha, 0.5f);
    EXPECT_FLOAT_EQ(walk->GetFrame(0)->GetAlpha(), 1.0f); // set back after drawing
    EXPECT_FLOAT_EQ(player.GetAlpha(), 1.0f);              // the engine base's alpha is not the player's

    player.RenderAnimAlpha(walk, 1, 0.25f);
    player.RenderSpecial(0.7f);
    draws = TakeDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].name, L"well_04");
    EXPECT_FLOAT_EQ(draws[0].alpha, 0.25f);
    EXPECT_TRUE(draws[1].overlay);
    EXPECT_EQ(player.GetFrame(), 0);
}
