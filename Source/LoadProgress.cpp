/*
 * Draws the loading screen and works out how full its bar is. Init loads the models and starts a
 * tracker with the step times of an earlier run; each Step then records its own time and turns its
 * place in that list into a percentage. The logo slideshow has the screen first, and the bar takes
 * over from the progress reached by then. Finish saves the new times for the next start and sets
 * the progress past the end, so it has to follow the last loading step. Between frames, Step also
 * pumps the window and corrects a display that was turned.
 */
#include "LoadProgress.h"

#include "Game.h"
#include "GameApp.h"
#include "Logo.h"
#include "Utils.h"
#include "platform/Platform.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderSystem.h"
#include "qelcore/WindowSystem.h"
#include "qelfile/QelFile.h"
#include "qelgame/GameCore.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

CLoadProgress* g_LoadProgress = nullptr;

const wchar_t* const CProgressTracker::kInstalledFile = L"Data\\progressInfo";
const wchar_t* const CLoadProgress::kModelFile = L"DHW_MM.QELM";
// The order matters: kCover is an index into this list, and the last entry is drawn with the depth
// test off when the screen draws its own frame.
const wchar_t* const CLoadProgress::kModelNames[kModelCount] = {L"Main_menu_back", L"Alpha_loader_shkala",
                                                                 L"Loader_shkala", L"Loader"};

namespace {

constexpr int kCover = 1; // "Alpha_loader_shkala": shrinks as the bar fills
// Loading work between two steps can take long. A gap of 2.5 s counts as 0.1 s, so the slideshow
// does not jump ahead.
constexpr float kMaxStepTime = 0.1f;
// A burst of window events is pumped in one step, but a window that never
// runs dry cannot hold the loading up.
constexpr int kMaxPumps = 100;

bool IsLandscape(int w, int h) { return w > h; }
bool IsPortrait(int w, int h) { return w < h; }
// A square size is neither landscape nor portrait and so agrees with both: 800x800 against
// 600x1024 counts as the same.
bool SameOrientation(int w, int h, int w2, int h2)
{
    return !((IsLandscape(w, h) && IsPortrait(w2, h2)) || (IsPortrait(w, h) && IsLandscape(w2, h2)));
}

} // namespace

// --- "progressInfo" -------------------------------------------------------------

std::vector<float> DecodeProgressTimes(const std::vector<std::uint8_t>& bytes)
{
    std::vector<float> out;
    out.reserve(bytes.size() / 4);
    // Four bytes make a float, lowest byte first whatever the machine's own order: 00 00 80 3F
    // gives 1.0. Left-over bytes are dropped, so 10 bytes give two values.
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        const std::uint32_t bits = static_cast<std::uint32_t>(bytes[i]) | (static_cast<std::uint32_t>(bytes[i + 1]) << 8) |
                                   (static_cast<std::uint32_t>(bytes[i + 2]) << 16) |
                                   (static_cast<std::uint32_t>(bytes[i + 3]) << 24);
        float value;
        std::memcpy(&value, &bits, 4);
        out.push_back(value);
    }
    return out;
}

std::vector<std::uint8_t> EncodeProgressTimes(const std::vector<float>& times)
{
    std::vector<std::uint8_t> out;
    out.reserve(times.size() * 4);
    for (float value : times) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, 4);
        // The lowest byte goes first, to match DecodeProgressTimes.
        for (int b = 0; b < 4; ++b) out.push_back(static_cast<std::uint8_t>(bits >> (8 * b)));
    }
    return out;
}

// --- the tracker ------------------------------------------------------------------

std::wstring CProgressTracker::UserFile()
{
    // An empty path stands for "no user folder": Load then goes to the installed file and Save
    // writes nothing.
    return g_UserFolder.empty() ? std::wstring() : platform::JoinPath(g_UserFolder, L"progressInfo");
}

