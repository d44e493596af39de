// A player made through the windows of the running game survives a restart,
// and so does a volume set in the options window: the whole game on the null
// devices and the shipped data set, with clicks and typed keys.
#include "EngineGlobals.h"
#include "IniFile.h"
#include "Interface/MainMenu.h"
#include "Interface/OptionsMenu.h"
#include "Interface/UserNameMenu.h"
#include "ProfileStore.h"
#include "Screen/ScreenFixture.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/ScriptFunctions.h"

namespace {

class WindowsScenario : public ScreenFixture {
protected:
    // A point of the 1024 x 768 interface (x right, y down) in window pixels.
    void MoveTo(float x, float y)
    {
        const qelmath::Rect2<float> vp = mApp->GetCore()->GetRender()->InterfaceViewport();
        Input().InjectMouse(static_cast<int>(vp.left + x * vp.width / 1024.0f),
                            static_cast<int>(vp.top + y * vp.height / 768.0f));
        Frame();
    }
    void Button(bool down)
    {
        Input().InjectButton(0, down);
        Frame();
    }
    void Click(float x, float y)
    {
        MoveTo(x, y);
        Button(true);
        Button(false);
    }
    void Type(const std::wstring& text)
    {
        for (wchar_t c : text) Input().InjectChar(c);
        Frame();
    }
    // What the main menu's buttons run.
    void MainMenuCommand(const wchar_t* name)
    {
        ASSERT_TRUE(mApp->GetCore()->GetScript()->Execute(name, g_MainMenu));
    }
    std::wstring Ini(const wchar_t* section, const wchar_t* key)
    {
        std::wstring out;
        CIniFile().ReadString(section, key, out, L"<none>");
        return out;
    }
};

// The windows are laid out round the screen centre (516, 388) and come to
// rest 8 units higher, at (516, 380).
constexpr float kRestShift = -8.0f;

TEST_F(WindowsScenario, APlayerAndAVolumeSurviveARestart)
{
    StartGame();
    ASSERT_TRUE(RunUntilScreen(eScreenMainMenu));
    ASSERT_TRUE(g_CurrentProfile.Name.empty()) << "a first start has no player";

    // Change player without one: the name entry, typed and confirmed with a click.
    MainMenuCommand(L"MainBCChange");
    ASSERT_TRUE(RunUntilScreen(eScreenNameFromChange));
    Run(1.0f); // the opening
    Type(L"Mina");
    EXPECT_EQ(g_UserNameMenu->GetTypedName(), L"Mina");
    Click(336 + 75, 456 + 20 + kRestShift); // "BOk"
    ASSERT_TRUE(RunUntilScreen(eScreenMainMenu));
    EXPECT_EQ(g_CurrentProfile.Name, L"Mina");
    EXPECT_EQ(Ini(L"Game", L"PlayerName"), L"Mina");
    EXPECT_EQ(g_ProfileStore->GetCount(), 1);

    // Options: drag the music slider to a quarter, then apply.
    MainMenuCommand(L"MainBCOptions");
    ASSERT_TRUE(RunUntilScreen(eScreenOptions));
    Run(1.0f);
    const float sliderY = 226 + 15 + kRestShift;
    MoveTo(486 + 120, sliderY); // the middle of "SlayderMusik"
    Button(true);
    MoveTo(486 + 60, sliderY);
    Button(false);
    EXPECT_NEAR(g_MusicVolume, 0.25f, 0.01f);
    EXPECT_NEAR(Sound().GetVolume(1), 0.25f, 0.01f) << "the music channel follows at once";
    Click(266 + 75, 556 + 20 + kRestShift); // "BApply"
    ASSERT_TRUE(RunUntilScreen(eScreenMainMenu)) << "the same display mode goes straight back";
    const float music = g_MusicVolume;
    EXPECT_NEAR(g_CurrentProfile.MusicVolume, music, 1e-6f);

    // A new start finds the player chosen and the volume kept.
    mApp->ReleaseGame();
    mApp.reset();
    g_CurrentProfile = SUserProfile();
    g_MusicVolume = 1.0f;
    StartGame();
    ASSERT_TRUE(RunUntilScreen(eScreenMainMenu));
    EXPECT_EQ(g_CurrentProfile.Name, L"Mina");
    EXPECT_NEAR(g_MusicVolume, music, 1e-5f);
    EXPECT_NEAR(Sound().GetVolume(1), music, 1e-5f);
    EXPECT_NEAR(g_CurrentProfile.MusicVolume, music, 1e-6f);
    SUserProfile stored;
    ASSERT_GE(g_ProfileStore->FindProfile(L"Mina", stored), 0);
    EXPECT_NEAR(stored.MusicVolume, music, 1e-6f);
    EXPECT_EQ(Ini(L"Game", L"MusikVolume"), qelcore::FormatW(L"%f", static_cast<double>(music)));
}

} // namespace
