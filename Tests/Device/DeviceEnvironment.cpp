// The device tests run headless and the same way everywhere: SDL's offscreen
// video driver (Mesa's software OpenGL, on one thread so that every frame
// comes out the same) and its dummy audio driver, unless the environment
// already names others. Set before anything loads SDL or Mesa.
#include <cstdlib>

namespace {

const bool g_Headless = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LP_NUM_THREADS", "1", 0);
    return true;
}();

} // namespace
