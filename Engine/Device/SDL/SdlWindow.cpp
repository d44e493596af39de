#include "SdlWindow.h"

#include "RealWindowSize.h"
#include "sdldevice/KeyMap.h"

#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace sdldevice {

namespace {

bool EnvSet(const char* name)
{
    const char* v = std::getenv(name);
    return v && *v;
}

// SDL's video subsystem, once started, stays up for the rest of the run:
// windows come and go (tests make many), and shutting it down would unload
// the OpenGL driver while the process still holds its memory.
bool g_VideoUp = false;
bool g_VideoOffscreen = false;
// The OpenGL library too: SDL unloads it with the last OpenGL window.
bool g_GLHeld = false;

void HoldGL()
{
    if (!g_GLHeld) g_GLHeld = SDL_GL_LoadLibrary(nullptr) == 0;
}

bool DriverIsOffscreen()
{
    const char* d = SDL_GetCurrentVideoDriver();
    return d && std::strcmp(d, "offscreen") == 0;
}

bool OffscreenAsked()
{
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked && std::strcmp(asked, "offscreen") == 0;
}

// Without a display the offscreen driver stands in: modes a desktop would
// offer, so the game's mode list and settings work the same way.
std::vector<qeldevice::SDisplayModeInfo> VirtualModes()
{
    return {{800, 600, {60}},   {1024, 768, {60}},  {1280, 720, {60}},  {1280, 800, {60}},
            {1280, 1024, {60}}, {1366, 768, {60}},  {1600, 900, {60}},  {1920, 1080, {60}}};
}

// UTF-8 text from SDL_TEXTINPUT as code points; malformed bytes are skipped.
void DecodeUtf8(const char* s, std::vector<qeldevice::SInputEvent>& out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        char32_t c = 0;
        int extra = 0;
        if (*p < 0x80) { c = *p; }
        else if ((*p & 0xE0) == 0xC0) { c = *p & 0x1Fu; extra = 1; }
        else if ((*p & 0xF0) == 0xE0) { c = *p & 0x0Fu; extra = 2; }
        else if ((*p & 0xF8) == 0xF0) { c = *p & 0x07u; extra = 3; }
        else { ++p; continue; }
        ++p;
        bool ok = true;
        for (int i = 0; i < extra; ++i, ++p) {
            if ((*p & 0xC0) != 0x80) { ok = false; break; }
            c = (c << 6) | (*p & 0x3Fu);
        }
        if (!ok || c == 0 || c > 0x10FFFF) continue;
        qeldevice::SInputEvent e;
        e.kind = qeldevice::SInputEvent::Char;
        e.ch = static_cast<wchar_t>(c);
        out.push_back(e);
    }
}

} // namespace

CSdlWindow::~CSdlWindow() { CloseWindow(); }

bool CSdlWindow::StartVideo() const
{
    if (mVideo) return true;
    if (mHeadless || mNoDisplay) return false;
    if (g_VideoUp) {
        mVideo = true;
        mOffscreen = g_VideoOffscreen;
        return true;
    }
    // Drawing offscreen is for tests and unattended runs, which ask for it
    // (SDL_VIDEODRIVER=offscreen). A player without a display is told so
    // instead of getting a game that runs where nobody sees it.
    const bool askedOffscreen = OffscreenAsked();
    if (!EnvSet("SDL_VIDEODRIVER") && !EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY")) {
        mProblem = "there is no display to open its window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                   "start it from a desktop session";
        mNoDisplay = true;
        return false;
    }
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        const std::string why = SDL_GetError();
        if (askedOffscreen) {
            mProblem = "SDL's offscreen video cannot start: " + why;
            QEL_LOG_WARNING(L"%ls; the game runs without a window.", qelcore::Utf8ToWide(mProblem).c_str());
            mHeadless = true;
        } else {
            mProblem = "the display cannot be opened (" + why + ")";
            mNoDisplay = true;
        }
        return false;
    }
    if (!askedOffscreen && DriverIsOffscreen()) {
        // SDL falls back on its offscreen driver when no display answers.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        mProblem = std::string("the display cannot be opened (DISPLAY=") + (display ? display : "") +
                   ", WAYLAND_DISPLAY=" + (wayland ? wayland : "") + ")";
        mNoDisplay = true;
        return false;
    }
    g_VideoUp = mVideo = true;
    g_VideoOffscreen = mOffscreen = DriverIsOffscreen();
    HoldGL();
    return true;
}

