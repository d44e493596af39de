#pragma once
// The size the window system really gave a window. SDL keeps the size it
// asked for: a full-screen window on a display without a window manager
// keeps its first size while SDL reports the desktop's, so the picture would
// be laid out for a drawable the window does not have.
#include <SDL.h>

namespace sdldevice {

// False when the window system cannot tell (then SDL's size holds).
bool RealWindowSize(SDL_Window* window, int& width, int& height);

} // namespace sdldevice
