#pragma once
// The engine core: made once, it owns every engine subsystem for the whole
// run; deleting it ends them all.
#include "device/Devices.h"

#include <memory>

class TiXmlElement;

namespace qelcore { class CCore; class CWindowSystem; class CInputSystem; class CRenderSystem; }
namespace qelfile { class CFileSystem; }
namespace qelvideo { class CVideoPlayer; }

namespace qelgame {

class CGameSoundSystem;
class CTextManager;
class CScriptFunctions;
class CModelAnimationManager;
class CParticleStateManager;

class CGameCore {
public:
    CGameCore();                                // devices from the installed factory
    explicit CGameCore(qeldevice::SDevices devices);
    ~CGameCore();
    CGameCore(const CGameCore&) = delete;
    CGameCore& operator=(const CGameCore&) = delete;

    qelcore::CWindowSystem* GetWindow() const { return mWindow.get(); }
    qelcore::CInputSystem* GetInput() const { return mInput.get(); }
    qelcore::CRenderSystem* GetRender() const { return mRender.get(); }
    CGameSoundSystem* GetSound() const { return mSound.get(); }
    CTextManager* GetTextManager() const { return mText.get(); }
    qelfile::CFileSystem* GetFileSystem() const { return mFiles.get(); }
    qelvideo::CVideoPlayer* GetVideoPlayer() const { return mVideo.get(); }
    CModelAnimationManager* GetAnimModelManager() const { return mAnimModels.get(); }
    CParticleStateManager* GetParticleStateManager() const { return mParticleStates.get(); }
    CScriptFunctions* GetScript() const { return mScript.get(); }
    qelcore::CCore* GetCore() const { return mCore.get(); }

    // Interface scale: the interface area's height / 768 (GetKH), set by CalculateInterfaceKoef.
    float GetInterfaceKoef() const { return mKoef; }
    void SetInterfaceKoef(float k) { mKoef = k; }

private:
    void Build(qeldevice::SDevices devices);

    std::unique_ptr<qelcore::CCore> mCore;
    std::unique_ptr<qelfile::CFileSystem> mFiles;
    std::unique_ptr<qelcore::CWindowSystem> mWindow;
    std::unique_ptr<qelcore::CInputSystem> mInput;
    std::unique_ptr<qelcore::CRenderSystem> mRender;
    std::unique_ptr<CGameSoundSystem> mSound;
    std::unique_ptr<CTextManager> mText;
    std::unique_ptr<qelvideo::CVideoPlayer> mVideo;
    std::unique_ptr<CModelAnimationManager> mAnimModels;
    std::unique_ptr<CParticleStateManager> mParticleStates;
    std::unique_ptr<CScriptFunctions> mScript;
    float mKoef = 1.0f;
};

// The core of the running game (the last one made), for engine objects made
// without one.
CGameCore* GetActiveCore();

// Recomputes the interface scale after each device creation.
void CalculateInterfaceKoef(CGameCore* core);
float GetKH();

// Default font record: filled from the configuration's Fonts/DefaultInit.
struct SInitInfoFont {
    std::wstring Name = L"Font_default";
    float ScaleX = 1.0f, ScaleY = 1.0f;
    int IntervalX = 0, IntervalY = 0;
    int Width = 0, Height = 16;
    int Bold = 0;
    unsigned MaxChar = 256;
    int Dynamic = 1;
    int Resource = 0;
    int ScaleRaster = 0;
    std::wstring RenderName = L"RS_FONTRENDER";
    std::wstring RenderNameShadow = L"RS_FONTRENDER";
    std::wstring RenderNameEffect = L"RS_FONTRENDER";
};
void LoadDefaultInitFont(TiXmlElement* element);
const SInitInfoFont& GetDefInitFont();
// Default text settings (section used when a key has no section).
void LoadDefaultInitText(TiXmlElement* element);

} // namespace qelgame
