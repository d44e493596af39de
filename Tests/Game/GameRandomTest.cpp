/*
 * Checks that the game's generator keeps to its range, repeats its draws for a seed and gives the
 * same sequence through CGameRandRun. A run takes over the generator's state and hands it back
 * when it goes out of scope, so GameRand must not be expected to follow it before then.
 */
#include "GameRandom.h"

#include <gtest/gtest.h>

TEST(GameRandom, DrawsFifteenBitValuesAndRepeatsForASeed)
{
    GameSrand(1234);
    // Starting from the opposite ends lets the first draw set both.
    int lo = kGameRandMax, hi = 0;
    std::vector<int> first;
    for (int i = 0; i < 200000; ++i) {
        int v = GameRand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, kGameRandMax);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        if (i < 16) first.push_back(v);
    }
    // The whole range is reached, so rand()/32767 spans 0..1.
    EXPECT_LT(lo, 10);
    // With about six draws per possible value, missing all ten at either end would mean a skewed
    // generator.
    EXPECT_GT(hi, kGameRandMax - 10);

    GameSrand(1234);
    for (int v : first) EXPECT_EQ(GameRand(), v);
}

TEST(GameRandom, RandomFloatStaysInUnitRange)
{
    GameSrand(7);
    for (int i = 0; i < 100000; ++i) {
        float r = RandomFloat();
        ASSERT_GE(r, 0.0f);
        ASSERT_LE(r, 1.0f);
    }
}

TEST(GameRandom, ARunDrawsWhatGameRandWouldAndHandsTheStateBack)
{
    GameSrand(99);
    std::vector<int> expected;
    for (int i = 0; i < 8; ++i) expected.push_back(GameRand());
    // The ninth draw, which must come next after a run of eight.
    const int after = GameRand();

    GameSrand(99);
    {
        CGameRandRun run;
        for (int v : expected) EXPECT_EQ(run.Next(), v);
    }
    EXPECT_EQ(GameRand(), after); // the game's generator goes on from the run's end

    // Batches of every length give the same draws in the same order.
    for (int n : {0, 1, 3, 4, 5, 8}) {
        SCOPED_TRACE(n);
        GameSrand(99);
        // One slot more than n, for the single Next after the batch; it shows that Fill advanced
        // the state by exactly n.
        std::vector<int> got(static_cast<std::size_t>(n) + 1);
        {
            CGameRandRun run;
            run.Fill(got.data(), n);
            got[static_cast<std::size_t>(n)] = run.Next();
        }
        std::vector<int> want(expected.begin(), expected.end());
        want.push_back(after);
        for (int i = 0; i <= n; ++i) EXPECT_EQ(got[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)]) << i;
    }
}
