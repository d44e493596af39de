#include "GameRandom.h"
#include "LevelObjects/RoamArea.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

bool Finite(const qelmath::Vec3<float>& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

struct RandomStart {
    RandomStart() { g_RoamRandomStart = true; }
    ~RandomStart() { g_RoamRandomStart = false; }
};

// Seeded wandering with a flight from a random threat now and then; every
// position after the appearing jump is recorded.
std::vector<qelmath::Vec3<float>> Wander(unsigned seed, float speed, int frames)
{
    GameSrand(seed);
    CRoamArea roam;
    roam.SetSpeed(speed);
    const auto start = RandomFieldPoint();
    roam.Start(start.x, start.y, start.z);
    std::vector<qelmath::Vec3<float>> seen;
    for (int i = 0; i < frames; ++i) {
        if (i % 97 == 96) {
            const auto threat = RandomFieldPoint();
            roam.ChooseTargetAwayFrom(threat.x, threat.y, threat.z);
        }
        roam.Update(1.0f / 30.0f);
        if (roam.mMoving) seen.push_back(roam.mPos);
    }
    return seen;
}

} // namespace

TEST(RoamArea, WanderingAndFleeingStayInsideTheFieldAndRepeatWithTheSeed)
{
    RandomStart randomStart;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        const float speed = 20.0f + 10.0f * static_cast<float>(seed % 20);
        const auto run = Wander(seed, speed, 1500);
        ASSERT_GT(run.size(), 1400u);
        for (const auto& p : run) {
            ASSERT_TRUE(Finite(p)) << "seed " << seed;
            ASSERT_TRUE(IsInsideField(p.x, p.y, p.z)) << "seed " << seed << " at " << p.x << ", " << p.z;
        }
        if (seed <= 3) {
            EXPECT_EQ(run, Wander(seed, speed, 1500)) << "seed " << seed;
        }
    }
}

TEST(RoamArea, TheAppearingJumpLastsOneSecondOnAnArc)
{
    CRoamArea roam;
    roam.Start(-100.0f, 100.0f, 0.0f);
    // Without the random start every new mover heads for the right-hand middle.
    EXPECT_FLOAT_EQ(roam.mTo.x, 219.96f);
    EXPECT_FLOAT_EQ(roam.mTo.z, -49.0f);
    roam.Update(0.5f);
    EXPECT_FALSE(roam.mMoving);
    const float midX = -100.0f + 0.5f * (219.96f + 100.0f);
    EXPECT_NEAR(roam.mPos.x, midX + 150.0f, 1e-3f); // the arc peaks at 150 half-way
    EXPECT_NEAR(roam.mPos.y, 250.0f, 1e-3f);
    roam.Update(0.5f);
    EXPECT_TRUE(roam.mSegmentEnded);
    EXPECT_TRUE(roam.mMoving);
    EXPECT_FLOAT_EQ(roam.mPos.x, 219.96f); // no arc in the update that ends it
    roam.Update(0.01f);
    EXPECT_FALSE(roam.mSegmentEnded);
}

TEST(RoamArea, DirectionSectorsOfEight)
{
    struct Case {
        float dx, dz;
        int sector;
    };
    const Case cases[] = {
        {1, 0, 0},  {1, 1, 1},   {0, 1, 2},  {-1, 1, 3}, {-1, 0, 4}, {-1, -1, 5}, {0, -1, 6}, {1, -1, 7},
        {0, 0, 0},  // a segment of no length
        {1, -0.001f, 0}, // just below a full turn wraps to 0
        {1, 0.41f, 0},   // 22.3 degrees still rounds down
        {1, 0.42f, 1},
    };
    CRoamArea roam;
    for (const Case& c : cases) {
        roam.MoveTo(10, 100, 10, 10 + c.dx * 50, 100, 10 + c.dz * 50);
        EXPECT_EQ(roam.GetDirectionSector(8), c.sector) << c.dx << ", " << c.dz;
    }
}

