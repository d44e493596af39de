#pragma once
// The campaign's record of one level, read once at start-up from the summary
// of its level file: the map cell, the gold and silver times, the goals, the
// shop items the level needs, whether it is a mini-game cell, the zombie kinds
// of its waves and its contracts. Most of it goes to the campaign map as the
// record loads. While the level is played the record also holds one zombie of
// each wave kind, so the kinds' shared resources stay loaded.
#include <string>
#include <vector>

class CZombie;
struct SContract;

struct SWaveZombieKind {
    int kind;    // 0 dohl, 1 zdorov, 2 let
    int variant; // "Dohl1".."Dohl6": 0..5; -1 for the other kinds
};

class CLevelInfo {
public:
    static constexpr int kMaxGoals = 4;

    CLevelInfo() = default;
    ~CLevelInfo();
    CLevelInfo(const CLevelInfo&) = delete;
    CLevelInfo& operator=(const CLevelInfo&) = delete;

    // Reads "Data\Levels\" + fileName and feeds the map's cell `index`;
    // false when the file or its "Level" root is missing.
    bool Load(const wchar_t* fileName, int index);
    // One zombie per wave kind (two per dohl entry past the first levels).
    bool CreateWaveZombies();
    void FreeWaveZombies();

    int mIndex = 0;
    int mGoldTime = 0;
    int mSilverTime = 0;
    bool mIsMinigame = false;
    std::wstring mMinigameName;
    int mMinigameStars = 0;
    int mMinigameTime = 0;
    int mBonusesLevel = 0;
    std::wstring mGoalTexts[kMaxGoals];
    std::vector<std::wstring> mGoalLabels; // one per goal taken
    std::vector<SWaveZombieKind> mWaveKinds;
    std::vector<CZombie*> mWaveZombies; // owned
    std::vector<SContract*> mContracts; // the catalogue's records, not owned
};