int CSdlWindow::DisplayIndex() const
{
    int i = mWindow ? SDL_GetWindowDisplayIndex(mWindow) : 0;
    return i < 0 ? 0 : i;
}

bool CSdlWindow::OpenWindow(int width, int height, bool fullScreen)
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The frame is drawn into a frame buffer object of its own; the window's
    // buffer only receives the finished picture.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    // Full screen covers the desktop at its own mode: switching the display
    // to the game's size would leave the picture to the monitor (stretched to
    // its shape, or cropped), and some desktops only pretend to switch. The
    // render system fits the interface into whatever size the window has,
    // with bars (or the wide-screen sides) where the shapes differ.
    const bool full = fullScreen && !mOffscreen;
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (full) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    std::string title = qelcore::WideToUtf8(mTitle);
    mWindow = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!mWindow) {
        mProblem = std::string("no window: ") + SDL_GetError();
        return false;
    }
    mContext = SDL_GL_CreateContext(mWindow);
    if (!mContext) {
        mProblem = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(mWindow);
        mWindow = nullptr;
        return false;
    }
    SDL_GL_MakeCurrent(mWindow, mContext);
    // Frames keep pace with the display; offscreen there is nothing to wait for.
    SDL_GL_SetSwapInterval(mOffscreen ? 0 : 1);
    SDL_ShowCursor(mCursorShown ? SDL_ENABLE : SDL_DISABLE);
    SDL_StartTextInput();
    SDL_GetWindowSize(mWindow, &mWidth, &mHeight);
    if (full) FullScreenSize(mWidth, mHeight);
    mFull = fullScreen;
    mProblem.clear();
    RefreshRealSize();
    return true;
}

void CSdlWindow::FullScreenSize(int& width, int& height) const
{
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(DisplayIndex(), &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
        width = bounds.w;
        height = bounds.h;
    }
}

void CSdlWindow::CloseWindow()
{
    if (mContext) {
        SDL_GL_DeleteContext(mContext);
        mContext = nullptr;
        ++mGeneration;
    }
    if (mWindow) {
        SDL_DestroyWindow(mWindow);
        mWindow = nullptr;
    }
}

bool CSdlWindow::Create(const std::wstring& title, int width, int height, bool fullScreen)
{
    if (width <= 0 || height <= 0) return false;
    CloseWindow();
    mTitle = title;
    mWidth = width;
    mHeight = height;
    mFull = fullScreen;
    if (!StartVideo()) {
        // Offscreen was asked for but is missing: the run goes on drawing
        // nothing. Without a display there is no game to show.
        mExists = mHeadless;
        return mHeadless;
    }
    mExists = true;
    if (OpenWindow(width, height, fullScreen)) return true;
    if (mOffscreen) {
        QEL_LOG_WARNING(L"Window: %ls; the game runs without a window.", qelcore::Utf8ToWide(mProblem).c_str());
        mWidth = width;
        mHeight = height;
        mFull = fullScreen;
        return true;
    }
    // A display that gives no window or no OpenGL 3.3: drawing offscreen
    // instead would only hide the game, so the start fails with the reason.
    mExists = false;
    return false;
}