TEST(RoamArea, FieldBordersDistanceAndClamping)
{
    EXPECT_TRUE(IsInsideField(234.0f, 0.0f, -215.0f)); // both corners are inside
    EXPECT_TRUE(IsInsideField(-234.0f, 0.0f, 117.0f));
    EXPECT_FALSE(IsInsideField(234.01f, 0.0f, 0.0f));
    EXPECT_FALSE(IsInsideField(0.0f, 0.0f, 117.01f));
    CRoamArea roam;
    const auto c = roam.ClampToField(900.0f, 7.0f, -900.0f);
    EXPECT_EQ(c.x, 234.0f);
    EXPECT_EQ(c.y, 7.0f);
    EXPECT_EQ(c.z, -215.0f);
    // A step along z counts 39/14 steps along x: it lasts that much longer.
    EXPECT_NEAR(FieldDistance(0, 0, 100) / FieldDistance(100, 0, 0), 39.0f / 14.0f, 1e-5f);
    roam.SetSpeed(50.0f);
    roam.MoveTo(0, 100, 0, 100, 100, 0);
    const float alongX = roam.mStep;
    roam.MoveTo(0, 100, 0, 0, 100, 100);
    EXPECT_NEAR(alongX / roam.mStep, 39.0f / 14.0f, 1e-4f);
}

TEST(RoamArea, DegenerateSegmentsShotsAndThreatsGiveNoBadNumbers)
{
    GameSrand(5);
    CRoamArea roam;
    // A segment of no length ends at the next update, even one of no time.
    roam.MoveTo(10, 100, 10, 10, 100, 10);
    roam.Update(0.0f);
    EXPECT_TRUE(roam.mSegmentEnded);
    EXPECT_TRUE(Finite(roam.mPos));
    roam.SetSpeed(0.0f); // a standing mover on a real segment does not move
    roam.Update(1.0f);
    EXPECT_TRUE(Finite(roam.mPos));
    EXPECT_EQ(roam.mPos, roam.mFrom);

    // A shot of speed 0 never arrives: the prediction is where the mover is.
    roam.SetSpeed(50.0f);
    roam.MoveTo(0, 100, 0, 100, 100, 0);
    roam.Update(0.5f);
    EXPECT_EQ(roam.PredictPosition(0.0f, 300, 0, 0), roam.mPos);
    const auto lead = roam.PredictPosition(100.0f, roam.mPos.x + 200.0f, 0, roam.mPos.z);
    EXPECT_NEAR(lead.x, roam.mPos.x + 50.0f, 1e-3f); // one second ahead at 50 along x

    // A threat on the mover's own point, or almost on it, ends the search.
    for (float offset : {0.0f, 1e-6f, 1e-3f}) {
        roam.MoveTo(0, 100, 0, 100, 100, 0);
        roam.ChooseTargetAwayFrom(offset, 100, 0);
        EXPECT_TRUE(Finite(roam.mTo)) << offset;
        roam.Update(0.1f);
        EXPECT_TRUE(Finite(roam.mPos)) << offset;
    }

    // Fleeing runs from the threat, the offset stretched by halves: 60 away
    // it stretches twice (to 2.5 times), 10 away until the border.
    roam.MoveTo(0, 100, 0, 0, 100, 0);
    roam.ChooseTargetAwayFrom(-60, 100, 0);
    EXPECT_FLOAT_EQ(roam.mTo.x, -60.0f + 2.5f * 60.0f);
    EXPECT_FLOAT_EQ(roam.mTo.y, 10.0f);
    roam.ChooseTargetAwayFrom(-10, 100, 0);
    EXPECT_FLOAT_EQ(roam.mTo.x, 230.0f);
    // On the far border the flight searches the angles from 0 upward.
    roam.MoveTo(230, 100, 0, 230, 100, 0);
    roam.ChooseTargetAwayFrom(220, 100, 0);
    EXPECT_GT(roam.mTo.z, 0.0f); // the first angle that stays inside turns toward +z
    EXPECT_TRUE(IsInsideField(roam.mTo.x, 0, roam.mTo.z));
    // A threat so far away that every direction leaves the field: nothing changes.
    roam.MoveTo(0, 100, 0, 50, 100, 0);
    roam.ChooseTargetAwayFrom(-2000, 100, 0);
    EXPECT_EQ(roam.mTo, (qelmath::Vec3<float>{50, 100, 0}));
}
