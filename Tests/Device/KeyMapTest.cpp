// Physical keys to the game's DirectInput scan codes and virtual keys.
#include "sdldevice/KeyMap.h"

#include <SDL.h>
#include <gtest/gtest.h>

// Each row goes through MapSdlKey once and has both results compared, so the scan code and the
// virtual key are pinned separately. Twin keys can differ by 128 in scan code and still share a
// virtual key: Return gives 28 and keypad Enter 156, both with virtual key 13.
TEST(DeviceKeyMap, KeysGiveTheGamesScanCodesAndVirtualKeys)
{
    // sdl is the position on the keyboard and sym the character the layout puts there, so a row
    // can make the two disagree. The Shift keys show what each output can tell: scan codes 42 and
    // 54 separate left from right, while both give virtual key 16.
    struct SCase {
        SDL_Scancode sdl;
        SDL_Keycode sym;
        int scanCode, virtualKey;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 1, 27},     {SDL_SCANCODE_HOME, SDLK_HOME, 199, 36},
        {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 201, 33},   {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 209, 34},
        {SDL_SCANCODE_F1, SDLK_F1, 59, 112},           {SDL_SCANCODE_F12, SDLK_F12, 88, 123},
        {SDL_SCANCODE_A, SDLK_a, 30, 'A'},             {SDL_SCANCODE_S, SDLK_s, 31, 'S'},
        {SDL_SCANCODE_O, SDLK_o, 24, 'O'},             {SDL_SCANCODE_P, SDLK_p, 25, 'P'},
        {SDL_SCANCODE_L, SDLK_l, 0x26, 'L'},           {SDL_SCANCODE_B, SDLK_b, 0x30, 'B'},
        {SDL_SCANCODE_Q, SDLK_q, 0x10, 'Q'},           {SDL_SCANCODE_C, SDLK_c, 0x2E, 'C'},
        {SDL_SCANCODE_1, SDLK_1, 2, '1'},              {SDL_SCANCODE_9, SDLK_9, 10, '9'},
        {SDL_SCANCODE_0, SDLK_0, 11, '0'},             {SDL_SCANCODE_RETURN, SDLK_RETURN, 28, 13},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 156, 13}, {SDL_SCANCODE_SPACE, SDLK_SPACE, 57, 32},
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 14, 8}, {SDL_SCANCODE_TAB, SDLK_TAB, 15, 9},
        {SDL_SCANCODE_UP, SDLK_UP, 200, 38},           {SDL_SCANCODE_DOWN, SDLK_DOWN, 208, 40},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, 203, 37},       {SDL_SCANCODE_RIGHT, SDLK_RIGHT, 205, 39},
        {SDL_SCANCODE_END, SDLK_END, 207, 35},         {SDL_SCANCODE_DELETE, SDLK_DELETE, 211, 46},
        {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 42, 16},    {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, 54, 16},
        {SDL_SCANCODE_LCTRL, SDLK_LCTRL, 29, 17},      {SDL_SCANCODE_RALT, SDLK_RALT, 184, 18},
        {SDL_SCANCODE_KP_0, SDLK_KP_0, 82, 96},        {SDL_SCANCODE_MINUS, SDLK_MINUS, 12, 189},
        // A letter follows the layout for its virtual key, the position for its scan code.
        {SDL_SCANCODE_Q, SDLK_a, 0x10, 'A'},
        // Keys the game has no code for.
        {SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY, 0, 0},
    };
    for (const SCase& c : cases) {
        sdldevice::SGameKey k = sdldevice::MapSdlKey(c.sdl, c.sym);
        // EXPECT lets the remaining rows run after a mismatch. The label comes from the position,
        // so both Q rows print the same name.
        EXPECT_EQ(k.scanCode, c.scanCode) << SDL_GetScancodeName(c.sdl);
        EXPECT_EQ(k.virtualKey, c.virtualKey) << SDL_GetScancodeName(c.sdl);
    }
}