void CProgressTracker::Load()
{
    mTimes.clear();
    mRecorded.clear();
    mStepped = 0;
    std::vector<std::uint8_t> bytes;
    const std::wstring user = UserFile();
    bool opened = !user.empty() && platform::ReadFileBytes(user, bytes);
    if (!opened) opened = qelfile::ReadWholeFile(kInstalledFile, bytes);
    if (opened) mTimes = DecodeProgressTimes(bytes);
    // A file without values, or whose last time is not after the start,
    // cannot scale the bar: it counts as none.
    mHaveFile = opened && !mTimes.empty() && mTimes.back() > 0.0f ? 1 : 0;
    if (!mHaveFile) mTimes.clear();

    ZeroTimer();
    mStart = GetTime();
    // Lies one minimum step before the start, so that the very first step, at 0 s, already passes
    // the spacing test in Step.
    mLast = -kMinStepSeconds;
    mCount = 0;
    mTotal = mHaveFile ? mTimes.back() : kCurveSeconds;
}

float CProgressTracker::Step()
{
    mStepped = 1;
    const float elapsed = GetTime() - mStart;
    // Every step is recorded, even one too close to be drawn, because the next run matches its
    // steps to these times by their number.
    mRecorded.push_back(elapsed);

    float fraction;
    if (mHaveFile) {
        const std::size_t known = mTimes.size();
        const std::size_t count = static_cast<std::size_t>(mCount);
        // More steps than last time hold the bar at 99 percent. The log line is written for the
        // first extra step alone, as the later ones fall to the last branch.
        if (count == known) {
            LOG_INFO(L"more load progress points detected!");
            fraction = 0.99f;
        } else if (count < known) {
            // With times of 1, 2 and 4 s, the second step gives 2 / 4, or 50 percent, however long
            // it took in this run.
            fraction = mTimes[count] / mTotal;
        } else {
            fraction = 0.99f;
        }
    } else {
        // Without a file the bar follows a curve that slows down and never gets to 1: half after
        // kCurveSeconds, three quarters after three times that.
        fraction = 1.0f - 1.0f / (elapsed / kCurveSeconds + 1.0f);
    }

    if (elapsed - mLast >= kMinStepSeconds)
        mLast = elapsed;
    else
        fraction = -1.0f; // too soon after the last drawn step
    ++mCount;
    return fraction * 100.0f;
}

void CProgressTracker::Save()
{
    // A run without a single step has nothing to record, and the times already on disk are kept.
    if (!mStepped) return;
    const std::wstring path = UserFile();
    // Written over the last run's times (a file cut short or mixed by a crash
    // only means the installed step times serve, or the bar moves less evenly).
    const std::vector<std::uint8_t> bytes = EncodeProgressTimes(mRecorded);
    const std::ptrdiff_t written = path.empty() ? -1 : platform::WriteFileInPlace(path, bytes.data(), bytes.size());
    if (written < 0) {
        LOG_WARNING(L"can't open file %ls for save load progress", path.c_str());
        return;
    }
    // Four bytes make one value, so the position in the message counts times, not bytes.
    if (static_cast<std::size_t>(written) != bytes.size())
        LOG_WARNING(L"write load progress file error (at %i)", static_cast<int>(written / 4));
}

// --- a turned display ----------------------------------------------------------------

int CorrectTurnedDisplay(const SDisplayCorrection& ops)
{
    int tries = 0;
    // Goes round while the display answers with this one error. Any other state, good or bad, ends
    // the loop at once.
    while (ops.testCooperativeLevel() == qelcore::kD3DERR_INVALIDCALL) {
        int w = 0, h = 0, storedW = 0, storedH = 0;
        ops.desktopSize(w, h);
        ops.storedSize(storedW, storedH);
        LOG_INFO(L"LoadProgres. w = %i h = %i wb = %i hb = %i", w, h, storedW, storedH);
        if (SameOrientation(w, h, storedW, storedH)) break;
        // A correction that keeps failing is not tried for ever: the step
        // goes on, draws nothing while the display refuses, and the main
        // loop's own check deals with the display afterwards.
        if (tries == SDisplayCorrection::kMaxTries) {
            LOG_WARNING(L"LoadProgres. The display could not be corrected in %i tries.", tries);
            break;
        }
        LOG_INFO(L"LoadProgres. Correct display");
        ++tries;
        ops.swapStored();
        // On success the turned size stays stored. On failure it is turned back, so the comparison
        // at the top sees the true stored size again: 1920x1080 becomes 1080x1920 for the attempt
        // and then 1920x1080 once more.
        if (ops.correct()) break;
        ops.swapStored();
        ops.sleep(SDisplayCorrection::kRetrySleepMs);
    }
    return tries;
}