bool CSdlWindow::Recreate(int width, int height, bool fullScreen)
{
    if (width <= 0 || height <= 0) return false;
    if (!mWindow) {
        if (!mExists) return Create(mTitle, width, height, fullScreen);
        mWidth = width;
        mHeight = height;
        mFull = fullScreen;
        return true;
    }
    if (mOffscreen) {
        SDL_SetWindowSize(mWindow, width, height);
        SDL_GetWindowSize(mWindow, &mWidth, &mHeight);
    } else if (fullScreen) {
        // The size the window gets back when it leaves full screen.
        if (!(SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN)) SDL_SetWindowSize(mWindow, width, height);
        if (SDL_SetWindowFullscreen(mWindow, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            QEL_LOG_WARNING(L"Full screen refused: %ls", qelcore::Utf8ToWide(SDL_GetError()).c_str());
            return false;
        }
        // The desktop's size at once, not when the window manager gets to it.
        mWidth = width;
        mHeight = height;
        FullScreenSize(mWidth, mHeight);
    } else {
        SDL_SetWindowFullscreen(mWindow, 0);
        SDL_SetWindowSize(mWindow, width, height);
        SDL_SetWindowPosition(mWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        // Some window managers apply the size later; the game's size is what it asked for.
        mWidth = width;
        mHeight = height;
    }
    mFull = fullScreen;
    return true;
}

void CSdlWindow::Destroy()
{
    CloseWindow();
    mExists = false;
}

bool CSdlWindow::Pump(std::vector<qeldevice::EWindowEvent>& windowEvents,
                      std::vector<qeldevice::SInputEvent>& inputEvents)
{
    if (!mVideo) return false;
    using qeldevice::EWindowEvent;
    using qeldevice::SInputEvent;
    const Uint32 id = mWindow ? SDL_GetWindowID(mWindow) : 0;
    bool any = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: // an interrupt, or the session ends
            windowEvents.push_back(EWindowEvent::Close);
            any = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != id) break;
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED: windowEvents.push_back(EWindowEvent::Activate); break;
            case SDL_WINDOWEVENT_FOCUS_LOST: windowEvents.push_back(EWindowEvent::Deactivate); break;
            case SDL_WINDOWEVENT_MINIMIZED: windowEvents.push_back(EWindowEvent::Minimize); break;
            case SDL_WINDOWEVENT_RESTORED: windowEvents.push_back(EWindowEvent::Restore); break;
            case SDL_WINDOWEVENT_CLOSE: windowEvents.push_back(EWindowEvent::Close); break;
            case SDL_WINDOWEVENT_EXPOSED: windowEvents.push_back(EWindowEvent::Expose); break;
            case SDL_WINDOWEVENT_DISPLAY_CHANGED: windowEvents.push_back(EWindowEvent::SettingsChange); break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                mWidth = e.window.data1;
                mHeight = e.window.data2;
                break;
            default: break;
            }
            any = true;
            break;
        case SDL_DISPLAYEVENT:
            windowEvents.push_back(EWindowEvent::SettingsChange);
            any = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break; // the game sees a held key as held, not as new presses
            SGameKey k = MapSdlKey(e.key.keysym.scancode, e.key.keysym.sym);
            if (!k.scanCode && !k.virtualKey) break;
            SInputEvent in;
            in.kind = e.type == SDL_KEYDOWN ? SInputEvent::KeyDown : SInputEvent::KeyUp;
            in.scanCode = k.scanCode;
            in.virtualKey = k.virtualKey;
            inputEvents.push_back(in);
            any = true;
            break;
        }
        case SDL_MOUSEMOTION: {
            SInputEvent in;
            in.kind = SInputEvent::MouseMove;
            in.x = e.motion.x;
            in.y = e.motion.y;
            inputEvents.push_back(in);
            any = true;
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                         : e.button.button == SDL_BUTTON_RIGHT  ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                : -1;
            if (button < 0) break;
            SInputEvent move; // the click lands where the button went down
            move.kind = SInputEvent::MouseMove;
            move.x = e.button.x;
            move.y = e.button.y;
            inputEvents.push_back(move);
            SInputEvent in;
            in.kind = e.type == SDL_MOUSEBUTTONDOWN ? SInputEvent::ButtonDown : SInputEvent::ButtonUp;
            in.button = button;
            inputEvents.push_back(in);
            any = true;
            break;
        }
        case SDL_TEXTINPUT:
            DecodeUtf8(e.text.text, inputEvents);
            any = true;
            break;
        default: break;
        }
    }
    // The window may have been resized from outside, or never got the size
    // SDL asked for: the picture follows what it really has.
    RefreshRealSize();
    return any;
}

