// The goods icons that fly from the warehouse to a building.
#include "LevelObjects/IconStrip.h"
#include "qelgame/GameCore.h"

#include <gtest/gtest.h>

// Eight icons: icon 0 flies through the first half of the flight, icon 7
// through the second, one leaving every 1/14 s; a ninth is ignored.
TEST(IconStrip, FlightsCarryAtMostEightIconsAndOverlap)
{
    qelgame::CGameCore core(qeldevice::CreateNullDevices());
    CStaticRenderable icons[kProductOrderCount];
    CIconStrip strip;
    for (int i = 0; i < kProductOrderCount; ++i) strip.mIcons[i] = &icons[i];
    strip.mEnd = {0.0f, 100.0f, 0.0f};
    strip.Reset();
    for (int i = 0; i < 9; ++i) strip.Add(g_ProductOrder[i]);
    strip.Add(ePrGribnik); // not a listed good
    strip.Start();
    ASSERT_EQ(strip.mFlights.size(), 1u);
    EXPECT_EQ(strip.mFlights[0].count, 8);
    EXPECT_EQ(strip.mFlights[0].icons[7], &icons[7]);

    auto moved = [&](int k, float progress) {
        icons[k].SetPosition3D(9999.0f, 0.0f, 9999.0f);
        strip.mFlights[0].progress = progress;
        strip.Render();
        return icons[k].GetPosition3D().x != 9999.0f;
    };
    EXPECT_TRUE(moved(0, 0.25f));
    EXPECT_FALSE(moved(0, 0.55f));
    EXPECT_FALSE(moved(7, 0.45f));
    EXPECT_TRUE(moved(7, 0.75f));
    EXPECT_FALSE(moved(1, 1.0f / 14.0f - 0.01f));
    EXPECT_TRUE(moved(1, 1.0f / 14.0f + 0.01f));

    // One icon flies the whole second, 150 over the line at its middle.
    CIconStrip one;
    one.mIcons[0] = &icons[0];
    one.mEnd = {0.0f, 120.0f, -354.0f + 200.0f};
    one.Reset();
    one.Add(g_ProductOrder[0]);
    one.Start();
    one.Update(0.5f);
    one.Render();
    EXPECT_FLOAT_EQ(icons[0].GetPosition3D().z, -354.0f + 100.0f + 150.0f);

    // A second flight started half a second later ends half a second later.
    one.Reset();
    one.Start(); // empty: draws nothing, still lasts a second
    one.Update(0.49f);
    EXPECT_EQ(one.mFlights.size(), 2u);
    one.Update(0.02f);
    EXPECT_EQ(one.mFlights.size(), 1u);
    one.Update(0.5f);
    EXPECT_TRUE(one.mFlights.empty());
}
