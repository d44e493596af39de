#pragma once
// The real devices (window and input over SDL2, OpenGL rendering, SDL2_mixer
// sound). The game binary installs them at start-up; tests keep the null
// devices unless they ask for these.

namespace qeldevice {

// Makes every later engine core run on the real devices. Where a device
// cannot be opened (no display, no sound card) the core falls back as the
// device decides: offscreen rendering, silent sound.
void InstallRealDevices();

} // namespace qeldevice
