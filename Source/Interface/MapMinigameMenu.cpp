/*
 * Turns the mini-game button on or off for a map cell and passes its clicks on. LoadMenu runs
 * first to fetch the three children. SetLevel then looks up the cell's level record and either
 * fills the labels or clears mShown, the flag that gates both Update and Render. A click on the
 * play button goes to the map, which starts the mini-game.
 */
#include "Interface/MapMinigameMenu.h"

#include "EngineGlobals.h"
#include "Interface/NewMap.h"
#include "Levels/LevelInfo.h"
#include "Logic.h"
#include "Utils.h"
#include "qelcore/QelString.h"

const qelmath::Vec3<float> g_MapMinigamePositions[5] = {
    {-240.0f, 120.0f, 260.0f}, {200.0f, 120.0f, 270.0f}, {10.0f, 120.0f, 20.0f},
    {340.0f, 120.0f, 10.0f},   {-330.0f, 120.0f, -40.0f}};

CMapMinigameMenu::CMapMinigameMenu() : qelgame::CGUIForm(g_GameCore, nullptr) {}

bool CMapMinigameMenu::LoadMenu()
{
    if (Load(L"Data\\Interface\\NewMapMinigame.xml", 11) < 0)
        LOG_ERROR(L"Data\\Interface\\NewMapMinigame.xml load failed");
    mPlay = GetChild(L"BPlay");
    mTime = GetChild(L"LTimeNum");
    mStars = GetChild(L"LStarsNum");
    mShown = false;
    return true;
}

void CMapMinigameMenu::SetLevel(int cell)
{
    // The record is found by the cell's own file name, whatever file the cell was given.
    const std::wstring file = qelcore::FormatW(L"Level%i.xml", cell + 1);
    const CLevelInfo* info = g_LogicInstance ? g_LogicInstance->FindLevelInfo(file.c_str()) : nullptr;
    if (!info || !info->mIsMinigame) {
        mShown = false;
        return;
    }
    mShown = true;
    // The double remainder keeps the index in 0..4 even for a negative cell: a quotient of -1
    // gives -1, then 4, then 4. A quotient of 7 wraps to 2.
    const int location = ((cell / CNewMap::kCellsPerLocation) % 5 + 5) % 5;
    SetPosition3D(g_MapMinigamePositions[location] + qelmath::Vec3<float>{-512.0f, 0.0f, 354.0f});
    std::wstring t;
    FormatTime(info->mMinigameTime, t);
    if (mTime) mTime->SetText(t.c_str());
    if (mStars) mStars->SetText(qelcore::FormatW(L"%i", info->mMinigameStars).c_str());
    mFile = info->mMinigameName;
}

long CMapMinigameMenu::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    if (!mShown) return 0;
    qelgame::CGUIForm::Update(seconds, cursor);
    if (mPlay && (mPlay->GetEvent() & qelgame::eGUIClick) && g_LogicInstance && g_NewMap) g_NewMap->StartMinigame();
    return 0;
}

long CMapMinigameMenu::Render()
{
    if (mShown) qelgame::CGUIForm::Render();
    return 0;
}
