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
// A frame is the span between two calls of Update.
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
    // Mouse buttons only (a consumed click); keys and pending events stay.
    void ClearStateButtons();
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
    };
    bool Test(const SState& s, int mode) const;
    static void Apply(SState& s, bool down);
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
    std::vector<wchar_t> mTyped;
    int mMouseX = 0, mMouseY = 0;
    bool mAcquired = false;
    int mLongHold = 18;
};

} // namespace qelcore
