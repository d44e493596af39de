#pragma once
// The engine objects every part of the game reaches. The screen controller
// sets them when it starts and clears them when it ends.
namespace qelgame {
class CGameCore;
class CGameSoundSystem;
class CTextManager;
class CModelAnimationManager;
class CParticleStateManager;
class CCamera;
class CGameLight;
class CMouseCursor;
} // namespace qelgame
namespace qelcore { class CWindowSystem; class CInputSystem; class CRenderSystem; }
namespace qelvideo { class CVideoPlayer; }

extern qelgame::CGameCore* g_GameCore;
extern qelcore::CWindowSystem* g_WindowSystem;
extern qelcore::CInputSystem* g_InputSystem;
extern qelcore::CRenderSystem* g_RenderSystem;
extern qelgame::CGameSoundSystem* g_SoundSystem;
extern qelgame::CModelAnimationManager* g_AnimModelManager;
extern qelgame::CTextManager* g_TextManager;
extern qelgame::CParticleStateManager* g_ParticleStateManager;
extern qelvideo::CVideoPlayer* g_VideoPlayer;
extern qelgame::CCamera* g_Camera;
extern qelgame::CGameLight* g_GameLight;
extern qelgame::CMouseCursor* g_MouseCursor;

// Points the engine pointers at the subsystems of a core (null clears them;
// the owned camera, light and cursor are not touched).
void SetEngineGlobals(qelgame::CGameCore* core);

// The mouse press in progress ends for the game: it reads as up from now on
// and its release is never reported. Called when a screen, room, window,
// talk or hint appears (it takes only presses that begin after it came) and
// when a click has been taken (nothing beneath acts on it too).
void EndPressInProgress();
