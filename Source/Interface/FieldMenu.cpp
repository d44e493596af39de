#include "Interface/FieldMenu.h"

#include "EngineGlobals.h"
#include "Levels/BaseLevel.h"
#include "qelgame/SoundSystem.h"

void CFieldWindow::Open(CBaseLevel* level)
{
    if (mState != 0) return;
    if (g_SoundSystem) g_SoundSystem->Play(L"Otkrytie_okna", 0.0f, 1);
    mLevel = level;
    if (mLevel) mLevel->Pause();
    mState = 1;
    mAlpha = 0.0f;
}

void CCollectionsFieldMenu::Show(CBaseLevel* level, int group, int item)
{
    if (mState != 0) return;
    mGroup = group;
    mItem = item;
    if (g_SoundSystem) g_SoundSystem->Play(L"I_Trophy", 0.0f, 1);
    Open(level);
}

void UpdateFieldWindow(CFieldWindow* window, float dt, qelgame::CMouseCursor*)
{
    if (!window) return;
    switch (window->mState) {
    case 1:
        window->mAlpha += 3.0f * dt;
        if (window->mAlpha >= 1.0f) {
            window->mAlpha = 1.0f;
            window->mState = 2;
        }
        break;
    case 2: // no OK button yet: the window closes at once
        window->mState = 3;
        if (g_SoundSystem) g_SoundSystem->Play(L"Zakrytie_okna", 0.0f, 1);
        break;
    case 3:
        window->mAlpha -= 3.0f * dt;
        if (window->mAlpha <= 0.0f) {
            if (window->mLevel) window->mLevel->Resume();
            window->mAlpha = 0.0f;
            window->mState = 0;
        }
        break;
    default:
        break;
    }
}

void UpdateFieldWindowFade(CFieldWindow* window, float dt, qelgame::CMouseCursor* cursor)
{
    UpdateFieldWindow(window, dt, cursor);
}

void RenderFieldModelWindow(CFieldWindow*) {}
