#pragma once
// Keyboard and mouse state, polled once per frame. Keys are DirectInput scan
// codes (IsKey) or Windows virtual-key codes (IsVKey); buttons 0 left, 1 right.
// Modes (bits; a query is true when any asked bit holds):
//   1  went down during this frame (even if it went up again before Update),
//   2  down now,
//   4  went up during this frame,
//   16 held for longer than a click: down now and down at the end of at least
//      LongHoldFrames() consecutive frames (18 by default, 0.3 s at the game's
//      60 frames a second); true on every frame of the hold from then on.
// A frame is the span between two calls of Update. Each key and button
// changes at most once a frame: a press and release between two frames read
// as pressed and held in one frame and released in the next (a quick click
// or tap is never missed by code that asks whether it is held); further
// changes wait for the frames after, in order.
//
// Every button press gets a serial number, rising through the run. Something
// that appears on the screen notes PressSerial() then, and takes only presses
// with a higher number (IsButtonSince): a press that began before it appeared
// was meant for what lay there before.
#include "device/Devices.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qelcore {

using HWND = void*;

enum EPressMode { eKeyPressed = 1, eKeyHeld = 2, eKeyReleased = 4, eKeyRepeat = 16 };

class CInputSystem {
public:
    CInputSystem() = default;
    int Init(HWND window);
    int Acquire() { mAcquired = true; return 0; }
    int UnAcquire() { mAcquired = false; return 0; }
    void Release() { ClearAllState(); mAcquired = false; }

    // Turns the events gathered since the last call into this frame's state.
    void Update();
    bool IsKey(int scanCode, int mode) const;
    bool IsVKey(int virtualKey, int mode) const;
    bool IsButton(int button, int mode) const;
    // Everything, pending events too.
    void ClearAllState();
    // Mouse buttons only (a consumed click): the press in progress reads as up
    // from now on, also when the button is still held, and its release is
    // never reported; keys and later presses stay.
    void ClearStateButtons();
    // The number of button presses taken so far (the last one's serial).
    std::uint32_t PressSerial() const { return mPressSerial; }
    // The serial of the button's latest press (0: none yet).
    std::uint32_t ButtonPressSerial(int button) const;
    // IsButton for a press that began after the one numbered serial.
    bool IsButtonSince(int button, int mode, std::uint32_t serial) const;
    // The press serial before this frame's presses: something that appears
    // in this frame takes the presses of the frame and later ones.
    std::uint32_t FrameStartPressSerial() const { return mFrameStartSerial; }
    // Counts the calls of Update.
    std::uint32_t FrameSerial() const { return mFrame; }
    void SetLongHoldFrames(int frames) { mLongHold = frames < 1 ? 1 : frames; }
    int LongHoldFrames() const { return mLongHold; }
    bool IsAcquired() const { return mAcquired; }

    // Mouse position in window pixels, and the characters typed this frame.
    int GetMouseX() const { return mMouseX; }
    int GetMouseY() const { return mMouseY; }
    const std::vector<wchar_t>& TypedChars() const { return mTyped; }

    // Events from the window device, or from a test script; they take effect
    // at the next Update. An injected key carries both of its codes (0 = none).
    void Feed(const qeldevice::SInputEvent& e);
    void InjectKey(int scanCode, int virtualKey, bool down);
    void InjectButton(int button, bool down);
    void InjectMouse(int x, int y);
    void InjectChar(wchar_t c);

private:
    struct SState {
        bool down = false;    // now
        bool was = false;     // at the previous frame
        bool pressed = false; // went down during the frame (even if already up again)
        bool released = false;
        int heldFrames = 0;   // consecutive frames it was down at the end of
        std::uint32_t stamp = 0; // serial of the latest press (buttons)
    };
    bool Test(const SState& s, int mode) const;
    // Takes one edge; false when it changes nothing (a repeat).
    static bool Apply(SState& s, bool down);
    bool CarriesKey(std::uint16_t live) const;
    static void EndFrame(SState& s);
    // The key state of a code (0 = none, else out of range: null), noted as
    // live so that Update visits it until it is idle again.
    SState* KeySlot(bool virtualKey, int code);
    SState& LiveState(std::uint16_t live) { return live >= 256 ? mVKeys[live - 256u] : mKeys[live]; }

    std::array<SState, 256> mKeys{};
    std::array<SState, 256> mVKeys{};
    std::array<SState, 4> mButtons{};
    // The keys that are not idle (down, or changed during the last frames):
    // scan codes as themselves, virtual keys as 256 + code. Update visits
    // only these instead of every key.
    std::vector<std::uint16_t> mLive;
    std::vector<qeldevice::SInputEvent> mPending;
    // Edges that wait for a later frame (one change per key and frame).
    std::vector<qeldevice::SInputEvent> mCarry;
    static constexpr std::ptrdiff_t kMaxCarried = 64;
    std::uint32_t mPressSerial = 0;
    std::uint32_t mFrameStartSerial = 0;
    std::uint32_t mFrame = 0;
    std::vector<wchar_t> mTyped;
    int mMouseX = 0, mMouseY = 0;
    bool mAcquired = false;
    int mLongHold = 18;
};

} // namespace qelcore
