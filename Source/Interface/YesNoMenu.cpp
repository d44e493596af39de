#include "Interface/YesNoMenu.h"

#include "EngineGlobals.h"
#include "qelgame/SoundSystem.h"

void CYesNoMenu::Open()
{
    if (g_SoundSystem) g_SoundSystem->Play(L"Otkrytie_okna", 0.0f, 1);
    mState = 1;
    mAnswer = false;
}
