#include "qelcore/InputSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace qelcore;

namespace {

// One frame of a script: the edges that happen during it (true = down), then
// what modes 1, 2 and 4 report after Update.
struct SFrame {
    std::vector<bool> edges;
    bool pressed, held, released;
};

const std::vector<SFrame> kScript = {
    {{true}, true, true, false},               // press
    {{}, false, true, false},                  // hold
    {{true}, false, true, false},              // a repeat of the down edge is no new press
    {{false}, false, false, true},             // release
    {{}, false, false, false},                 // idle
    {{false}, false, false, false},            // an up without a down is ignored
    {{true, false}, true, true, false},        // press and release inside one frame: held in it,
    {{}, false, false, true},                  // released in the next
    {{}, false, false, false},
    {{true}, true, true, false},
    {{false, true}, false, false, true},       // release and press again inside one frame:
    {{}, true, true, false},                   // the new press comes a frame later
    {{false}, false, false, true},
    {{true, false, true, false}, true, true, false}, // a double click inside one frame: two clicks
    {{}, false, false, true},
    {{}, true, true, false},
    {{}, false, false, true},
    {{}, false, false, false},
};

struct SChannel {
    const char* name;
    std::function<void(CInputSystem&, bool)> inject;
    std::function<bool(const CInputSystem&, int)> query;
};

} // namespace

TEST(InputSystem, ModesFollowTheScriptForKeysVirtualKeysAndButtons)
{
    const std::vector<SChannel> channels = {
        {"scan code", [](CInputSystem& in, bool d) { in.InjectKey(0x1F, 'S', d); },
         [](const CInputSystem& in, int m) { return in.IsKey(0x1F, m); }},
        {"virtual key", [](CInputSystem& in, bool d) { in.InjectKey(0x1F, 'S', d); },
         [](const CInputSystem& in, int m) { return in.IsVKey('S', m); }},
        {"left button", [](CInputSystem& in, bool d) { in.InjectButton(0, d); },
         [](const CInputSystem& in, int m) { return in.IsButton(0, m); }},
        {"right button", [](CInputSystem& in, bool d) { in.InjectButton(1, d); },
         [](const CInputSystem& in, int m) { return in.IsButton(1, m); }},
    };
    for (const SChannel& ch : channels) {
        CInputSystem input;
        for (std::size_t f = 0; f < kScript.size(); ++f) {
            for (bool down : kScript[f].edges) ch.inject(input, down);
            input.Update();
            SCOPED_TRACE(std::string(ch.name) + ", frame " + std::to_string(f + 1));
            EXPECT_EQ(ch.query(input, eKeyPressed), kScript[f].pressed);
            EXPECT_EQ(ch.query(input, eKeyHeld), kScript[f].held);
            EXPECT_EQ(ch.query(input, eKeyReleased), kScript[f].released);
            EXPECT_EQ(ch.query(input, eKeyPressed | eKeyReleased), kScript[f].pressed || kScript[f].released);
        }
    }
}

TEST(InputSystem, LongHoldStartsAfterItsFramesAndLastsUntilRelease)
{
    CInputSystem input;
    ASSERT_EQ(input.LongHoldFrames(), 18);
    input.InjectButton(0, true);
    for (int frame = 1; frame <= 25; ++frame) {
        input.Update();
        EXPECT_EQ(input.IsButton(0, eKeyRepeat), frame >= 18) << frame;
    }
    input.InjectButton(0, false);
    input.Update();
    EXPECT_FALSE(input.IsButton(0, eKeyRepeat));

    // A new press starts counting again, even one made inside a single frame.
    input.SetLongHoldFrames(2);
    input.InjectButton(0, true);
    input.Update();
    EXPECT_FALSE(input.IsButton(0, eKeyRepeat));
    input.Update();
    EXPECT_TRUE(input.IsButton(0, eKeyRepeat));
    input.InjectButton(0, false);
    input.InjectButton(0, true);
    input.Update();
    EXPECT_FALSE(input.IsButton(0, eKeyRepeat));
}

