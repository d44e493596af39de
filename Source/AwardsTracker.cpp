/*
 * Keeps which awards the player holds, the counters that lead to some of them, and a queue of
 * awards waiting to be shown. Game events come in through the counting, granting and checking
 * methods, which all end in Grant; it drops awards already held and passes new ones to Set. Set
 * marks the award, queues it and copies everything to g_CurrentProfile. The front of the queue is
 * the award on show, and PopPopup has to be called to move on to the next.
 */
#include "AwardsTracker.h"

#include "Interface/AwardsMenu.h"
#include "Interface/NewMap.h"
#include "UserProfile.h"
#include "Utils.h"

#include <algorithm>

CAwardsTracker* g_AwardsTracker = nullptr;
// Indexed by the slots of mCounterIndex, not by award number.
int g_AwardCounters[kAwardCounterCount] = {};

CAwardsTracker::CAwardsTracker()
{
    std::fill(std::begin(g_AwardCounters), std::end(g_AwardCounters), 0);
    // Award number to counter slot. These are the same six awards that Threshold lists, and the
    // profile stores counters by slot, so renumbering slots would mix up saved counts.
    mCounterIndex = {{8, 0}, {10, 1}, {13, 2}, {14, 3}, {16, 4}, {0, 5}};
    g_AwardsTracker = this;
    mMenu = new CAwardsMenu();
    mMenu->mTracker = this;
    mMenu->LoadBack(L"Data\\Backs\\back_trophies.xml");
    mMenu->Load(11);
}

CAwardsTracker::~CAwardsTracker()
{
    delete mMenu;
    mMenu = nullptr;
    mQueue.clear();
    mCounterIndex.clear();
    // Leaves the pointer alone when another tracker has taken it over.
    if (g_AwardsTracker == this) g_AwardsTracker = nullptr;
}

int CAwardsTracker::Threshold(int award)
{
    switch (award) {
    case 0: return 200;
    case 8: return 100;
    case 10: return 20;
    case 13: return 50;
    case 14: return 50;
    case 16: return 15;
    default: return 10000000;
    }
}

void CAwardsTracker::Set(int award)
{
    mAwards[award] = 1;
    mQueue.push_back(award);
    SaveToProfile(g_CurrentProfile.AwardFlags, g_CurrentProfile.AwardValue, g_CurrentProfile.AwardCounters);
    // Only an award that finds the queue empty is shown at once; a second one waits for PopPopup.
    if (mQueue.size() == 1) ShowNextPopup();
}

void CAwardsTracker::Grant(int award)
{
    if (award < 0 || award >= kAwardCount) {
        LOG_ERROR(L"no award %i", award);
        return;
    }
    if (mAwards[award]) return;
    Set(award);
    const int held = static_cast<int>(std::count(std::begin(mAwards), std::end(mAwards), 1));
    // Award 4 is given for holding all the others. Calling Set directly is enough, as the test has
    // already ruled out a repeat.
    if (held == kAwardCount - 1 && !mAwards[4]) Set(4);
}

void CAwardsTracker::AddCount(int award, int n)
{
    // Counting an award that has no counter would land in another award's
    // counter; such a call is a caller's mistake and counts nothing.
    auto it = mCounterIndex.find(award);
    if (it == mCounterIndex.end()) {
        LOG_WARNING(L"no counter for award %i", award);
        return;
    }
    int& counter = g_AwardCounters[it->second];
    counter += n;
    // With award 10 at 18, adding 3 gives 21, which passes 20 and grants it. The counter goes on
    // growing afterwards.
    if (counter >= Threshold(award) && !HasAward(award)) Grant(award);
}

void CAwardsTracker::GrantNextInGroup(int group)
{
    // Group 1 starts at award 6. The search does not stop after six awards but runs on to the last
    // one.
    for (int a = std::max(group * 6, 0); a < kAwardCount; ++a)
        if (!mAwards[a]) {
            Grant(a);
            return;
        }
}

void CAwardsTracker::CheckAllLevelsGold()
{
    if (!g_NewMap) return;
    for (int c = 0; c < CNewMap::kCellCount; ++c) {
        const SMapCell* cell = g_NewMap->GetCell(c);
        if (!cell || cell->state != 5) return;
    }
    Grant(5);
}

int CAwardsTracker::CheckTimeReserve()
{
    if (!g_NewMap) return 0;
    int sum = 0;
    for (int c = 0; c < CNewMap::kCellCount; ++c) {
        const SMapCell* cell = g_NewMap->GetCell(c);
        // A best time of 0 or less adds nothing; a best of 240 against a gold time of 300 adds 60.
        if (cell && cell->bestTime > 0 && cell->bestTime < cell->goldTime) sum += cell->goldTime - cell->bestTime;
    }
    if (sum >= 600) Grant(17);
    return sum;
}

void CAwardsTracker::ShowNextPopup()
{
    if (!mQueue.empty() && mMenu) mMenu->ShowAward(1, mQueue.front());
}

void CAwardsTracker::PopPopup()
{
    if (mQueue.empty()) return;
    mQueue.erase(mQueue.begin());
    if (!mQueue.empty()) ShowNextPopup();
}

void CAwardsTracker::LoadFromProfile(const std::array<std::uint8_t, kAwardCount>& flags, int pumpkinCount,
                                     const std::array<std::int32_t, kAwardCounterCount>& counters)
{
    // Loaded awards are not queued, so they bring up no pop-ups. The flags are set before the menu
    // refreshes.
    for (int a = 0; a < kAwardCount; ++a) mAwards[a] = flags[static_cast<std::size_t>(a)];
    if (mMenu) mMenu->RefreshAwards();
    mPumpkinCount = pumpkinCount;
    for (int i = 0; i < kAwardCounterCount; ++i) g_AwardCounters[i] = counters[static_cast<std::size_t>(i)];
}

void CAwardsTracker::SaveToProfile(std::array<std::uint8_t, kAwardCount>& flags, std::int32_t& pumpkinCount,
                                   std::array<std::int32_t, kAwardCounterCount>& counters) const
{
    for (int a = 0; a < kAwardCount; ++a) flags[static_cast<std::size_t>(a)] = mAwards[a];
    pumpkinCount = mPumpkinCount;
    for (int i = 0; i < kAwardCounterCount; ++i) counters[static_cast<std::size_t>(i)] = g_AwardCounters[i];
}
