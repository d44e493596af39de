/*
 * Runs the game's window on top of a window device and speaks to the game in Windows messages. The
 * handle passed to the window procedure is the CWindowSystem's own address. After Init,
 * PeekMessageWindow is called repeatedly: it pumps the device, feeds input events to the input
 * system, turns window events into messages and dispatches them along with posted ones. Closing
 * goes from WM_CLOSE through DefWindowProcW to DestroyWnd, after which peeking returns 3 until the
 * window is set up again.
 */
#include "qelcore/WindowSystem.h"

#include "device/Devices.h"
#include "qelcore/InputSystem.h"
#include "qelcore/QelLog.h"

#include <algorithm>

namespace qelcore {

namespace {

// Every live window system, so a handle given to the game can be checked
// before it is used as one (DefWindowProcW).
std::vector<CWindowSystem*>& LiveWindows()
{
    // Built on first use, so even a window system with static storage can enter itself from its
    // constructor.
    static std::vector<CWindowSystem*> live;
    return live;
}

// More messages than this in one call are left for the next one, so a window
// procedure that keeps posting cannot hang the frame.
constexpr std::size_t kMaxMessagesPerPeek = 1024;

} // namespace

CWindowSystem::CWindowSystem() { LiveWindows().push_back(this); }

CWindowSystem::~CWindowSystem()
{
    Release();
    auto& live = LiveWindows();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

CWindowSystem* CWindowSystem::FromHandle(HWND hwnd)
{
    if (!hwnd) return nullptr;
    // The handle is only compared, never dereferenced, so one whose window system is gone simply
    // finds no match.
    for (CWindowSystem* w : LiveWindows())
        if (w == hwnd) return w;
    return nullptr;
}

int CWindowSystem::Init(const wchar_t* className, const wchar_t* title, int iconId, int width, int height,
                        int& fullScreen, WNDPROC proc, HWND parent)
{
    (void)iconId;
    (void)parent;
    mTitle = title ? title : L"";
    mClass = className ? className : L"";
    // Returns -1 from here on for any failure and 0 for success. These checks come before the old
    // device window is destroyed, so a bad size leaves it standing.
    if (!mDevice) {
        QEL_LOG_ERROR(L"Window \"%ls\": no window device.", mTitle.c_str());
        return -1;
    }
    if (width <= 0 || height <= 0) {
        QEL_LOG_ERROR(L"Window \"%ls\": bad size %i x %i.", mTitle.c_str(), width, height);
        return -1;
    }
    // Written back to the caller: a size that cannot be shown in a window turns 0 into 1. A
    // request for full screen is never turned into a window.
    if (!fullScreen && !mDevice->CanShowWindowed(width, height)) fullScreen = 1;
    if (mDevice->Exists()) mDevice->Destroy();
    if (!mDevice->Create(mTitle, width, height, fullScreen != 0)) {
        QEL_LOG_ERROR(L"Window \"%ls\": the device cannot create %i x %i (full screen %i).", mTitle.c_str(), width,
                      height, fullScreen);
        return -1;
    }
    mProc = proc;
    mHwnd = this;
    mDeleted = false;
    mQuit = false;
    // Messages left from an earlier window must not reach the new procedure.
    mPosted.clear();
    // Read back from the device, which has the last word on the size and mode.
    mWidth = mDevice->Width();
    mHeight = mDevice->Height();
    mFullScreen = mDevice->IsFullScreen();
    UpdateSizeDesktop(0);
    return 0;
}

int CWindowSystem::ReInit(int width, int height, int fullScreen, HWND parent)
{
    (void)parent;
    if (!mDevice) {
        QEL_LOG_ERROR(L"Window \"%ls\" ReInit: no window device.", mTitle.c_str());
        return -1;
    }
    if (width <= 0 || height <= 0) {
        QEL_LOG_ERROR(L"Window \"%ls\" ReInit: bad size %i x %i.", mTitle.c_str(), width, height);
        return -1;
    }
    // Here fullScreen is a plain value, so a forced switch shows only in mFullScreen. Unlike Init,
    // this call keeps the procedure and the posted messages.
    bool full = fullScreen != 0 || !mDevice->CanShowWindowed(width, height);
    bool ok = mDevice->Exists() ? mDevice->Recreate(width, height, full) : mDevice->Create(mTitle, width, height, full);
    if (!ok) {
        QEL_LOG_ERROR(L"Window \"%ls\" ReInit: the device cannot show %i x %i (full screen %i).", mTitle.c_str(),
                      width, height, full ? 1 : 0);
        return -1;
    }
    mHwnd = this;
    mDeleted = false;
    mWidth = mDevice->Width();
    mHeight = mDevice->Height();
    mFullScreen = mDevice->IsFullScreen();
    return 0;
}

void CWindowSystem::Dispatch(const SPosted& m)
{
    HWND self = this;
    if (mProc)
        mProc(self, m.msg, m.w, m.l);
    else
        DefWindowProcW(self, m.msg, m.w, m.l);
}

int CWindowSystem::PeekMessageWindow()
{
    // Result codes: 3 when the window has quit or is gone, 1 when there was input or a message, 0
    // when idle.
    if (mQuit || mDeleted) return 3;
    bool pending = false;

    if (mDevice && mDevice->Exists()) {
        std::vector<qeldevice::EWindowEvent> windowEvents;
        std::vector<qeldevice::SInputEvent> inputEvents;
        mDevice->Pump(windowEvents, inputEvents);
        if (!inputEvents.empty()) pending = true;
        if (mInput)
            for (const auto& e : inputEvents) mInput->Feed(e);

        // Device events go ahead of the messages the game posted itself.
        std::vector<SPosted> translated;
        for (qeldevice::EWindowEvent e : windowEvents) {
            switch (e) {
            case qeldevice::EWindowEvent::Activate: translated.push_back({WM_ACTIVATEAPP, 1, 0}); break;
            case qeldevice::EWindowEvent::Deactivate: translated.push_back({WM_ACTIVATEAPP, 0, 0}); break;
            case qeldevice::EWindowEvent::Minimize: translated.push_back({WM_SIZE, SIZE_MINIMIZED, 0}); break;
            case qeldevice::EWindowEvent::Restore: translated.push_back({WM_SIZE, SIZE_RESTORED, 0}); break;
            case qeldevice::EWindowEvent::Close: translated.push_back({WM_CLOSE, 0, 0}); break;
            case qeldevice::EWindowEvent::Expose:
                // The game redraws its last frame on the frame paint while inactive.
                translated.push_back({WM_NCPAINT, 0, 0});
                translated.push_back({WM_PAINT, 0, 0});
                break;
            case qeldevice::EWindowEvent::SettingsChange: translated.push_back({WM_SETTINGCHANGE, 0, 0}); break;
            }
        }
        // One insertion keeps the device's own order: Minimize and Close arriving while A is
        // queued give WM_SIZE, WM_CLOSE, A.
        mPosted.insert(mPosted.begin(), translated.begin(), translated.end());
    }

    std::size_t handled = 0;
    // With 1030 messages queued, 1024 are handled now and 6 wait, behind any device events the
    // next call brings.
    while (!mPosted.empty() && handled < kMaxMessagesPerPeek) {
        // Copied and removed before the dispatch, since the procedure may post, which can move the
        // vector's storage, or call Release, which empties it.
        SPosted m = mPosted.front();
        mPosted.erase(mPosted.begin());
        ++handled;
        pending = true;
        // The procedure never sees WM_QUIT; it only ends the loop, and messages behind it stay
        // undelivered.
        if (m.msg == WM_QUIT) {
            mQuit = true;
            break;
        }
        Dispatch(m); // may post more, or destroy the window
        if (mDeleted) break;
    }
    if (mQuit || mDeleted) return 3;
    return pending ? 1 : 0;
}

int CWindowSystem::IsModeFullScreen(int width, int height) const
{
    if (!mDevice) return 0;
    return mDevice->CanShowWindowed(width, height) ? 0 : 1;
}

void CWindowSystem::UpdateSizeDesktop(int flag)
{
    (void)flag;
    if (mDevice) mDevice->DesktopSize(mDesktopW, mDesktopH);
}

void CWindowSystem::DestroyWnd()
{
    if (mDeleted) return;
    // Set before the procedure runs, so a DestroyWnd called while it handles WM_DESTROY returns at
    // once. The device window is already gone by then, but mProc is still in place.
    mDeleted = true;
    if (mDevice && mDevice->Exists()) mDevice->Destroy();
    HWND self = this;
    if (mProc) mProc(self, WM_DESTROY, 0, 0);
}

void CWindowSystem::Release()
{
    if (mDevice && mDevice->Exists()) mDevice->Destroy();
    // A window that was never set up is not marked deleted. No WM_DESTROY is sent on this path,
    // unlike DestroyWnd.
    if (mHwnd) mDeleted = true;
    mHwnd = nullptr;
    mProc = nullptr;
    mPosted.clear();
}

// Waits for the next PeekMessageWindow, whereas SendMessageWindow calls the procedure at once and
// returns its answer.
void CWindowSystem::PostMessageWindow(unsigned msg, WPARAM w, LPARAM l) { mPosted.push_back({msg, w, l}); }

LRESULT CWindowSystem::SendMessageWindow(unsigned msg, WPARAM w, LPARAM l)
{
    HWND self = this;
    if (mProc) return mProc(self, msg, w, l);
    return DefWindowProcW(self, msg, w, l);
}

void CWindowSystem::SetWindowsCursor(bool show)
{
    if (mDevice) mDevice->ShowSystemCursor(show);
}

void CWindowSystem::BringToFront()
{
    if (mDevice && mDevice->Exists()) mDevice->RaiseWindow();
}

LRESULT DefWindowProcW(HWND hwnd, unsigned msg, WPARAM w, LPARAM l)
{
    (void)w;
    (void)l;
    // The window closes only if WM_CLOSE gets here: a procedure that handles it without passing it
    // on keeps the window open. Other messages have no default action.
    if (msg == WM_CLOSE) {
        if (CWindowSystem* ws = CWindowSystem::FromHandle(hwnd)) ws->DestroyWnd();
    }
    return 0;
}

} // namespace qelcore
