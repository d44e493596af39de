#include "Interface/AwardsMenu.h"

#include "AwardsTracker.h"
#include "EngineGlobals.h"
#include "qelcore/InputSystem.h"
#include "qelgame/SoundSystem.h"

CAwardsMenu* g_AwardsMenu = nullptr;

CAwardsMenu::CAwardsMenu() { g_AwardsMenu = this; }

CAwardsMenu::~CAwardsMenu()
{
    if (g_AwardsMenu == this) g_AwardsMenu = nullptr;
}

void CAwardsMenu::ShowAward(int, int award)
{
    if (g_SoundSystem) g_SoundSystem->Play(L"I_Trophy", 0.0f, 1);
    mShowing = true;
    mAward = award;
}

void CAwardsMenu::Update(float, qelgame::CMouseCursor*)
{
    if (!mShowing || !g_InputSystem || !g_InputSystem->IsButton(0, qelcore::eKeyPressed)) return;
    mShowing = false;
    if (mTracker) mTracker->PopPopup();
}
