#pragma once
// The loading screen and the progress tracker.
//
// The loaders call CLoadProgress::Step after each unit of work; a step pumps
// the window messages, keeps the display sane, works out the progress and
// draws one frame of its own (the logo slideshow first, then the bar). The
// bar does not count steps but time: CProgressTracker remembers how long each
// step took at the previous start (the file "progressInfo") and turns the
// step number into the share of the whole loading time that had passed then,
// so the bar moves evenly. After loading the screen controller keeps drawing
// the loading screen inside its own frames until the logo and the bar are done.
//
// "progressInfo": no header, a run of 32-bit IEEE floats, little-endian: the
// seconds since the start of loading at each step, in step order. Read from
// the per-user folder, else from "Data\progressInfo" of the game (the copy
// that comes with it); always written to the per-user folder.
#include "qelcore/QelTimer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qelgame { class CGameCore; class CMouseCursor; class CStaticObject3D; }
namespace qelcore { class CRenderSystem; class CInputSystem; class CWindowSystem; }
class CGameApp;
class CLogo;

class CProgressTracker : public qelcore::CTimer {
public:
    // The time a step takes when there is no file: the bar follows
    // 1 - 1 / (t / kCurveSeconds + 1) of the elapsed time t.
    static constexpr float kCurveSeconds = 5.0f;
    // Steps closer than this draw nothing.
    static constexpr float kMinStepSeconds = 0.01f;

    // Reads the earlier start's times and starts the clock.
    void Load();
    // Records this step; the progress in percent, or -1 for a step that
    // came too soon after the last drawn one.
    float Step();
    // Writes this start's times to the per-user file (when any step was taken).
    void Save();
    float GetTime() const { return static_cast<float>(GetAbsoluteTime()); }

    // The per-user file and the game's own copy.
    static std::wstring UserFile();
    static const wchar_t* const kInstalledFile;

    std::vector<float> mTimes;    // from the file: elapsed seconds at each step
    std::vector<float> mRecorded; // this start's
    unsigned char mHaveFile = 0;
    unsigned char mStepped = 0;
    int mCount = 0;
    float mTotal = kCurveSeconds;
    float mStart = 0.0f;
    float mLast = -kMinStepSeconds;
};

// Decodes "progressInfo" (a short last value is dropped) and encodes it.
std::vector<float> DecodeProgressTimes(const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> EncodeProgressTimes(const std::vector<float>& times);

// What a standalone loading step does about a display that reports
// D3DERR_INVALIDCALL: while it does and the desktop was turned (landscape
// against portrait), the shell's stored desktop size takes the turned size
// and the display settings are corrected; a failed correction puts the size
// back, waits and tries again, at most kMaxTries times.
struct SDisplayCorrection {
    static constexpr int kMaxTries = 5;
    static constexpr unsigned kRetrySleepMs = 100;
    std::function<long()> testCooperativeLevel;
    std::function<void(int&, int&)> desktopSize; // the desktop now
    std::function<void(int&, int&)> storedSize;  // what the shell stored
    std::function<void()> swapStored;            // stored width <-> height, window system told
    std::function<bool()> correct;               // CGameApp::CorrectDisplaySettings
    std::function<void(unsigned)> sleep;
};
// Number of corrections tried (0 when none was needed).
int CorrectTurnedDisplay(const SDisplayCorrection& ops);
// The steps on the shell itself: its stored desktop size, the window
// system's desktop and CGameApp::CorrectDisplaySettings.
SDisplayCorrection ShellDisplayCorrection(CGameApp& app, qelcore::CWindowSystem* window,
                                          qelcore::CRenderSystem* render);

class CLoadProgress {
public:
    // The four loading models, all objects of "DHW_MM.QELM", drawn in this order.
    static constexpr int kModelCount = 4;
    static const wchar_t* const kModelFile;
    static const wchar_t* const kModelNames[kModelCount];

    CLoadProgress() = default;
    ~CLoadProgress();
    CLoadProgress(const CLoadProgress&) = delete;
    CLoadProgress& operator=(const CLoadProgress&) = delete;

    // A fresh tracker, the engine systems and the four models; 0 when a model
    // is missing (logged with its name).
    int Init(qelgame::CGameCore* core);
    // One loading step: standalone (inFrame 0, from the loaders) it pumps the
    // window messages and draws a frame of its own; in frame (1, from the
    // screen controller) it draws into the frame being drawn. 1 while loading
    // goes on, 0 when done (also at the step where the logo ends).
    int Step(int inFrame = 0, qelgame::CMouseCursor* cursor = nullptr);
    // The frame's update on the loading screen: only the logo's skip click counts.
    void Update(float seconds);
    // 0 loading; 1 the bar is full and the logo has ended; 2 the same, and
    // the logo ended when the bar was already full.
    int GetState() const;
    // The tracker writes its file and is dropped; the bar ends full.
    void Finish();
    void Release() { ReleaseObjects(); }
    void ReleaseObjects();
    // Takes the logo slideshow (owned from now on; an earlier one is deleted).
    void SetLogo(CLogo* logo);

    float mProgress = 0.0f;          // percent 0..100 (101 after Finish)
    float mProgressAtLogoEnd = 0.0f;
    int mLogoEnded = 0;
    int mDone = 0;
    qelgame::CGameCore* mCore = nullptr;
    qelcore::CRenderSystem* mRenderSys = nullptr;
    qelcore::CInputSystem* mInputSys = nullptr;
    qelgame::CStaticObject3D* mModels[kModelCount] = {};
    bool mModelLoaded[kModelCount] = {};
    CProgressTracker* mTracker = nullptr;
    CLogo* mLogo = nullptr;
    qelcore::CTimer mTimer;

private:
    void PumpAndCorrectDisplay();
    void DrawModels(bool inFrame);
};

extern CLoadProgress* g_LoadProgress;
