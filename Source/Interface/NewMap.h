#pragma once
// The campaign map: 75 cells in 5 locations of 15, each with its level file,
// a stored result value (the best time), goal times, a selected flag and a
// state (0 no level, 1 closed, 2 open, 3 passed, 4 silver, 5 gold).
//
// This is the least of it that the campaign controller and the level records
// need: the cells and their rules. The map's forms, scene, buttons, clouds and
// info panel come with the map itself; until then it never closes by itself
// (a test or a later caller sets mClosed).
#include <string>

namespace qelgame { class CMouseCursor; class CStaticObject3D; }

struct SMapGoal {
    int kind = 0;
    int value = 0;
    int need = 0;
    qelgame::CStaticObject3D* icon = nullptr; // not owned
    std::wstring textKey;
};

struct SMapCell {
    std::wstring fileName;
    int bestTime = 0;
    int silverTime = 0;
    int goldTime = 0;
    unsigned char selected = 0;
    int state = 0;
    SMapGoal goals[4];
};

class CNewMap {
public:
    static constexpr int kCellCount = 75;
    static constexpr int kCellsPerLocation = 15;

    CNewMap(); // becomes g_NewMap
    virtual ~CNewMap();
    CNewMap(const CNewMap&) = delete;
    CNewMap& operator=(const CNewMap&) = delete;

    bool Init(int loadParam, bool withProgress);
    void ReInit() {}
    void Render() {}
    // Until the map's buttons exist: Left and Right step the selection over
    // the cells with a level, Enter plays the selected cell (the first open
    // one when none is selected) and closes the map.
    void Update(float, qelgame::CMouseCursor*);
    // Starts showing the map (and its music); nothing while it already shows.
    void Show();
    bool IsClosed() const { return mClosed; }

    // No selection; every cell with a level closed, result 0, not selected.
    void Reset();
    void ResetCells();
    void RegisterLevel(int cell, const wchar_t* file);
    bool IsCellUsed(int cell) const;
    // The selected cell's level file; null when none is selected.
    const wchar_t* GetSelectedLevelFile() const;
    // True when the shown location had to change. Remembered in the profile.
    bool SelectCell(int cell);
    void ReselectCell();
    void StartSelectionEffect() { ++mSelectionEffects; }
    // False when the cell has no level or already has at least that state.
    bool SetCellState(int cell, int state, bool instant);
    // Stores when forced, when the value is negative or above the stored one.
    bool SetCellBest(int cell, int time, bool forced);
    int GetCellBest(int cell) const;
    // Cell -3 is the selected one; null outside the map.
    SMapCell* GetCell(int cell);
    int GetSelectedCell() const { return mSelected; }
    void SetCellData(int cell, int silverTime, int goldTime);
    void SetCellGoal(int cell, int goal, int kind, int value, int need, qelgame::CStaticObject3D* icon,
                     const wchar_t* textKey);
    void SetLevelRequirement(int cell, int buildingType, int level);
    void SetSwampRequirement(int cell);
    void SetMushroomRequirement(int cell);
    void SetBonusRequirement(int cell, int bonus);

    SMapCell mCells[kCellCount];
    int mSelected = -1;
    int mShownLocation = 0;
    int mHighestRegistered = -1;
    bool mShowing = false;
    bool mClosed = false;
    int mSelectionEffects = 0; // times the selection effect was started
};

extern CNewMap* g_NewMap;
