#include "Meta/Meta_Cabinet.h"

#include "Interface/NewMap.h"
#include "UserProfile.h"

bool g_CabinetTalkRequested = false;

namespace {
const SMetaTalk kCabinetTalks[] = {{0, 0},   {3, 2},   {9, 7},   {10, 8},  {19, 14}, {25, 16}, {29, 17},
                                   {39, 20}, {42, 21}, {49, 25}, {59, 28}, {62, 29}, {69, 31}, {74, 32}};
}

bool IsTalkPending(const SMetaTalk* table, int rows, int firstCounted)
{
    if (!g_NewMap) return false;
    const int cell = g_NewMap->GetSelectedCell();
    for (int i = firstCounted; i < rows; ++i) {
        const int d = table[i].dialogue;
        if (table[i].cell == cell && d >= 0 && d < static_cast<int>(g_CurrentProfile.StoryFlags.size()) &&
            g_CurrentProfile.StoryFlags[static_cast<std::size_t>(d)] == 0)
            return true;
    }
    return false;
}

bool IsCabinetTalkPending()
{
    return IsTalkPending(kCabinetTalks, static_cast<int>(sizeof(kCabinetTalks) / sizeof(kCabinetTalks[0])), 0);
}
