#pragma once
// The window device over SDL2. It owns the OpenGL context too. It opens a
// window on the display; SDL's offscreen driver (Mesa's software OpenGL)
// only when asked for (SDL_VIDEODRIVER=offscreen), and then no window at all
// (the null behaviour) when even that fails. Without a display, or on one
// that gives no OpenGL 3.3 context, Create fails and Problem says why.
#include "device/Devices.h"

#include <SDL.h>

#include <string>

namespace sdldevice {

class CSdlWindow final : public qeldevice::IWindowDevice {
public:
    CSdlWindow() = default;
    ~CSdlWindow() override;
    CSdlWindow(const CSdlWindow&) = delete;
    CSdlWindow& operator=(const CSdlWindow&) = delete;

    bool Create(const std::wstring& title, int width, int height, bool fullScreen) override;
    bool Recreate(int width, int height, bool fullScreen) override;
    void Destroy() override;
    bool Exists() const override { return mExists; }
    bool Pump(std::vector<qeldevice::EWindowEvent>& windowEvents,
              std::vector<qeldevice::SInputEvent>& inputEvents) override;
    void DesktopSize(int& width, int& height) const override;
    std::vector<qeldevice::SDisplayModeInfo> DisplayModes() const override;
    bool CanShowWindowed(int width, int height) const override;
    void ShowSystemCursor(bool show) override;
    void RaiseWindow() override;
    // The size of the picture the window really shows (its drawable), which
    // the render system fits the interface into: without a window manager a
    // full-screen window may keep its first size, and any window may be
    // resized from outside. Before a window exists: the size asked for.
    int Width() const override;
    int Height() const override;
    bool IsFullScreen() const override { return mFull; }

    // For the OpenGL render device. The context is null without a window, or
    // when no OpenGL 3.3 core context could be made; the generation changes
    // whenever a context goes away, so a device can tell its objects died.
    SDL_Window* Window() const { return mWindow; }
    SDL_GLContext Context() const { return mContext; }
    unsigned ContextGeneration() const { return mGeneration; }
    bool Offscreen() const { return mOffscreen; }
    // Why there is no context (empty while there is one).
    const std::string& Problem() const { return mProblem; }
    std::wstring Failure() const override;
    // The frame buffer size in pixels (the window size unless the system scales).
    void DrawableSize(int& width, int& height) const;

private:
    bool StartVideo() const;
    bool OpenWindow(int width, int height, bool fullScreen);
    void CloseWindow();
    int DisplayIndex() const;
    // The size of the display the window is on (unchanged when unknown).
    void FullScreenSize(int& width, int& height) const;
    bool VirtualDisplay() const { return mOffscreen || mHeadless; }

    std::wstring mTitle;
    SDL_Window* mWindow = nullptr;
    SDL_GLContext mContext = nullptr;
    unsigned mGeneration = 1;
    bool mExists = false;
    bool mFull = false;
    int mWidth = 0, mHeight = 0;
    // The size the window system really gave the window, polled once a pump
    // (0: not known, SDL's own size holds).
    int mRealW = 0, mRealH = 0;
    void RefreshRealSize();
    bool mCursorShown = true;
    // SDL's video subsystem is started lazily (the engine asks for display
    // modes before it makes the window).
    mutable bool mVideo = false;
    mutable bool mOffscreen = false;
    mutable bool mHeadless = false;   // offscreen asked for but missing: no window
    mutable bool mNoDisplay = false;  // not asked for offscreen, and no display
    mutable std::string mProblem;
};

} // namespace sdldevice
