#include "Interface/NewMap.h"

#include "EngineGlobals.h"
#include "Logic.h"
#include "qelcore/InputSystem.h"
#include "UserProfile.h"

CNewMap* g_NewMap = nullptr;

namespace {
bool Inside(int cell) { return cell >= 0 && cell < CNewMap::kCellCount; }
} // namespace

CNewMap::CNewMap() { g_NewMap = this; }

CNewMap::~CNewMap()
{
    if (g_NewMap == this) g_NewMap = nullptr;
}

bool CNewMap::Init(int, bool) { return true; }

void CNewMap::Update(float, qelgame::CMouseCursor*)
{
    constexpr int kVkReturn = 13, kVkLeft = 37, kVkRight = 39;
    qelcore::CInputSystem* in = g_InputSystem;
    if (!in || !mShowing || mClosed) return;
    const int step = in->IsVKey(kVkRight, qelcore::eKeyPressed) ? 1 : in->IsVKey(kVkLeft, qelcore::eKeyPressed) ? -1 : 0;
    if (step != 0) {
        for (int c = mSelected + step; Inside(c); c += step)
            if (mCells[c].state >= 2) {
                SelectCell(c);
                break;
            }
    }
    if (!in->IsVKey(kVkReturn, qelcore::eKeyPressed)) return;
    if (!Inside(mSelected))
        for (int c = 0; c < kCellCount; ++c)
            if (mCells[c].state >= 2) {
                SelectCell(c);
                break;
            }
    if (GetSelectedLevelFile()) mClosed = true;
}

void CNewMap::Show()
{
    if (mShowing && !mClosed) return;
    PlayMenuMusic();
    mShowing = true;
    mClosed = false;
}

void CNewMap::ResetCells()
{
    for (SMapCell& c : mCells) {
        c.bestTime = 0;
        c.selected = 0;
        if (c.state != 0) c.state = 1;
    }
}

void CNewMap::Reset()
{
    ResetCells();
    if (mSelected >= 0) mCells[mSelected].selected = 0;
    mSelected = -1;
    mShownLocation = 0;
}

void CNewMap::RegisterLevel(int cell, const wchar_t* file)
{
    if (!Inside(cell)) return;
    mCells[cell].fileName = file ? file : L"";
    mCells[cell].state = 1;
    if (cell > mHighestRegistered) mHighestRegistered = cell;
}

bool CNewMap::IsCellUsed(int cell) const { return Inside(cell) && mCells[cell].state != 0; }

const wchar_t* CNewMap::GetSelectedLevelFile() const
{
    if (!Inside(mSelected) || mCells[mSelected].fileName.empty()) return nullptr;
    return mCells[mSelected].fileName.c_str();
}

bool CNewMap::SelectCell(int cell)
{
    if (cell > kCellCount - 1) cell = kCellCount - 1;
    if (cell < 0) cell = 0;
    if (Inside(mSelected)) mCells[mSelected].selected = 0;
    mSelected = cell;
    mCells[cell].selected = 1;
    g_CurrentProfile.SelectedCell = cell;
    const int location = cell / kCellsPerLocation;
    const bool changed = location != mShownLocation;
    mShownLocation = location;
    return changed;
}

void CNewMap::ReselectCell() { SelectCell(g_CurrentProfile.SelectedCell); }

bool CNewMap::SetCellState(int cell, int state, bool)
{
    if (!Inside(cell)) return false;
    SMapCell& c = mCells[cell];
    if (c.state == 0 || c.state >= state) return false;
    c.state = state;
    return true;
}

bool CNewMap::SetCellBest(int cell, int time, bool forced)
{
    if (!Inside(cell)) return false;
    SMapCell& c = mCells[cell];
    if (forced || time < 0 || time > c.bestTime) {
        c.bestTime = time;
        return true;
    }
    return false;
}

int CNewMap::GetCellBest(int cell) const { return Inside(cell) ? mCells[cell].bestTime : 0; }

SMapCell* CNewMap::GetCell(int cell)
{
    if (cell == -3) cell = mSelected;
    return Inside(cell) ? &mCells[cell] : nullptr;
}

void CNewMap::SetCellData(int cell, int silverTime, int goldTime)
{
    if (!Inside(cell)) return;
    mCells[cell].silverTime = silverTime;
    mCells[cell].goldTime = goldTime;
}

void CNewMap::SetCellGoal(int cell, int goal, int kind, int value, int need, qelgame::CStaticObject3D* icon,
                          const wchar_t* textKey)
{
    if (!Inside(cell) || goal < 0 || goal > 3) return;
    SMapGoal& g = mCells[cell].goals[goal];
    g.kind = kind;
    g.value = value;
    g.need = need;
    g.icon = icon;
    g.textKey = textKey ? textKey : L"";
}

// What the shop must offer for a cell is shown by the map's info panel, which
// comes with the map.
void CNewMap::SetLevelRequirement(int, int, int) {}
void CNewMap::SetSwampRequirement(int) {}
void CNewMap::SetMushroomRequirement(int) {}
void CNewMap::SetBonusRequirement(int, int) {}
