// The real main loop, headless on the null devices and the shipped data set:
// the game starts on the loading screen, plays the logo slideshow and the
// bar, comes into the main menu, and the window's close button leads out
// through the exit confirmation, whose "yes" ends the game.
#include "Interface/ExitMenu.h"
#include "Screen/ScreenFixture.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/GUI.h"

#include <string>
#include <vector>

namespace {

bool Drew(const std::vector<qelcore::SDrawRecord>& frame, const std::wstring& part)
{
    for (const qelcore::SDrawRecord& r : frame)
        if (r.name.find(part) != std::wstring::npos || r.texture.find(part) != std::wstring::npos) return true;
    return false;
}

} // namespace

class ScreenScenario : public ScreenFixture {};

TEST_F(ScreenScenario, FromTheLoadingScreenThroughTheLogoIntoTheMenuAndOutThroughTheExitConfirmation)
{
    CGameApp& app = StartApp();
    qelcore::CInputSystem& input = Input();
    const qelcore::CRenderSystem& render = *app.GetCore()->GetRender();

    std::vector<int> screens;
    int logoFrames = 0, menuFrames = 0, confirmationFrames = 0;
    int menuSince = -1, clickAt = -1;
    app.SetTurnHook([&](CGameApp&, int turn) {
        mNow += 1.0 / 60.0;
        if (screens.empty() || screens.back() != g_CurrentScreen) screens.push_back(g_CurrentScreen);
        const auto& frame = render.LastFrameJournal();
        if (g_CurrentScreen == eScreenLoading) logoFrames += Drew(frame, L"Logo00");
        if (g_CurrentScreen == eScreenMainMenu && !g_ExitMenuShown) {
            menuFrames += Drew(frame, L"B_Play") || Drew(frame, L"mm_knopka");
            if (menuSince < 0) menuSince = turn;
            if (turn == menuSince + 60) qeldevice::QueueNullWindowEvent(qeldevice::EWindowEvent::Close);
        }
        if (g_ExitMenuShown) {
            ++confirmationFrames;
            // Once the window has opened: the pointer onto "yes", press, release.
            if (clickAt < 0 && g_ExitMenu->mAnimState == 0) {
                const qelmath::Rect2<float> r = g_ExitMenu->GetChild(L"BYes")->GetScreenRect();
                input.InjectMouse(static_cast<int>(r.left + r.width / 2), static_cast<int>(r.top + r.height / 2));
                clickAt = turn;
            } else if (clickAt > 0 && turn == clickAt + 1) {
                input.InjectButton(0, true);
            } else if (clickAt > 0 && turn == clickAt + 2) {
                input.InjectButton(0, false);
            }
        }
        if (turn > 3000) platform::RequestClose(); // never hang the test run
    });
    app.Run();

    EXPECT_EQ(screens, (std::vector<int>{eScreenLoading, eScreenMainMenuComesIn, eScreenMainMenu, eScreenQuit}));
    // Two images of 0.4 + 1.6 + 0.4 s at 60 frames a second. The loading
    // (all before the first frame here) was over before the logo: the menu
    // comes at once, without a bar to fill.
    EXPECT_GT(logoFrames, 250);
    EXPECT_LT(logoFrames, 300);
    EXPECT_GT(menuFrames, 30);
    EXPECT_GT(confirmationFrames, 30); // opened (0.63 s), answered, closed (0.45 s)
    EXPECT_GT(clickAt, 0);
    EXPECT_EQ(g_Closing, 1);
    EXPECT_EQ(app.GetGame(), nullptr); // released with the window
    EXPECT_EQ(LoggedErrors(), std::vector<std::wstring>{L"Update game."}); // the quit screen's 0, nothing else

    // The bar's times were kept for the next start, and the settings written.
    EXPECT_TRUE(std::filesystem::exists(mUser.Path() / "progressInfo"));
    EXPECT_NE(ReadFileText(mUser.Path() / "game.ini").find("[Game]"), std::string::npos);
}
