#include "qelcore/InputSystem.h"

#include "qelcore/QelLog.h"

#include <algorithm>

namespace qelcore {

int CInputSystem::Init(HWND window)
{
    if (!window) {
        QEL_LOG_ERROR(L"Input init without a window.");
        return -1;
    }
    ClearAllState();
    return 0;
}

CInputSystem::SState* CInputSystem::KeySlot(bool virtualKey, int code)
{
    // Code 0 means "no such code" (a key known by only one of its codes).
    if (code <= 0 || code >= 256) return nullptr;
    const auto live = static_cast<std::uint16_t>(virtualKey ? 256 + code : code);
    if (std::find(mLive.begin(), mLive.end(), live) == mLive.end()) mLive.push_back(live);
    return &LiveState(live);
}

void CInputSystem::Apply(SState& s, bool down)
{
    if (down == s.down) return; // key repeat, or an up without a down (cleared state)
    s.down = down;
    if (down) {
        s.pressed = true;
        s.heldFrames = 0; // a new hold starts with this press
    } else {
        s.released = true;
    }
}

void CInputSystem::EndFrame(SState& s)
{
    s.was = s.down;
    s.heldFrames = s.down ? s.heldFrames + 1 : 0;
}

void CInputSystem::Update()
{
    for (std::uint16_t live : mLive) {
        SState& s = LiveState(live);
        s.pressed = false;
        s.released = false;
    }
    for (SState& s : mButtons) { s.pressed = false; s.released = false; }
    mTyped.clear();

    for (const qeldevice::SInputEvent& e : mPending) {
        switch (e.kind) {
        case qeldevice::SInputEvent::KeyDown:
        case qeldevice::SInputEvent::KeyUp: {
            bool down = e.kind == qeldevice::SInputEvent::KeyDown;
            if (SState* s = KeySlot(false, e.scanCode)) Apply(*s, down);
            if (SState* s = KeySlot(true, e.virtualKey)) Apply(*s, down);
            break;
        }
        case qeldevice::SInputEvent::ButtonDown:
        case qeldevice::SInputEvent::ButtonUp:
            if (e.button >= 0 && static_cast<std::size_t>(e.button) < mButtons.size())
                Apply(mButtons[static_cast<std::size_t>(e.button)], e.kind == qeldevice::SInputEvent::ButtonDown);
            break;
        case qeldevice::SInputEvent::MouseMove:
            mMouseX = e.x;
            mMouseY = e.y;
            break;
        case qeldevice::SInputEvent::Char:
            if (e.ch) mTyped.push_back(e.ch);
            break;
        }
    }
    mPending.clear();

    // A key leaves the live list once it is idle: up, neither pressed nor
    // released this frame, and with nothing to carry into the next one.
    for (std::uint16_t live : mLive) EndFrame(LiveState(live));
    mLive.erase(std::remove_if(mLive.begin(), mLive.end(),
                               [this](std::uint16_t live) {
                                   const SState& s = LiveState(live);
                                   return !s.down && !s.was && !s.pressed && !s.released && s.heldFrames == 0;
                               }),
                mLive.end());
    for (SState& s : mButtons) EndFrame(s);
}

bool CInputSystem::Test(const SState& s, int mode) const
{
    if ((mode & eKeyPressed) && s.pressed) return true;
    if ((mode & eKeyHeld) && s.down) return true;
    if ((mode & eKeyReleased) && s.released) return true;
    if ((mode & eKeyRepeat) && s.down && s.heldFrames >= mLongHold) return true;
    return false;
}

bool CInputSystem::IsKey(int scanCode, int mode) const
{
    if (scanCode <= 0 || static_cast<std::size_t>(scanCode) >= mKeys.size()) return false;
    return Test(mKeys[static_cast<std::size_t>(scanCode)], mode);
}

bool CInputSystem::IsVKey(int virtualKey, int mode) const
{
    if (virtualKey <= 0 || static_cast<std::size_t>(virtualKey) >= mVKeys.size()) return false;
    return Test(mVKeys[static_cast<std::size_t>(virtualKey)], mode);
}

bool CInputSystem::IsButton(int button, int mode) const
{
    if (button < 0 || static_cast<std::size_t>(button) >= mButtons.size()) return false;
    return Test(mButtons[static_cast<std::size_t>(button)], mode);
}

void CInputSystem::ClearAllState()
{
    mKeys.fill(SState{});
    mVKeys.fill(SState{});
    mLive.clear();
    mButtons.fill(SState{});
    mPending.clear();
    mTyped.clear();
}

void CInputSystem::ClearStateButtons() { mButtons.fill(SState{}); }

void CInputSystem::Feed(const qeldevice::SInputEvent& e) { mPending.push_back(e); }

void CInputSystem::InjectKey(int scanCode, int virtualKey, bool down)
{
    qeldevice::SInputEvent e;
    e.kind = down ? qeldevice::SInputEvent::KeyDown : qeldevice::SInputEvent::KeyUp;
    e.scanCode = scanCode;
    e.virtualKey = virtualKey;
    Feed(e);
}

void CInputSystem::InjectButton(int button, bool down)
{
    qeldevice::SInputEvent e;
    e.kind = down ? qeldevice::SInputEvent::ButtonDown : qeldevice::SInputEvent::ButtonUp;
    e.button = button;
    Feed(e);
}

void CInputSystem::InjectMouse(int x, int y)
{
    qeldevice::SInputEvent e;
    e.kind = qeldevice::SInputEvent::MouseMove;
    e.x = x;
    e.y = y;
    Feed(e);
}

void CInputSystem::InjectChar(wchar_t c)
{
    qeldevice::SInputEvent e;
    e.kind = qeldevice::SInputEvent::Char;
    e.ch = c;
    Feed(e);
}

} // namespace qelcore