// --- the loading screen ----------------------------------------------------------------

CLoadProgress::~CLoadProgress()
{
    // The times of this run are not saved here: that happens in Finish, so a loading broken off
    // leaves the file as it was.
    ReleaseObjects();
    delete mTracker;
    mTracker = nullptr;
}

int CLoadProgress::Init(qelgame::CGameCore* core)
{
    delete mTracker;
    mTracker = new CProgressTracker();
    mTracker->Load();
    mProgress = 0.0f;
    mProgressAtLogoEnd = 0.0f;
    mLogoEnded = 0;
    mDone = 0;
    mCore = core;
    mRenderSys = core ? core->GetRender() : nullptr;
    mInputSys = core ? core->GetInput() : nullptr;
    mTimer.ZeroTimer();

    for (int i = 0; i < kModelCount; ++i) {
        // A second Init keeps the model objects and loads them again. If one fails, the rest are
        // left unloaded, which DrawModels allows for.
        if (!mModels[i]) mModels[i] = new qelgame::CStaticObject3D(core);
        mModelLoaded[i] = mModels[i]->LoadModel(kModelFile, kModelNames[i], 11) != 0;
        if (!mModelLoaded[i]) {
            LOG_ERROR(L"Load objects load progress. Object = %ls", kModelNames[i]);
            return 0;
        }
    }
    return 1;
}

void CLoadProgress::SetLogo(CLogo* logo)
{
    // The screen owns the logo and deletes the one it replaces. Passing the same pointer again
    // must not delete it, hence the test.
    if (mLogo != logo) delete mLogo;
    mLogo = logo;
}

void CLoadProgress::PumpAndCorrectDisplay()
{
    qelcore::CWindowSystem* window = mCore ? mCore->GetWindow() : nullptr;
    if (window)
        for (int i = 0; i < kMaxPumps && window->PeekMessageWindow() == 1; ++i) {
        }
    if (!g_GameApp || !mRenderSys) return;

    CorrectTurnedDisplay(ShellDisplayCorrection(*g_GameApp, window, mRenderSys));
}

SDisplayCorrection ShellDisplayCorrection(CGameApp& app, qelcore::CWindowSystem* window,
                                          qelcore::CRenderSystem* render)
{
    SDisplayCorrection ops;
    // Without a renderer the answer is 0, which is not the awaited error, so no correction is
    // tried. The functions hold the plain pointers and the reference, so they must not outlive the
    // app, the window or the renderer.
    ops.testCooperativeLevel = [render] { return render ? static_cast<long>(render->TestCooperativeLevel()) : 0L; };
    ops.desktopSize = [window](int& w, int& h) {
        // Leaves the caller's 0x0 in place, which counts as the same orientation and ends the
        // correction.
        if (!window) return;
        window->UpdateSizeDesktop(0);
        w = window->GetDesktopWidth();
        h = window->GetDesktopHeight();
    };
    ops.storedSize = [&app](int& w, int& h) {
        w = app.GetDesktopWidth();
        h = app.GetDesktopHeight();
    };
    // A turn of the stored size, not a new reading of the desktop: after a
    // failed correction the second turn gives the stored size back.
    ops.swapStored = [&app, window] {
        app.SwapDesktopSize();
        if (window) window->UpdateSizeDesktop(1);
    };
    ops.correct = [&app] { return app.CorrectDisplaySettings() != 0; };
    ops.sleep = [](unsigned ms) { qelcore::SleepMs(ms); };
    return ops;
}