TEST(InputSystem, ClearingButtonsKeepsKeysAndClearingAllDropsPendingEvents)
{
    CInputSystem input;
    input.InjectKey(0x01, 27, true);
    input.InjectButton(0, true);
    input.Update();
    input.ClearStateButtons();
    EXPECT_FALSE(input.IsButton(0, eKeyPressed | eKeyHeld));
    EXPECT_TRUE(input.IsKey(0x01, eKeyPressed));
    EXPECT_TRUE(input.IsVKey(27, eKeyHeld));
    input.Update(); // the consumed button stays up while still physically held
    EXPECT_FALSE(input.IsButton(0, eKeyHeld));
    EXPECT_TRUE(input.IsKey(0x01, eKeyHeld));

    input.InjectButton(1, true);
    input.InjectChar(L'x');
    input.ClearAllState();
    input.Update();
    EXPECT_FALSE(input.IsKey(0x01, eKeyHeld));
    EXPECT_FALSE(input.IsButton(1, eKeyPressed));
    EXPECT_TRUE(input.TypedChars().empty());
}

TEST(InputSystem, MousePositionAndTypedCharactersBelongToTheFrame)
{
    CInputSystem input;
    input.InjectMouse(10, 20);
    input.InjectChar(L'a');
    input.InjectMouse(30, 40);
    input.InjectChar(L'\u0436');
    EXPECT_EQ(input.GetMouseX(), 0); // events take effect at Update
    input.Update();
    EXPECT_EQ(input.GetMouseX(), 30);
    EXPECT_EQ(input.GetMouseY(), 40);
    EXPECT_EQ(std::wstring(input.TypedChars().begin(), input.TypedChars().end()), L"a\u0436");
    input.Update();
    EXPECT_TRUE(input.TypedChars().empty());
    EXPECT_EQ(input.GetMouseX(), 30);

    // Codes out of range, or a key known by one code only, never match another code.
    input.InjectKey(0x30, 0, true);
    input.Update();
    EXPECT_TRUE(input.IsKey(0x30, eKeyHeld));
    EXPECT_FALSE(input.IsVKey(0, eKeyHeld));
    EXPECT_FALSE(input.IsKey(999, eKeyHeld));
    EXPECT_FALSE(input.IsButton(-1, eKeyHeld));
}

// A window that appears notes the press serial and takes only later presses;
// a consumed click ends its press for everyone, its waiting release included.
TEST(InputSystem, PressSerialsTellOlderPressesAndAConsumedClickEndsItsPress)
{
    CInputSystem input;
    input.InjectButton(0, true);
    input.Update();
    const std::uint32_t appeared = input.PressSerial(); // a window opens under the held press
    EXPECT_TRUE(input.IsButton(0, eKeyHeld));
    EXPECT_FALSE(input.IsButtonSince(0, eKeyHeld, appeared));
    input.InjectButton(0, false);
    input.Update();
    EXPECT_TRUE(input.IsButton(0, eKeyReleased));
    EXPECT_FALSE(input.IsButtonSince(0, eKeyReleased, appeared));
    input.InjectButton(0, true);
    input.Update();
    EXPECT_TRUE(input.IsButtonSince(0, eKeyPressed | eKeyHeld, appeared));
    EXPECT_GT(input.ButtonPressSerial(0), appeared);
    EXPECT_EQ(input.ButtonPressSerial(1), 0u);

    // A quick click consumed in the frame it is pressed: no release follows.
    input.InjectButton(0, false);
    input.Update();
    input.InjectButton(0, true);
    input.InjectButton(0, false);
    input.Update();
    ASSERT_TRUE(input.IsButton(0, eKeyPressed));
    input.ClearStateButtons();
    EXPECT_FALSE(input.IsButton(0, eKeyPressed | eKeyHeld));
    input.Update();
    EXPECT_FALSE(input.IsButton(0, eKeyPressed | eKeyHeld | eKeyReleased));
    // Held while consumed: up until pressed again, the physical release unseen.
    input.InjectButton(0, true);
    input.Update();
    input.ClearStateButtons();
    input.Update();
    EXPECT_FALSE(input.IsButton(0, eKeyHeld));
    input.InjectButton(0, false);
    input.Update();
    EXPECT_FALSE(input.IsButton(0, eKeyReleased));
    input.InjectButton(0, true);
    input.Update();
    EXPECT_TRUE(input.IsButton(0, eKeyPressed | eKeyHeld));
}
