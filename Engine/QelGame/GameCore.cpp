/*
 * Builds the engine's subsystems around one set of devices, connects them and takes them down in
 * reverse. Living cores are kept in a list whose last entry is the active one, so a core made
 * later takes over and its destruction hands the role back. The file system is also published
 * globally while the core is built.
 */
#include "qelgame/GameCore.h"

#include "qelcore/Core.h"
#include "qelcore/InputSystem.h"
#include "qelcore/RenderSystem.h"
#include "qelcore/WindowSystem.h"
#include "qelfile/QelFile.h"
#include "qelgame/AnimModels.h"
#include "qelgame/ParticleStateManager.h"
#include "qelgame/ScriptFunctions.h"
#include "qelgame/SoundSystem.h"
#include "qelgame/TextManager.h"
#include "qelvideo/QelVideo.h"

#include <algorithm>
#include <vector>

namespace qelgame {

namespace {

// Cores alive, oldest first; the newest one is the active core.
std::vector<CGameCore*>& LiveCores()
{
    // Being local to the function, the list is made on first use, whatever the order of static
    // initialisation.
    static std::vector<CGameCore*> cores;
    return cores;
}

} // namespace

CGameCore* GetActiveCore()
{
    auto& cores = LiveCores();
    return cores.empty() ? nullptr : cores.back();
}

CGameCore::CGameCore() : CGameCore(qeldevice::CreateDevices()) {}

CGameCore::CGameCore(qeldevice::SDevices devices)
{
    Build(std::move(devices));
    // Registered only after Build, so GetActiveCore does not hand out a half-built core; during
    // Build it still gives the previous one or null.
    LiveCores().push_back(this);
}

void CGameCore::Build(qeldevice::SDevices devices)
{
    mCore = std::make_unique<qelcore::CCore>(std::move(devices));

    mFiles = std::make_unique<qelfile::CFileSystem>();
    qelfile::SetFileSystem(mFiles.get());

    mWindow = std::make_unique<qelcore::CWindowSystem>();
    mWindow->AttachDevice(mCore->GetWindowDevice());

    mInput = std::make_unique<qelcore::CInputSystem>();
    mWindow->SetInput(mInput.get());

    mRender = std::make_unique<qelcore::CRenderSystem>();
    mRender->AttachDevices(mCore->GetRenderDevice(), mCore->GetWindowDevice());

    mSound = std::make_unique<CGameSoundSystem>();
    mSound->AttachDevice(mCore->GetSound());

    mText = std::make_unique<CTextManager>();
    mVideo = std::make_unique<qelvideo::CVideoPlayer>();
    mAnimModels = std::make_unique<CModelAnimationManager>();
    mParticleStates = std::make_unique<CParticleStateManager>();
    mScript = std::make_unique<CScriptFunctions>();
}

CGameCore::~CGameCore()
{
    auto& cores = LiveCores();
    cores.erase(std::remove(cores.begin(), cores.end(), this), cores.end());

    // The reverse of the build order: everything that talks to a device goes
    // before the devices themselves (owned by mCore).
    mScript.reset();
    mParticleStates.reset();
    mAnimModels.reset();
    mVideo.reset();
    mText.reset();
    mSound.reset();
    mRender.reset();
    // The window holds a plain pointer to the input system, so it is detached before that is
    // freed.
    if (mWindow) mWindow->SetInput(nullptr);
    mInput.reset();
    mWindow.reset();
    // Cleared only if the global pointer is still this core's, so destroying an older core leaves
    // a newer core's file system in place.
    if (qelfile::GetFileSystem() == mFiles.get()) qelfile::SetFileSystem(nullptr);
    mFiles.reset();
    mCore.reset();
}

} // namespace qelgame
