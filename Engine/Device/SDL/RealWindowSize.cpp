/*
 * Asks the X server itself for the window's size; every other case returns false with width and
 * height untouched.
 */
#include "RealWindowSize.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace sdldevice {

bool RealWindowSize(SDL_Window* window, int& width, int& height)
{
    if (!window) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL refuses the query unless the caller's version is filled in first.
    SDL_VERSION(&info.version);
    // info.x11 is valid only under the X11 driver, not Wayland's.
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    XWindowAttributes a;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a)) return false;
    if (a.width <= 0 || a.height <= 0) return false;
    width = a.width;
    height = a.height;
    return true;
#else
    (void)width;
    (void)height;
    return false;
#endif
}

} // namespace sdldevice