void CSdlWindow::DesktopSize(int& width, int& height) const
{
    width = 1920;
    height = 1080;
    if (!StartVideo() || VirtualDisplay()) return;
    SDL_DisplayMode m{};
    if (SDL_GetDesktopDisplayMode(DisplayIndex(), &m) == 0 && m.w > 0 && m.h > 0) {
        width = m.w;
        height = m.h;
    }
}

std::vector<qeldevice::SDisplayModeInfo> CSdlWindow::DisplayModes() const
{
    if (!StartVideo() || VirtualDisplay()) return VirtualModes();
    std::vector<qeldevice::SDisplayModeInfo> modes;
    const int display = DisplayIndex();
    const int n = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m{};
        if (SDL_GetDisplayMode(display, i, &m) != 0 || m.w <= 0 || m.h <= 0) continue;
        const int rate = m.refresh_rate > 0 ? m.refresh_rate : 60;
        auto it = std::find_if(modes.begin(), modes.end(),
                               [&](const qeldevice::SDisplayModeInfo& d) { return d.width == m.w && d.height == m.h; });
        if (it == modes.end()) modes.push_back({m.w, m.h, {rate}});
        else if (std::find(it->refreshRates.begin(), it->refreshRates.end(), rate) == it->refreshRates.end())
            it->refreshRates.push_back(rate);
    }
    // Displays that list few modes (one, under some servers and compositors)
    // still show the usual sizes in a window, and full screen through the
    // nearest real mode: offer those that fit the desktop too.
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(display, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
        const int rate = desktop.refresh_rate > 0 ? desktop.refresh_rate : 60;
        for (const qeldevice::SDisplayModeInfo& usual : VirtualModes()) {
            if (usual.width > desktop.w || usual.height > desktop.h) continue;
            auto it = std::find_if(modes.begin(), modes.end(), [&](const qeldevice::SDisplayModeInfo& d) {
                return d.width == usual.width && d.height == usual.height;
            });
            if (it == modes.end()) modes.push_back({usual.width, usual.height, {rate}});
        }
    }
    if (modes.empty()) return VirtualModes();
    return modes;
}

bool CSdlWindow::CanShowWindowed(int width, int height) const
{
    if (!StartVideo() || VirtualDisplay()) return true;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(DisplayIndex(), &usable) != 0 || usable.w <= 0 || usable.h <= 0) return true;
    // The frame and title bar need room too.
    return width < usable.w && height < usable.h;
}

void CSdlWindow::ShowSystemCursor(bool show)
{
    mCursorShown = show;
    if (mVideo) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void CSdlWindow::RaiseWindow()
{
    if (mWindow && !mOffscreen) SDL_RaiseWindow(mWindow);
}

std::wstring CSdlWindow::Failure() const
{
    if (mExists || mProblem.empty()) return {};
    return qelcore::Utf8ToWide(mProblem);
}

void CSdlWindow::DrawableSize(int& width, int& height) const
{
    width = mWidth;
    height = mHeight;
    if (!mWindow) return;
    if (mRealW > 0 && mRealH > 0) {
        width = mRealW;
        height = mRealH;
        return;
    }
    SDL_GL_GetDrawableSize(mWindow, &width, &height);
}

void CSdlWindow::RefreshRealSize()
{
    mRealW = mRealH = 0;
    if (!mWindow || mOffscreen) return;
    int w = 0, h = 0;
    if (!RealWindowSize(mWindow, w, h)) return;
    // The drawable in pixels: on a scaled display it is larger than the
    // window in screen units by the same ratio SDL reports.
    int sw = 0, sh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(mWindow, &sw, &sh);
    SDL_GL_GetDrawableSize(mWindow, &dw, &dh);
    if (sw > 0 && sh > 0 && dw > 0 && dh > 0) {
        w = w * dw / sw;
        h = h * dh / sh;
    }
    mRealW = w;
    mRealH = h;
}

int CSdlWindow::Width() const
{
    int w = 0, h = 0;
    DrawableSize(w, h);
    return w > 0 && h > 0 ? w : mWidth;
}

int CSdlWindow::Height() const
{
    int w = 0, h = 0;
    DrawableSize(w, h);
    return w > 0 && h > 0 ? h : mHeight;
}

} // namespace sdldevice