int CLoadProgress::Step(int inFrame, qelgame::CMouseCursor* cursor)
{
    if (cursor) {
        cursor->SetWindowsCursor(1);
        cursor->SetCursor(L"cur_def", 0);
        cursor->SetVisible(true);
        cursor->UpdatePosition();
    }
    // Inside a frame begun by the caller the device must not be reset or messages handled, so this
    // is left to the steps that draw a frame of their own.
    if (!inFrame) PumpAndCorrectDisplay();

    const float dt = std::min(static_cast<float>(mTimer.GetElapsedTime()), kMaxStepTime);

    if (mTracker) {
        const float progress = mTracker->Step();
        if (progress < 0.0f) return 1; // too soon: nothing drawn
        mProgress = std::min(progress, 100.0f);
    }

    float logoTime = 0.0f;
    // While the device is lost the logo gets no time, so the slideshow stands still instead of
    // running on unseen.
    if (!mRenderSys || !mRenderSys->IsDeviceLost()) {
        CGame::SetupCamera();
        logoTime = dt;
    }

    if (mLogo && mLogo->Update(logoTime, inFrame ? 0 : 1)) {
        mLogo->Render(inFrame);
        return 1;
    }
    if (!mLogoEnded) {
        // The slideshow has just ended (or there is none): the bar starts
        // from the progress reached meanwhile.
        mLogoEnded = 1;
        mProgressAtLogoEnd = mProgress;
        return 0;
    }

    const float p0 = mProgressAtLogoEnd;
    // The cover's width is the share still to go since the logo ended: from 20 percent, a progress
    // of 60 gives 1 - 40 / 80 = 0.5. A start at practically 100 would divide by zero, so the cover
    // is simply gone then.
    const float cover = p0 >= 99.99f ? 0.0f : std::clamp(1.0f - (mProgress - p0) / (100.0f - p0), 0.0f, 1.0f);
    if (mModels[kCover]) mModels[kCover]->SetScaleX(cover);
    if (mProgress >= 100.0f) mDone = 1;

    if (mRenderSys) mRenderSys->SetTransformIdentity();
    if (cursor) cursor->Update(dt);
    DrawModels(inFrame != 0);
    return mDone ? 0 : 1;
}

void CLoadProgress::DrawModels(bool inFrame)
{
    if (!mRenderSys) return;
    auto draw = [this](int i) {
        if (!mModels[i] || !mModelLoaded[i]) return;
        if (i == kCover)
            mModels[i]->RenderTruncateTexture();
        else
            mModels[i]->Render();
    };
    // The caller has already begun this frame, so there is no clearing, beginning or ending here,
    // and the depth test is off again on return.
    if (inFrame) {
        mRenderSys->SetZEnable(1);
        for (int i = 0; i < kModelCount; ++i) draw(i);
        mRenderSys->SetZEnable(0);
        return;
    }
    // The first call to fail ends the attempt, so End below is reached only after a Begin that
    // worked.
    if (mRenderSys->TestCooperativeLevel() < 0 || mRenderSys->Clear() < 0 || mRenderSys->Begin() < 0) return;
    mRenderSys->SetZEnable(1);
    for (int i = 0; i < kModelCount; ++i) {
        // The last model is drawn over the others whatever its depth, and the test stays off for
        // the wide background after it.
        if (i == kModelCount - 1) mRenderSys->SetZEnable(0);
        draw(i);
    }
    if (g_WideBackModel) g_WideBackModel->Render();
    mRenderSys->End();
}

void CLoadProgress::Update(float seconds)
{
    (void)seconds; // the slideshow takes its time in the drawing step
    if (mLogo) mLogo->Update(0.0f, 0);
}

int CLoadProgress::GetState() const
{
    // 0 while loading or the slideshow goes on. 2 means that the loading was complete before the
    // slideshow ended, so the bar had nothing left to show; 1 that the bar filled afterwards.
    if (mProgress < 100.0f || !mLogoEnded) return 0;
    return mProgressAtLogoEnd >= 100.0f ? 2 : 1;
}

void CLoadProgress::Finish()
{
    if (mTracker) {
        mTracker->Save();
        delete mTracker;
        mTracker = nullptr;
    }
    // The tracker can stop at 99 percent or on its curve, so this is what completes the bar. With
    // the tracker gone, later steps leave the value alone, and the clamp in Step turns the 101
    // into a cover of width 0.
    mProgress = 101.0f;
}

void CLoadProgress::ReleaseObjects()
{
    // The pointers are cleared as they are freed, so the destructor may come after an explicit
    // call, and a later Init makes new models.
    for (int i = 0; i < kModelCount; ++i) {
        if (mModels[i]) mModels[i]->Release();
        delete mModels[i];
        mModels[i] = nullptr;
        mModelLoaded[i] = false;
    }
    delete mLogo;
    mLogo = nullptr;
}
