#pragma once
// The campaign map: five locations (garden, swamp, cemetery, volcano, ruins)
// of fifteen level cells each, one location shown at a time over the scene
// "Data\Backs\map_back.xml". Each cell keeps its level file, its rating, the
// result value the level reported (handed back to the level when it starts
// again), its gold and silver times, its goals and the shop item its level
// requires. The player picks a location and a cell, reads the level panel
// and plays; the play button refuses a level whose required item is missing.
//
// Cell n is cell n mod 15 of location n / 15 and shows the level number n + 1.
// The fifteen cell forms stand on the same fifteen points in every location.
//
// States: 2 closed (initial), Show -> 1 sliding in -> 0 shown, Close -> 3
// sliding out -> 2, at which point the pending action (hub, shop, main menu,
// mini-game) runs; with none the campaign controller starts the selected level.
#include "MemControlKt.h"
#include "qelcore/QelMath.h"

#include <cstdint>
#include <map>
#include <string>

namespace qelgame {
class CMouseCursor;
class CStaticObject3D;
class CTriangleObject3D;
class CGUIForm;
class CGUIBaseObject;
} // namespace qelgame
namespace Sparvex { class CParticleEffect; }
class CInterfaceBack;
class CMapClouds;
class CMapInfo;
class CMapProgress;
class CMapMinigameMenu;

enum EMapCellState : int {
    eCellNone = 0, // no level registered
    eCellClosed = 1,
    eCellOpen = 2,
    eCellPassed = 3,
    eCellSilver = 4,
    eCellGold = 5,
};

struct SMapGoal {
    int kind = 0;
    int value = 0; // the writer's second value, kept for it
    int need = 0;  // the amount; the entry is in use from 1 on
    qelgame::CStaticObject3D* icon = nullptr; // not owned
    std::wstring textKey;
};

struct SMapCell {
    int bestTime = 0; // the result value of the level
    int goldTime = 0;
    int silverTime = 0;
    unsigned char selected = 0;
    int state = eCellNone;
    qelmath::Vec3<float> position{};
    std::wstring fileName;
    qelgame::CGUIForm* form = nullptr;          // shared by the five locations, not owned
    qelgame::CGUIBaseObject* shown = nullptr;   // the image that stands for the cell and takes clicks
    enum { eOpen, eGold, eSilver, ePassed, eClosed, eSelect, eNum, eImageCount };
    qelgame::CGUIBaseObject* images[eImageCount] = {};
    int requiredItem = 22; // shop item, 22 none
    int requiredLevel = -1;
    SMapGoal goals[4];
};

class CNewMap : public CMemControlInitter {
public:
    static constexpr int kCellCount = 75;
    static constexpr int kCellsPerLocation = 15;
    static constexpr int kLocationCount = 5;
    static constexpr int kNoItem = 22;

    enum EState { eShown = 0, eSlidingIn = 1, eClosedState = 2, eSlidingOut = 3 };

    CNewMap(); // becomes g_NewMap
    ~CNewMap() override;
    CNewMap(const CNewMap&) = delete;
    CNewMap& operator=(const CNewMap&) = delete;

    bool Load(unsigned loadParam) override;
    bool UnLoad(unsigned loadParam) override;
    void Release() override;

    // Builds the forms, the scene, the clouds, the panel and the progress bar.
    bool Init(int loadFlags, bool withProgress);
    // A new game: location 0, every cell with a level closed with no result, cell 0 selected.
    void Reset();
    // Every cell with a level closed with no result (cells without one stay so).
    void ResetCells();
    const wchar_t* GetSelectedLevelFile() const;
    void SelectLocation(int location, bool selectCell);
    void ShowCell(int index, int state);
    bool IsCellUsed(int cell) const;
    void RegisterLevel(int cell, const wchar_t* file);
    // Stored when forced, when the value is negative or above the stored one.
    bool SetCellBest(int cell, int value, bool force);
    void SetCellData(int cell, int silverTime, int goldTime);
    // Cell < 0: the selected one. False outside the map (outputs untouched).
    bool GetCellData(int cell, int& silverTime, int& goldTime) const;
    void StartMinigame();
    int GetCellBest(int cell) const;
    // States only rise; a cell without a level never changes.
    bool SetCellState(int cell, int state, bool instant);
    // Cell -3 is the selected one; null outside the map.
    SMapCell* GetCell(int cell);
    // True when the shown location changed.
    bool SelectCell(int cell);
    void ReselectCell();
    void Show();
    void Close();
    bool IsClosed() const { return mState == eClosedState; }
    void Render();
    void Update(float seconds, qelgame::CMouseCursor* cursor);

    int GetSelectedCell() const { return mSelected; }
    int GetRequiredItem() const;
    // The selected cell's required level index + 1 (0: none).
    int GetRequiredItemLevel() const;
    const SMapGoal* GetSelectedCellInfo() const;
    void StartSelectionEffect();
    void DisableButtons();
    void EnableButtons();
    void UpdateStarHints();

    void SetCellGoal(int cell, int goal, int kind, int value, int need, qelgame::CStaticObject3D* icon,
                     const wchar_t* textKey);
    void SetLevelRequirement(int cell, int buildingKind, int maxUpLevel);
    void SetSwampRequirement(int cell);
    void SetMushroomRequirement(int cell);
    void SetBonusRequirement(int cell, int bonusLevel);

    // A location is open when its first cell is open or better.
    bool IsLocationOpen(int location) const;

    CMapClouds* mClouds = nullptr; // owned, not registered
    CMapInfo* mInfo = nullptr;
    float mSlide = 0.0f;
    int mState = eClosedState;
    CInterfaceBack* mScene = nullptr;
    qelgame::CGUIForm* mForm = nullptr;
    qelgame::CGUIBaseObject* mPlay = nullptr;
    qelgame::CGUIBaseObject* mShop = nullptr;
    qelgame::CGUIBaseObject* mMainMenu = nullptr;
    qelgame::CGUIBaseObject* mRealMainMenu = nullptr;
    float mHighlight[kLocationCount] = {};
    qelgame::CStaticObject3D* mGlow[kLocationCount] = {};
    qelgame::CBaseGeometryObject* mSceneHighlight[kLocationCount] = {}; // the scene's, not owned
    qelgame::CTriangleObject3D* mPick[kLocationCount] = {};
    qelgame::CGUIForm* mCellForms[kCellsPerLocation] = {};
    SMapCell mCells[kCellCount];
    CMapProgress* mProgress = nullptr;
    Sparvex::CParticleEffect* mSelectionEffect = nullptr;
    int mHighestRegistered = -1;
    int mFurthestOpened = 0;
    float mPhase = 0.0f;
    bool mToHub = false;
    bool mToShop = false;
    bool mToMainMenu = false;
    bool mToMinigame = false;
    bool mButtonsEnabled = true;
    CMapMinigameMenu* mMinigame = nullptr;
    int mSelected = 0;
    int mShownLocation = -1;
    bool mSoundCue = false;

private:
    bool Inside(int cell) const { return cell >= 0 && cell < kCellCount; }
    // Every cell with a level closed, without result and not selected.
    void ClearCells();
    void SetRequirement(int cell, int item, int level);
    void ShowHint(const wchar_t* name);
    void SetButtonsEnabled(bool on, bool withMainMenu);
    bool HintUp() const;
    bool MinigameShown() const;
};

extern CNewMap* g_NewMap;
// The current profile's selected cell.
extern std::int32_t& g_MapSelectedCell;
// Shop item -> the highest level index some level requires of it so far.
extern std::map<int, int> g_RequiredItemLevels;
