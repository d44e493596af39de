#pragma once
// The hidden stars of the hub rooms: per room a row of star places ("slots"),
// some of which may never hold a star. After every passed level a new set of
// 1 to 7 stars is scattered over the rooms; a room shows the stars of its
// record when it is built, and a star picked up clears its slot. The table
// lives for the run and is never saved.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

struct SMetaStarSlots {
    explicit SMetaStarSlots(int count = 0);

    int mCount = 0;  // slot i is shown by "zvezda_%.2d" with i + 1
    int mUsable = 0; // slots that may hold a star
    int mFree = 0;   // usable slots still without a star since the last scattering
    std::vector<std::uint8_t> mPresent; // 1 where a star lies now
    std::vector<std::uint8_t> mAllowed; // 1 where a star may lie
};

// Room code -> its slots; walked in code order (the record's position is its bin).
extern std::map<int, SMetaStarSlots> g_MetaStarTable;

void BuildMetaStarTable();
// Clears the table and hides a new set of stars with the game's random draws.
void DistributeMetaStars();
// The same with the given 0..32767 draws (tests feed scripted ones).
void DistributeMetaStarsWith(const std::function<int()>& draw);
// No room holds a star.
void ResetMetaStars();
void ReleaseMetaStars();
// The record of a room, null when it has none.
SMetaStarSlots* FindMetaStarSlots(int room);
