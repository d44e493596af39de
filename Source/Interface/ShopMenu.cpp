#include "Interface/ShopMenu.h"

#include "EngineGlobals.h"
#include "qelgame/SoundSystem.h"

CShopMenu* g_ShopMenu = nullptr;

CShopMenu::CShopMenu() { g_ShopMenu = this; }

CShopMenu::~CShopMenu()
{
    if (g_ShopMenu == this) g_ShopMenu = nullptr;
}

bool CShopMenu::Load(int, bool) { return true; }

void CShopMenu::Open()
{
    if (mState != 0) return;
    if (g_SoundSystem) g_SoundSystem->Play(L"AS_Vhod_na_chertej", 0.0f, 1);
    mState = 1;
    mPlayRequested = false;
}

void CShopMenu::SetLevels(const int levels[kItemCount])
{
    for (int i = 0; i < kItemCount; ++i) mLevels[i] = levels[i];
}

void CShopMenu::GetLevels(int levels[kItemCount]) const
{
    for (int i = 0; i < kItemCount; ++i) levels[i] = mLevels[i];
}
