/*
 * Holds the shared pointers to the engine's parts that the game code reads directly.
 * SetEngineGlobals fills the core and the eight parts taken from it; the camera, light and mouse
 * cursor are made and assigned by CGame.
 */
#include "EngineGlobals.h"

#include "qelcore/InputSystem.h"
#include "qelgame/GameCore.h"

qelgame::CGameCore* g_GameCore = nullptr;
qelcore::CWindowSystem* g_WindowSystem = nullptr;
qelcore::CInputSystem* g_InputSystem = nullptr;
qelcore::CRenderSystem* g_RenderSystem = nullptr;
qelgame::CGameSoundSystem* g_SoundSystem = nullptr;
qelgame::CModelAnimationManager* g_AnimModelManager = nullptr;
qelgame::CTextManager* g_TextManager = nullptr;
qelgame::CParticleStateManager* g_ParticleStateManager = nullptr;
qelvideo::CVideoPlayer* g_VideoPlayer = nullptr;
qelgame::CCamera* g_Camera = nullptr;
qelgame::CGameLight* g_GameLight = nullptr;
qelgame::CMouseCursor* g_MouseCursor = nullptr;

// A null core clears these nine pointers. Nothing is deleted, since the pointers are borrowed from
// the core.
void SetEngineGlobals(qelgame::CGameCore* core)
{
    g_GameCore = core;
    g_WindowSystem = core ? core->GetWindow() : nullptr;
    g_InputSystem = core ? core->GetInput() : nullptr;
    g_RenderSystem = core ? core->GetRender() : nullptr;
    g_SoundSystem = core ? core->GetSound() : nullptr;
    g_AnimModelManager = core ? core->GetAnimModelManager() : nullptr;
    g_TextManager = core ? core->GetTextManager() : nullptr;
    g_ParticleStateManager = core ? core->GetParticleStateManager() : nullptr;
    g_VideoPlayer = core ? core->GetVideoPlayer() : nullptr;
}

void EndPressInProgress()
{
    // Forgets the button states, so a press begun on one screen does not act on the next.
    if (g_InputSystem) g_InputSystem->ClearStateButtons();
}
