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

bool CInputSystem::Apply(SState& s, bool down)
{
    if (down == s.down) return false; // key repeat, or an up without a down (cleared state)
    s.down = down;
    if (down) {
        s.pressed = true;
        s.heldFrames = 0; // a new hold starts with this press
    } else {
        s.released = true;
    }
    return true;
}

void CInputSystem::EndFrame(SState& s)
{
    s.was = s.down;
    s.heldFrames = s.down ? s.heldFrames + 1 : 0;
}

void CInputSystem::Update()
{
    ++mFrame;
    mFrameStartSerial = mPressSerial;
    for (std::uint16_t live : mLive) {
        SState& s = LiveState(live);
        s.pressed = false;
        s.released = false;
    }
    for (SState& s : mButtons) { s.pressed = false; s.released = false; }
    mTyped.clear();

    // One change of each key and button per frame: a press and its release
    // that came between two frames read as pressed (and held) in this frame
    // and released in the next, so code that asks for a held button sees a
    // quick click too. The edges beyond the first wait for the next frames,
    // in order; everything else (mouse moves, typed text) takes effect now.
    std::vector<qeldevice::SInputEvent> events;
    events.swap(mCarry);
    events.insert(events.end(), mPending.begin(), mPending.end());
    mPending.clear();
    std::vector<const SState*> changed, waiting;
    auto has = [](const std::vector<const SState*>& v, const SState* s) {
        return s && std::find(v.begin(), v.end(), s) != v.end();
    };
    // The states of a key or button event (a key has two: its codes).
    auto take = [&](const qeldevice::SInputEvent& e, std::array<SState*, 2> states, bool down) {
        bool wait = false;
        for (SState* s : states)
            if (s && (has(waiting, s) || (down != s->down && has(changed, s)))) wait = true;
        if (wait) {
            for (SState* s : states)
                if (s && !has(waiting, s)) waiting.push_back(s);
            mCarry.push_back(e);
            return;
        }
        for (SState* s : states) {
            if (!s || !Apply(*s, down)) continue;
            changed.push_back(s);
            if (down) s->stamp = ++mPressSerial;
        }
    };

    for (const qeldevice::SInputEvent& e : events) {
        switch (e.kind) {
        case qeldevice::SInputEvent::KeyDown:
        case qeldevice::SInputEvent::KeyUp:
            take(e, {KeySlot(false, e.scanCode), KeySlot(true, e.virtualKey)},
                 e.kind == qeldevice::SInputEvent::KeyDown);
            break;
        case qeldevice::SInputEvent::ButtonDown:
        case qeldevice::SInputEvent::ButtonUp:
            if (e.button >= 0 && static_cast<std::size_t>(e.button) < mButtons.size())
                take(e, {&mButtons[static_cast<std::size_t>(e.button)], nullptr},
                     e.kind == qeldevice::SInputEvent::ButtonDown);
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
    // A backlog this long means frames that last seconds; its oldest edges
    // are stale by now.
    if (mCarry.size() > static_cast<std::size_t>(kMaxCarried))
        mCarry.erase(mCarry.begin(), mCarry.end() - kMaxCarried);

    // A key leaves the live list once it is idle: up, neither pressed nor
    // released this frame, and with nothing to carry into the next one.
    for (std::uint16_t live : mLive) EndFrame(LiveState(live));
    mLive.erase(std::remove_if(mLive.begin(), mLive.end(),
                               [this](std::uint16_t live) {
                                   const SState& s = LiveState(live);
                                   return !s.down && !s.was && !s.pressed && !s.released && s.heldFrames == 0 &&
                                          !CarriesKey(live);
                               }),
                mLive.end());
    for (SState& s : mButtons) EndFrame(s);
}

bool CInputSystem::CarriesKey(std::uint16_t live) const
{
    for (const qeldevice::SInputEvent& e : mCarry) {
        if (e.kind != qeldevice::SInputEvent::KeyDown && e.kind != qeldevice::SInputEvent::KeyUp) continue;
        if (live == e.scanCode || live == 256 + e.virtualKey) return true;
    }
    return false;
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

std::uint32_t CInputSystem::ButtonPressSerial(int button) const
{
    if (button < 0 || static_cast<std::size_t>(button) >= mButtons.size()) return 0;
    return mButtons[static_cast<std::size_t>(button)].stamp;
}

bool CInputSystem::IsButtonSince(int button, int mode, std::uint32_t serial) const
{
    return ButtonPressSerial(button) > serial && IsButton(button, mode);
}

void CInputSystem::ClearAllState()
{
    mKeys.fill(SState{});
    mVKeys.fill(SState{});
    mLive.clear();
    mButtons.fill(SState{});
    mPending.clear();
    mCarry.clear();
    mTyped.clear();
}

void CInputSystem::ClearStateButtons()
{
    for (SState& s : mButtons) {
        const std::uint32_t stamp = s.stamp;
        s = SState{};
        s.stamp = stamp;
    }
    // The release of the press just ended is no news any more; a later
    // press that waits in the backlog still counts.
    for (std::size_t b = 0; b < mButtons.size(); ++b) {
        auto first = std::find_if(mCarry.begin(), mCarry.end(), [b](const qeldevice::SInputEvent& e) {
            return (e.kind == qeldevice::SInputEvent::ButtonDown || e.kind == qeldevice::SInputEvent::ButtonUp) &&
                   e.button == static_cast<int>(b);
        });
        if (first != mCarry.end() && first->kind == qeldevice::SInputEvent::ButtonUp) mCarry.erase(first);
    }
}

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
