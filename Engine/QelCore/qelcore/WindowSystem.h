#pragma once
// The game window. Device events come back as the window messages the
// game's window procedure handles.
#include <string>
#include <vector>

namespace qeldevice { class IWindowDevice; }

namespace qelcore {

class CInputSystem;

using HWND = void*;
using WPARAM = unsigned long;
using LPARAM = long;
using LRESULT = long;
using WNDPROC = LRESULT (*)(HWND, unsigned, WPARAM, LPARAM);

// Window messages the game handles.
enum EWindowMessage : unsigned {
    WM_DESTROY = 0x0002,
    WM_SIZE = 0x0005,
    WM_ACTIVATE = 0x0006,
    WM_PAINT = 0x000F,
    WM_NCPAINT = 0x0085,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_ACTIVATEAPP = 0x001C,
    WM_SETTINGCHANGE = 0x001A,
    WM_ENTERMENULOOP = 0x0211,
    WM_EXITMENULOOP = 0x0212,
    WM_ENTERSIZEMOVE = 0x0231,
    WM_EXITSIZEMOVE = 0x0232,
};
enum ESizeKind : unsigned { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };

class CWindowSystem {
public:
    CWindowSystem();
    ~CWindowSystem();
    void AttachDevice(qeldevice::IWindowDevice* device) { mDevice = device; }
    qeldevice::IWindowDevice* Device() const { return mDevice; }
    // Where PeekMessageWindow delivers the device's input events (set by the core).
    void SetInput(CInputSystem* input) { mInput = input; }

    // Negative on failure (no device, or the device refuses). Turns fullScreen
    // on when the device cannot show that size in a window.
    int Init(const wchar_t* className, const wchar_t* title, int iconId, int width, int height, int& fullScreen,
             WNDPROC proc, HWND parent = nullptr);
    int ReInit(int width, int height, int fullScreen, HWND parent = nullptr);
    // Pumps the device, hands its input events to the input system, and
    // dispatches the window events (as messages) and then the posted messages
    // to the window procedure: 0 none was pending, 1 some were, 3 the
    // application must end (WM_QUIT was posted, or the window was destroyed).
    // Device events become: Activate/Deactivate WM_ACTIVATEAPP(1/0),
    // Minimize/Restore WM_SIZE(SIZE_MINIMIZED/SIZE_RESTORED), Close WM_CLOSE,
    // Expose WM_NCPAINT then WM_PAINT, SettingsChange WM_SETTINGCHANGE.
    int PeekMessageWindow();
    // Nonzero when that size can only be shown full screen.
    int IsModeFullScreen(int width, int height) const;
    void UpdateSizeDesktop(int flag = 0);
    int IsDelete() const { return mDeleted ? 1 : 0; }
    // Destroys the window: marks it deleted and sends WM_DESTROY to the window
    // procedure; from then on PeekMessageWindow gives 3. A second call does nothing.
    void DestroyWnd();
    // Non-null while a window exists (Init/ReInit succeeded, Release not yet called).
    HWND GetHWnd() const { return mHwnd; }
    // Drops the window without calling the window procedure.
    void Release();

    // Messages posted by the game itself (WM_QUIT), dispatched by the next PeekMessageWindow.
    void PostMessageWindow(unsigned msg, WPARAM w = 0, LPARAM l = 0);
    // Calls the window procedure at once (the game's WM_CLOSE at the end); 0 without one.
    LRESULT SendMessageWindow(unsigned msg, WPARAM w = 0, LPARAM l = 0);
    void SetWindowsCursor(bool show);
    void BringToFront();
    int GetDesktopWidth() const { return mDesktopW; }
    int GetDesktopHeight() const { return mDesktopH; }
    const std::wstring& GetTitle() const { return mTitle; }
    const std::wstring& GetClassName() const { return mClass; }
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    bool IsFullScreen() const { return mFullScreen; }

    // The window system a handle belongs to, or null when it is none of ours.
    static CWindowSystem* FromHandle(HWND hwnd);

private:
    struct SPosted { unsigned msg; WPARAM w; LPARAM l; };
    void Dispatch(const SPosted& m);

    qeldevice::IWindowDevice* mDevice = nullptr;
    CInputSystem* mInput = nullptr;
    WNDPROC mProc = nullptr;
    HWND mHwnd = nullptr;
    bool mDeleted = false;
    bool mQuit = false;
    std::wstring mTitle, mClass;
    int mWidth = 0, mHeight = 0;
    bool mFullScreen = false;
    int mDesktopW = 0, mDesktopH = 0;
    std::vector<SPosted> mPosted;
};

// The default handling of a message the window procedure does not take:
// WM_CLOSE destroys the window (CWindowSystem::DestroyWnd); others give 0.
LRESULT DefWindowProcW(HWND hwnd, unsigned msg, WPARAM w, LPARAM l);

} // namespace qelcore
