// Scattering the hidden stars: scripted 0..32767 draws (the count, then one
// bin per star, then one start slot per room that gets stars, in code order)
// and the slots that end up holding a star.
#include "Meta/MetaStars.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Draws are handed out front to back and must be used up to the last: one for the count, one per
// star, one per room hit. Two stars in two rooms therefore take five.
struct SCase {
    const char* what;
    std::vector<int> draws;
    std::map<int, std::vector<int>> stars; // room -> slots with a star
};

// A room gets a key only when a star is found in it, so starless rooms stay out and the map
// compares equal to a case's list. Slots come out ascending, whatever order they were filled in.
std::map<int, std::vector<int>> Present()
{
    std::map<int, std::vector<int>> out;
    for (const auto& [room, slots] : g_MetaStarTable)
        for (int i = 0; i < slots.mCount; ++i)
            if (slots.mPresent[static_cast<std::size_t>(i)]) out[room].push_back(i);
    return out;
}

} // namespace

TEST(MetaStars, TheTableHoldsEightRoomsWithTheirUsableSlots)
{
    BuildMetaStarTable();
    // Each pair is mCount, then mUsable: room 1 has 13 slots, of which 4 may hold a star.
    const std::map<int, std::pair<int, int>> expected = {{0, {14, 14}}, {1, {13, 4}}, {2, {13, 4}}, {4, {15, 12}},
                                                         {5, {5, 4}},   {6, {13, 9}}, {8, {15, 14}}, {9, {15, 15}}};
    ASSERT_EQ(g_MetaStarTable.size(), expected.size());
    for (const auto& [room, counts] : expected) {
        SMetaStarSlots* s = FindMetaStarSlots(room);
        ASSERT_NE(s, nullptr) << room;
        EXPECT_EQ(s->mCount, counts.first) << room;
        EXPECT_EQ(s->mUsable, counts.second) << room;
    }
    EXPECT_EQ(FindMetaStarSlots(3), nullptr);
    EXPECT_EQ(FindMetaStarSlots(12), nullptr);
    ReleaseMetaStars();
    EXPECT_TRUE(g_MetaStarTable.empty());
}

TEST(MetaStars, ScatteringFollowsTheDrawsAndDropsWhatARoomCannotHold)
{
    // In the third case all five bins fall in room 1, so one start draw follows: 1 + 5 + 1 = 7
    // draws.
    const SCase cases[] = {
        {"one star, bin 0, slot 0", {0, 0, 0}, {{0, {0}}}},
        {"the highest count draw gives 7, the highest bin draw bin 0",
         {32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 16384}, {{0, {7, 8, 9, 10, 11, 12, 13}}}},
        {"five stars into the left hall: only its four usable slots fill",
         {24000, 6000, 6000, 6000, 6000, 6000, 0}, {{1, {0, 4, 6, 10}}}},
        {"a start on a barred slot moves on to the next usable one", {0, 10000, 4000}, {{2, {4}}}},
        {"two stars from the cabinet's last slot wrap to its first", {5462, 32000, 32000, 31675}, {{9, {0, 14}}}},
        {"stars in two rooms, each from its own start slot", {8000, 0, 26000, 0, 4000}, {{0, {0}}, {8, {2}}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        BuildMetaStarTable();
        std::size_t next = 0;
        DistributeMetaStarsWith([&] { return next < c.draws.size() ? c.draws[next++] : 0; });
        EXPECT_EQ(next, c.draws.size());
        EXPECT_EQ(Present(), c.stars);
        // A dropped star takes no slot: room 1 ends with 4 - 4 = 0 free, though five were drawn.
        for (const auto& [room, slots] : c.stars)
            EXPECT_EQ(FindMetaStarSlots(room)->mFree, FindMetaStarSlots(room)->mUsable - static_cast<int>(slots.size()));
    }
    // The reset takes the stars out but keeps the table, so room 9 has all 15 usable slots free
    // again.
    ResetMetaStars();
    EXPECT_TRUE(Present().empty());
    EXPECT_EQ(FindMetaStarSlots(9)->mFree, 15);
    ReleaseMetaStars();
}
