#pragma once
// The 18 awards (trophies). Each is granted once: some directly by game
// events, some when an event counter reaches its threshold. Every new award
// is queued and shown, one at a time, in the trophies pop-up.
//
// Counted awards and their counter index / threshold: 8 -> 0 / 100,
// 10 -> 1 / 20, 13 -> 2 / 50, 14 -> 3 / 50, 16 -> 4 / 15, 0 -> 5 / 200.
// Award 4 is the trophy for holding all 17 others.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

class CAwardsMenu;

constexpr int kAwardCount = 18;
constexpr int kAwardCounterCount = 10;

// The event counters (indexes 0..5 are used).
extern int g_AwardCounters[kAwardCounterCount];

class CAwardsTracker {
public:
    // Becomes g_AwardsTracker; makes the trophies pop-up.
    CAwardsTracker();
    ~CAwardsTracker();
    CAwardsTracker(const CAwardsTracker&) = delete;
    CAwardsTracker& operator=(const CAwardsTracker&) = delete;

    // Sets the award, queues its pop-up and copies the awards into the current profile.
    void Grant(int award);
    // Advances the award's counter and grants it at its threshold. An award
    // without a counter is logged and counts nothing.
    void AddCount(int award, int n);
    // Grants the first award not held from g x 6 on.
    void GrantNextInGroup(int group);
    // Award 5 when every map cell is gold.
    void CheckAllLevelsGold();
    // Seconds the best times lie under the gold times, summed over the map;
    // award 17 at 600 or more.
    int CheckTimeReserve();
    void ShowNextPopup();
    // The pop-up shown has closed: the next one, if any.
    void PopPopup();
    void LoadFromProfile(const std::array<std::uint8_t, kAwardCount>& flags, int pumpkinCount,
                         const std::array<std::int32_t, kAwardCounterCount>& counters);
    void SaveToProfile(std::array<std::uint8_t, kAwardCount>& flags, std::int32_t& pumpkinCount,
                       std::array<std::int32_t, kAwardCounterCount>& counters) const;

    bool HasAward(int award) const { return award >= 0 && award < kAwardCount && mAwards[award] != 0; }
    // The counter value at which a counted award is granted (10000000 for the others).
    static int Threshold(int award);

    int mPumpkinCount = 0;
    std::map<int, int> mCounterIndex; // award -> counter index
    CAwardsMenu* mMenu = nullptr;     // owned
    bool mUntouchedLevel = false;
    std::uint8_t mAwards[kAwardCount] = {};
    std::vector<int> mQueue; // waiting to be shown; the first is on screen

private:
    void Set(int award);
};

extern CAwardsTracker* g_AwardsTracker;
