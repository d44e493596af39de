#include "Left/Win.h"

#include "Container.h"
#include "Levels/BaseLevel.h"
#include "Utils.h"
#include "qelgame/Models.h"

const wchar_t* const g_GoalKeys[kGoalKeyCount] = {
    L"Money",  L"tykva",    L"kamen",    L"chesnok", L"helper",    L"protector", L"tykva", L"morda",
    L"bomby",  L"sok",      L"katapulty", L"gaz",    L"chesnok",   L"kamen",     L"doski", L"brain",
    L"bombox", L"dynomite", L"tkamen",   L"golem",   L"golems",    L"glass",     L"katushka", L"knife",
    L"web",    L"crystal",  L"spider",   L"rope",    L"metall"};

qelgame::CStaticObject3D* g_GoalIcons[kGoalKeyCount] = {};
CContainer* g_GoalsForm = nullptr;
CContainer* g_WinLevelForm = nullptr;

void LoadGoalIcons() {}

void FreeGoalIcons()
{
    for (qelgame::CStaticObject3D*& icon : g_GoalIcons) {
        delete icon;
        icon = nullptr;
    }
}

void CWin::Load(TiXmlElement* win, int)
{
    mGoldTime = mSilverTime = 0;
    if (!win) return;
    qelxml::ReadInt(win, "GoldT", mGoldTime);
    qelxml::ReadInt(win, "SilverT", mSilverTime);
}

void CWin::Start()
{
    mProgress = 0.0f;
    mLevelTime = 0.0f;
    mLeft = false;
    mState = 0;
    mStateTime = 0.0f;
}

void CWin::Update(float dt, qelgame::CMouseCursor*)
{
    if (mLeft) {
        mProgress += 4.0f * dt;
        return;
    }
    mStateTime += dt;
    switch (mState) {
    case 0:
        if (mStateTime >= 0.25f) { mState = 2; mStateTime = 0.0f; } // no form yet: OK at once
        break;
    case 2:
        if (mStateTime >= 1.0f) {
            mState = 3;
            if (mLevel) mLevel->Resume();
        }
        break;
    case 3:
        if (mLevel && !mLevel->IsPaused()) mLevelTime += dt;
        break;
    case 4:
        if (mStateTime >= 1.0f / 3.0f) { mState = 6; mStateTime = 0.0f; mProgress = 0.0f; }
        break;
    case 6:
        mProgress += 4.0f * dt;
        break;
    default:
        break;
    }
}

int CWin::GetResult() const
{
    if (mLeft) return mProgress >= 1.0f ? -2 : -1;
    if (mState != 6 || mProgress < 1.0f) return -1;
    const int t = static_cast<int>(mLevelTime);
    if (t <= mGoldTime) return 2;
    if (t <= mSilverTime) return 1;
    return 0;
}

void CWin::ShowResults()
{
    mState = 4;
    mStateTime = 0.0f;
    if (mLevel) mLevel->Pause();
}

void CWin::StopMusic()
{
    if (mLeft) return;
    mLeft = true;
    mProgress = 0.0f;
}
