/*
 * Keeps the record of which star places in the hub rooms hold a star and scatters a new set over
 * them. BuildMetaStarTable must run first, since scattering walks the existing records. A
 * scattering draws the number of stars, drops them into eight bins, clears the old stars and fills
 * the rooms bin by bin in code order.
 */
#include "Meta/MetaStars.h"

#include "GameRandom.h"

#include <cmath>

std::map<int, SMetaStarSlots> g_MetaStarTable;

namespace {

constexpr int kBins = 8;

struct SRoomSlots {
    int room;
    int count;
    std::vector<int> barred; // slots that never hold a star
};

// Built in this order; the map keeps them by code.
const SRoomSlots kRooms[] = {
    {5, 5, {0}},
    {9, 15, {}},
    {4, 15, {1, 2, 8}},
    {2, 13, {1, 2, 3, 5, 7, 8, 9, 11, 12}},
    {1, 13, {1, 2, 3, 5, 7, 8, 9, 11, 12}},
    {6, 13, {0, 3, 5, 6}},
    {0, 14, {}},
    {8, 15, {1}},
};

void ClearStars()
{
    for (auto& [room, slots] : g_MetaStarTable) {
        slots.mFree = slots.mUsable;
        std::fill(slots.mPresent.begin(), slots.mPresent.end(), std::uint8_t{0});
    }
}

// A draw as the game takes it: 0..32767 over 32767, kept in single precision.
float Unit(const std::function<int()>& draw) { return static_cast<float>(draw()) / 32767.0f; }

} // namespace

SMetaStarSlots::SMetaStarSlots(int count)
    : mCount(count), mUsable(count), mPresent(static_cast<std::size_t>(count), 0),
      mAllowed(static_cast<std::size_t>(count), 1)
{
}

void BuildMetaStarTable()
{
    g_MetaStarTable.clear();
    for (const SRoomSlots& r : kRooms) {
        SMetaStarSlots slots(r.count);
        for (int s : r.barred) {
            slots.mAllowed[static_cast<std::size_t>(s)] = 0;
            --slots.mUsable;
        }
        g_MetaStarTable[r.room] = std::move(slots);
    }
}

void DistributeMetaStars() { DistributeMetaStarsWith(GameRand); }

void DistributeMetaStarsWith(const std::function<int()>& draw)
{
    // 1 + trunc(6r): 1..6, and 7 only for the highest draw.
    int left = 1 - static_cast<int>(std::trunc(-Unit(draw) * 6.0f));
    int bins[kBins] = {};
    // The highest draw gives 8, which the modulo sends to bin 0 and so keeps inside the array.
    for (int i = 0; i < left; ++i) bins[static_cast<int>(std::trunc(Unit(draw) * 8.0f)) % kBins] += 1;

    ClearStars();
    int k = 0;
    // The codes in order are 0, 1, 2, 4, 5, 6, 8, 9, so bin 3 belongs to room 4.
    for (auto it = g_MetaStarTable.begin(); it != g_MetaStarTable.end() && left > 0 && k < kBins; ++it, ++k) {
        SMetaStarSlots& slots = it->second;
        if (bins[k] <= 0 || slots.mCount <= 0) continue;
        // The walk starts at a random slot and wraps; 13 slots and a draw of one half start at 6.
        // It ends because mFree counts the allowed empty slots: room 1 has 4, so a bin of 6 loses
        // 2 stars.
        int i = static_cast<int>(std::trunc(static_cast<float>(slots.mCount) * Unit(draw))) % slots.mCount;
        // Stars beyond the room's free slots are dropped.
        while (slots.mFree > 0 && bins[k] > 0) {
            const auto s = static_cast<std::size_t>(i);
            if (slots.mAllowed[s] && !slots.mPresent[s]) {
                slots.mPresent[s] = 1;
                --slots.mFree;
                --left;
                --bins[k];
            }
            i = (i + 1) % slots.mCount;
        }
    }
}

void ResetMetaStars() { ClearStars(); }

void ReleaseMetaStars() { g_MetaStarTable.clear(); }

SMetaStarSlots* FindMetaStarSlots(int room)
{
    auto it = g_MetaStarTable.find(room);
    return it == g_MetaStarTable.end() ? nullptr : &it->second;
}
