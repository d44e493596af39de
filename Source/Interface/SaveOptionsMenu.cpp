/*
 * Asks whether a display mode just switched to shall stay, with a countdown that answers No by
 * itself. OpenWindow sets the countdown, and Update runs it only between the opening and closing
 * animations. Both answers start the closing and set g_PendingScreen, which AnimateWindow passes
 * on when AnimateForm reports true. Yes also copies g_PendingVideoSettings into the active
 * settings, the profile and the ini file.
 */
#include "Interface/SaveOptionsMenu.h"

#include "Game.h"
#include "GameApp.h"
#include "IniFile.h"
#include "Interface/OptionsMenu.h"
#include "Interface/WindowCommon.h"
#include "ProfileStore.h"
#include "Utils.h"

#include <string>

using namespace WindowCommon;

namespace {
const WindowAnim::SWindowPlaces& Places() { return WindowAnim::GetWindowPlaces(WindowAnim::eKindSaveOptions); }
} // namespace

CSaveOptionsMenu::CSaveOptionsMenu(qelgame::CGameCore* core, qelgame::CGUIBaseObject* parent)
    : qelgame::CGUIForm(core, parent)
{
    AddCommand(core, L"SaveOptionsBCYes", &CmdYes);
    AddCommand(core, L"SaveOptionsBCNo", &CmdNo);
}

CSaveOptionsMenu::~CSaveOptionsMenu() { Release(0); }

long CSaveOptionsMenu::LoadProperty(TiXmlElement* element)
{
    long r = qelgame::CGUIForm::LoadProperty(element);
    if (r < 0) return r;
    KorectOpornPoint2D(WindowAnim::WindowAnchor(), 1, 1);
    mText = GetChild(L"Text");
    // Both halves are fetched once per load; ShowCountdown only puts the number between them.
    mFirstText = Text(*this, L"k_save_options_menu", L"t_text1");
    mSecondText = Text(*this, L"k_save_options_menu", L"t_text2");
    mAnimState = WindowAnim::eAnimIdle;
    return r;
}

void CSaveOptionsMenu::ShowCountdown(const wchar_t* separator)
{
    if (!mText) return;
    int seconds = static_cast<int>(RoundToNearest(mCountdown));
    // A long last frame can take the countdown well below zero: -0.7 would round to -1, and 0 is
    // shown instead.
    if (seconds < 0) seconds = 0;
    std::wstring text = mFirstText + separator + std::to_wstring(seconds) + L" " + mSecondText;
    mText->SetText(text.c_str());
}

void CSaveOptionsMenu::AnimateWindow(float seconds)
{
    if (AnimateForm(*this, mAnimState, mAnimPhase, seconds, Places())) g_NextScreen = g_PendingScreen;
}

void CSaveOptionsMenu::OpenWindow()
{
    ClearState();
    SetPosition2D(Places().openPosition, 1);
    SetDirection2D(qelmath::Vec3<float>(0.0f, 1.0f, 0.0f));
    WindowAnim::BeginWindowAnim(mAnimState, mAnimPhase, WindowAnim::eAnimOpening);
    // Set before ShowCountdown, so the opening animation already shows the full time and not what
    // an earlier countdown left.
    mCountdown = kCountdownSeconds;
    ShowCountdown(L" ");
    PlayWindowSound(*this, L"Otkrytie_okna");
}

void CSaveOptionsMenu::CloseWindow()
{
    ClearState();
    WindowAnim::BeginWindowAnim(mAnimState, mAnimPhase, WindowAnim::eAnimClosing);
    PlayWindowSound(*this, L"Zakrytie_okna");
}

long CSaveOptionsMenu::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    // The countdown does not run while the window opens or closes.
    if (mAnimState != WindowAnim::eAnimIdle) {
        AnimateWindow(seconds);
        return 0;
    }
    mCountdown -= seconds;
    // The command closes the window at once, which moves mAnimState away from idle; the test after
    // ShowCountdown relies on that.
    if (mCountdown <= 0.0f) RunFormCommand(*this, L"SaveOptionsBCNo");
    ShowCountdown(L"\n ");
    // Once the countdown has answered, a click or Escape in the same frame
    // must not answer a second time.
    if (mAnimState != WindowAnim::eAnimIdle) return 0;
    long r = qelgame::CGUIForm::Update(seconds, cursor);
    // The form's Update may have run Yes or No already, so Escape counts only while the window is
    // still idle.
    if (mAnimState == WindowAnim::eAnimIdle && EscapePressed(*this)) RunFormCommand(*this, L"SaveOptionsBCNo");
    return r;
}

long CSaveOptionsMenu::Render()
{
    RenderDimmer();
    return qelgame::CGUIForm::Render();
}

void CSaveOptionsMenu::CmdYes(qelgame::CGUIBaseObject* sender, int)
{
    CSaveOptionsMenu* menu = FormOf(sender, g_SaveOptionsMenu);
    // The first answer stands: a later one during the closing animation is ignored.
    if (!menu || WindowAnim::IsClosing(menu->mAnimState)) return;
    menu->CloseWindow();
    // Must come before the profile and ini writes, which read the new values from g_VideoSettings.
    g_VideoSettings = g_PendingVideoSettings;
    // Keeps the mode index in step with the settings, as OpenWindow of the options starts from it.
    g_ModeIndex = g_OptionsModeIndex;

    g_CurrentProfile.Width = g_VideoSettings.Width;
    g_CurrentProfile.Height = g_VideoSettings.Height;
    g_CurrentProfile.Wide = g_VideoSettings.Wide;
    g_CurrentProfile.FullScreen = g_VideoSettings.FullScreen;
    if (g_ProfileStore) g_ProfileStore->SaveProfile(g_CurrentProfile);

    CIniFile ini;
    ini.WriteInt(L"Video", L"FullScreen", g_VideoSettings.FullScreen);
    ini.WriteInt(L"Video", L"Width", g_VideoSettings.Width);
    ini.WriteInt(L"Video", L"Height", g_VideoSettings.Height);
    ini.WriteInt(L"Video", L"RefreshRate", g_VideoSettings.RefreshRate);
    ini.WriteInt(L"Video", L"Wide", g_VideoSettings.Wide);
    g_PendingScreen = g_OptionsOrigin;
}

void CSaveOptionsMenu::CmdNo(qelgame::CGUIBaseObject* sender, int)
{
    CSaveOptionsMenu* menu = FormOf(sender, g_SaveOptionsMenu);
    if (!menu || WindowAnim::IsClosing(menu->mAnimState)) return;
    menu->CloseWindow();
    // g_VideoSettings is left untouched and so still describes the mode to go back to.
    g_PendingScreen = eScreenReturnToMode;
}
