#pragma once
// A player's profile: name, volumes, video and interface options and the
// whole campaign progress. The game works on the copy g_CurrentProfile; the
// store (ProfileStore.h) keeps every profile and its file.
#include <array>
#include <cstdint>
#include <string>

// One campaign map cell.
struct SLevelRecord {
    std::int32_t BestTime = -1;  // whole seconds, -1 = none
    std::uint8_t Selected = 0;
    std::array<std::uint8_t, 3> Padding{}; // kept as read, so a file is written back unchanged
    std::int32_t CellState = 1;  // 1 closed, 2 open, 3 passed, 4 silver, 5 gold
};

struct SUserProfile {
    static constexpr int kLevelCount = 75;

    SUserProfile();

    // A new campaign for this player: every cell closed but the first, the
    // intro and the story unseen, the map selection and Reserved back to 0.
    // Best times, selections and everything else stay.
    void ResetProgress();

    std::wstring Name; // empty = no current player
    float SoundVolume = 1.0f;
    float EffectVolume = 1.0f;
    float MusicVolume = 1.0f;
    std::int32_t ShowHints = 1;
    std::int32_t SystemCursor = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t Wide = 0;
    std::int32_t FullScreen = 0;
    std::int32_t Reserved = 0;
    std::int32_t MoneyTotal = 0;
    std::int32_t Stars = 0;
    std::array<std::uint8_t, 50> HintDone{};
    std::array<std::uint8_t, 160> ShopLevels{};
    std::array<SLevelRecord, kLevelCount> Levels{};
    std::array<std::uint8_t, 18> AwardFlags{};
    std::int32_t AwardValue = 0;
    std::array<std::int32_t, 10> AwardCounters{};
    std::int32_t SavedWeaponIndex = 0;
    std::int32_t SavedWeaponCount = 0;
    std::array<std::uint8_t, 50> Collections{};
    // The story block.
    std::uint8_t IntroSeen = 0;
    std::array<std::uint8_t, 50> StoryFlags{};
    std::array<std::uint8_t, 3> KeyOwned{};
    std::array<std::uint8_t, 3> LockOpened{};
    std::array<std::uint8_t, 3> StoryUnused{};
    std::int32_t SelectedCell = 0;
};

extern SUserProfile g_CurrentProfile;
