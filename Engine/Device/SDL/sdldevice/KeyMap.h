#pragma once
// Physical keys (SDL scan codes) to the codes the game tests: DirectInput
// scan codes for IsKey and Windows virtual-key codes for IsVKey.

namespace sdldevice {

struct SGameKey {
    int scanCode = 0;   // 0: the game has no scan code for this key
    int virtualKey = 0; // 0: no virtual key
};

// The game's codes of an SDL key. Letters take their virtual key from the
// key's symbol in the current layout (as the system's virtual keys do), every
// other key from its position. Unknown keys give {0, 0}.
SGameKey MapSdlKey(int sdlScancode, int sdlKeycode);

} // namespace sdldevice
