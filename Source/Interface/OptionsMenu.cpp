/*
 * Runs the options window as a form whose buttons are static commands found by name. OpenWindow
 * copies the active settings into the controls, Update lets sliders and the cursor box act each
 * frame, and the commands decide what is kept. Leaving takes two steps: a command starts the
 * closing animation and stores the wanted screen in g_PendingScreen, and AnimateWindow later hands
 * it to g_NextScreen. A display change is not made here; it is put into g_PendingVideoSettings and
 * asked for through the next screen.
 */
#include "Interface/OptionsMenu.h"

#include "Game.h"
#include "GameApp.h"
#include "IniFile.h"
#include "Interface/WindowCommon.h"
#include "ProfileStore.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderSystem.h"
#include "qelcore/WindowSystem.h"

std::vector<std::wstring> g_ModeNames;
int g_OptionsModeIndex = 0;
int g_OptionsSavedFullScreen = 0;
int g_OptionsWideAvailable = 0;
int g_OptionsSavedCursor = 0;

using namespace WindowCommon;

namespace {

// The animation state carries the way the window was opened or is being closed, so it alone picks
// the set of places. Every state but the two level ones uses the eKindProfile places.
const WindowAnim::SWindowPlaces& PlacesFor(int state)
{
    bool level = state == WindowAnim::eAnimOpeningOverLevel || state == WindowAnim::eAnimClosingToLevel;
    return WindowAnim::GetWindowPlaces(level ? WindowAnim::eKindOptionsOverLevel : WindowAnim::eKindProfile);
}

const qelcore::SDisplayMode* ShownMode()
{
    // The index is tested for a negative value first, because the cast to size_t would turn -1
    // into a huge number. An empty mode list gives nullptr, and callers then leave the mode alone.
    if (g_OptionsModeIndex < 0 || static_cast<std::size_t>(g_OptionsModeIndex) >= g_DisplayModes.size()) return nullptr;
    return &g_DisplayModes[static_cast<std::size_t>(g_OptionsModeIndex)];
}

int ReadWideAvailable(const qelgame::CGUIBaseObject& form)
{
    qelgame::CGameCore* core = form.GetCore();
    qelcore::CRenderSystem* render = core ? core->GetRender() : nullptr;
    // The condition covers both tests: without a core or a render system the result is 0.
    return render && render->GetTempWideRegim() ? 1 : 0;
}

} // namespace

COptionsMenu::COptionsMenu(qelgame::CGameCore* core, qelgame::CGUIBaseObject* parent) : qelgame::CGUIForm(core, parent)
{
    // The names are the ones RunFormCommand uses too, so Escape takes the same path as the Cancel
    // button.
    AddCommand(core, L"OptionsBCApply", &CmdApply);
    AddCommand(core, L"OptionsBCCancel", &CmdCancel);
    AddCommand(core, L"OptionsBCCredits", &CmdCredits);
    AddCommand(core, L"OptionsBCLeft", &CmdLeft);
    AddCommand(core, L"OptionsBCRight", &CmdRight);
}

COptionsMenu::~COptionsMenu() { Release(0); }

qelgame::CGUISlider* COptionsMenu::GetSlider(int which) const
{
    // These numbers are not the sound channels: here 0 is music and 1 is sound, while SetVolume is
    // called with 0 for sound and 1 for music.
    switch (which) {
    case 0: return mSliderMusic;
    case 1: return mSliderSound;
    case 2: return mSliderEffects;
    default: return nullptr;
    }
}

long COptionsMenu::LoadProperty(TiXmlElement* element)
{
    // The children exist only after the base class has read the element, so the GetChild calls
    // below must follow it.
    long r = qelgame::CGUIForm::LoadProperty(element);
    if (r < 0) return r;
    KorectOpornPoint2D(WindowAnim::WindowAnchor(), 1, 1);
    // A child that is missing or of another class gives nullptr, and the other methods test each
    // control before use.
    mSliderMusic = dynamic_cast<qelgame::CGUISlider*>(GetChild(L"SlayderMusik"));
    mSliderSound = dynamic_cast<qelgame::CGUISlider*>(GetChild(L"SlayderSound"));
    mSliderEffects = dynamic_cast<qelgame::CGUISlider*>(GetChild(L"SlayderSreda"));
    mModeLabel = GetChild(L"LSet");
    mCheckFull = dynamic_cast<qelgame::CGUICheckBox*>(GetChild(L"CheckFull"));
    mCheckWide = dynamic_cast<qelgame::CGUICheckBox*>(GetChild(L"CheckWide"));
    mCheckTips = dynamic_cast<qelgame::CGUICheckBox*>(GetChild(L"CheckTips"));
    mCheckCursor = dynamic_cast<qelgame::CGUICheckBox*>(GetChild(L"CheckCursor"));
    mAnimState = WindowAnim::eAnimIdle;
    // Cleared first, so that a second load does not append the modes again and the indexes keep
    // matching g_DisplayModes.
    g_ModeNames.clear();
    for (std::size_t i = 0; i < g_DisplayModes.size(); ++i)
        g_ModeNames.push_back(qelcore::FormatW(L"%i x %i", g_DisplayModes[i].Width, g_DisplayModes[i].Height));
    return r;
}

void COptionsMenu::ShowModeName()
{
    if (!mModeLabel) return;
    bool valid = g_OptionsModeIndex >= 0 && static_cast<std::size_t>(g_OptionsModeIndex) < g_ModeNames.size();
    mModeLabel->SetText(valid ? g_ModeNames[static_cast<std::size_t>(g_OptionsModeIndex)].c_str() : L"");
}

bool COptionsMenu::IsShownModeFullScreenOnly() const
{
    qelgame::CGameCore* core = GetCore();
    qelcore::CWindowSystem* window = core ? core->GetWindow() : nullptr;
    const qelcore::SDisplayMode* mode = ShownMode();
    return window && mode && window->IsModeFullScreen(mode->Width, mode->Height) != 0;
}

void COptionsMenu::SetFullScreenBoxForMode()
{
    qelgame::CGameCore* core = GetCore();
    if (!mCheckFull || !core || !core->GetWindow()) return;
    // A forced tick is not the player's choice, so g_OptionsSavedFullScreen is left alone here and
    // supplies the tick again once a mode allows a window.
    if (IsShownModeFullScreenOnly()) {
        mCheckFull->SetEnable(false);
        mCheckFull->SetCheck(true);
    } else {
        mCheckFull->SetEnable(true);
        mCheckFull->SetCheck(g_OptionsSavedFullScreen != 0);
    }
}

void COptionsMenu::ApplyChannelVolumes() const
{
    qelgame::CGameCore* core = GetCore();
    qelgame::CGameSoundSystem* sound = core ? core->GetSound() : nullptr;
    if (!sound) return;
    // The channel numbers must agree with those in Update: 0 sound, 1 music, 2 effects.
    sound->SetVolume(0, g_SoundVolume);
    sound->SetVolume(2, g_EffectVolume);
    sound->SetVolume(1, g_MusicVolume);
}

void COptionsMenu::AnimateWindow(float seconds)
{
    const WindowAnim::SWindowPlaces& places = PlacesFor(mAnimState);
    // g_NextScreen changes only when AnimateForm reports true, so a command may set
    // g_PendingScreen after it has called CloseWindow.
    if (AnimateForm(*this, mAnimState, mAnimPhase, seconds, places)) g_NextScreen = g_PendingScreen;
}

int COptionsMenu::OpenWindow(int fromLevel)
{
    ClearState();
    int state = fromLevel ? WindowAnim::eAnimOpeningOverLevel : WindowAnim::eAnimOpening;
    // mAnimState still holds the old state at this point, so the places are looked up with the new
    // one.
    SetPosition2D(PlacesFor(state).openPosition, 1);
    WindowAnim::BeginWindowAnim(mAnimState, mAnimPhase, state);

    if (mSliderMusic) mSliderMusic->SetValue(g_MusicVolume);
    if (mSliderSound) mSliderSound->SetValue(g_SoundVolume);
    if (mSliderEffects) mSliderEffects->SetValue(g_EffectVolume);

    g_OptionsModeIndex = g_ModeIndex;
    // An active mode that is not in the list shows the first entry, and Apply then takes that
    // entry's size.
    if (g_OptionsModeIndex < 0 || static_cast<std::size_t>(g_OptionsModeIndex) >= g_ModeNames.size())
        g_OptionsModeIndex = 0;
    ShowModeName();

    if (mCheckFull) mCheckFull->SetCheck(g_VideoSettings.FullScreen != 0);
    if (mCheckTips) mCheckTips->SetCheck(g_CurrentProfile.ShowHints != 0);
    if (mCheckCursor) mCheckCursor->SetCheck(g_CurrentProfile.SystemCursor != 0);
    if (mCheckWide) mCheckWide->SetCheck(g_VideoSettings.Wide != 0);

    // Starts from the active settings, so nothing is left over from an earlier request.
    g_PendingVideoSettings = g_VideoSettings;
    g_OptionsSavedFullScreen = g_VideoSettings.FullScreen;
    g_OptionsSavedCursor = g_CurrentProfile.SystemCursor;

    // Needs g_OptionsSavedFullScreen from just above: for a mode that can run in a window it sets
    // the box from that value. Without a window system it returns early and the tick set from
    // g_VideoSettings stays.
    SetFullScreenBoxForMode();
    PlayWindowSound(*this, L"Otkrytie_okna");
    g_OptionsWideAvailable = ReadWideAvailable(*this);
    return 1;
}

void COptionsMenu::CloseWindow(int toLevel)
{
    WindowAnim::BeginWindowAnim(mAnimState, mAnimPhase,
                                toLevel ? WindowAnim::eAnimClosingToLevel : WindowAnim::eAnimClosing);
    ClearState();
    CIniFile ini;
    ini.WriteFloat(L"Game", L"SoundVolume", g_SoundVolume);
    ini.WriteFloat(L"Game", L"MusikVolume", g_MusicVolume);
    ini.WriteFloat(L"Game", L"EffectVolume", g_EffectVolume);
    PlayWindowSound(*this, L"Zakrytie_okna");
}

void COptionsMenu::SyncFullScreenBox()
{
    SetFullScreenBoxForMode();
    g_OptionsWideAvailable = ReadWideAvailable(*this);
}

long COptionsMenu::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    if (mCheckFull) mCheckFull->SetAlpha(mCheckFull->GetEnable() ? 1.0f : 0.5f);
    if (mCheckWide) mCheckWide->SetAlpha(mCheckWide->GetEnable() ? 1.0f : 0.5f);
    // While the window moves, the form gets no input and the controls are not read.
    if (mAnimState != WindowAnim::eAnimIdle) {
        AnimateWindow(seconds);
        return 0;
    }
    long r = qelgame::CGUIForm::Update(seconds, cursor);
    // A button handled by the form's Update may have closed the window. Going on would write the
    // box and slider values over the cursor flag and volumes that Cancel has just restored.
    if (mAnimState != WindowAnim::eAnimIdle) return r;

    if (mCheckCursor) g_CurrentProfile.SystemCursor = mCheckCursor->GetCheck() ? 1 : 0;

    if (mCheckWide) {
        // The wide mode needs both the full-screen tick and support by the renderer. Clearing full
        // screen also drops the wide tick, and ticking full screen again enables the box but
        // leaves it empty.
        if (mCheckFull && mCheckFull->GetCheck() && g_OptionsWideAvailable == 1) {
            mCheckWide->SetEnable(true);
        } else {
            mCheckWide->SetEnable(false);
            mCheckWide->SetCheck(false);
        }
    }

    qelgame::CGameSoundSystem* sound = GetCore() ? GetCore()->GetSound() : nullptr;
    // Compares before acting, so SetVolume is called only in frames where a slider differs from
    // its volume. The volume is stored even without a sound system.
    auto follow = [sound](qelgame::CGUISlider* slider, float& volume, int channel) {
        if (!slider || slider->GetValue() == volume) return;
        volume = slider->GetValue();
        if (sound) sound->SetVolume(channel, volume);
    };
    follow(mSliderSound, g_SoundVolume, 0);
    follow(mSliderEffects, g_EffectVolume, 2);
    follow(mSliderMusic, g_MusicVolume, 1);

    // Comes after the sliders have been read, so the volumes Cancel restores are not overwritten
    // in this frame; from the next one on the animation branch returns early.
    if (EscapePressed(*this)) RunFormCommand(*this, L"OptionsBCCancel");
    return r;
}

long COptionsMenu::Render()
{
    // Drawn before the form, so that the window lies on top of it.
    RenderDimmer();
    return qelgame::CGUIForm::Render();
}

// ---------------------------------------------------------------------------
// Commands

void COptionsMenu::CmdApply(qelgame::CGUIBaseObject* sender, int)
{
    COptionsMenu* menu = FormOf(sender, g_OptionsMenu);
    // A second click during the closing animation must not replace the screen already chosen.
    if (!menu || WindowAnim::IsClosing(menu->mAnimState)) return;
    menu->CloseWindow(g_OptionsOrigin == eScreenPause);

    g_PendingVideoSettings = g_VideoSettings;
    if (menu->mCheckFull) g_PendingVideoSettings.FullScreen = menu->mCheckFull->GetCheck() ? 1 : 0;
    if (const qelcore::SDisplayMode* mode = ShownMode()) {
        g_PendingVideoSettings.Width = mode->Width;
        g_PendingVideoSettings.Height = mode->Height;
        // Takes the last rate of the list. A mode without rates keeps the active one, copied in
        // with the other settings.
        if (!mode->RefreshRates.empty()) g_PendingVideoSettings.RefreshRate = mode->RefreshRates.back();
    }
    if (menu->mCheckWide) g_PendingVideoSettings.Wide = menu->mCheckWide->GetCheck() ? 1 : 0;

    // The mode request goes first and carries the wide flag along in g_PendingVideoSettings: going
    // from 1024 x 768 to 1280 x 1024 and ticking wide at once asks only for eScreenRequestMode.
    // The refresh rate is not compared, so it does not ask for a change by itself.
    if (g_PendingVideoSettings.FullScreen != g_VideoSettings.FullScreen ||
        g_PendingVideoSettings.Width != g_VideoSettings.Width ||
        g_PendingVideoSettings.Height != g_VideoSettings.Height)
        g_PendingScreen = eScreenRequestMode;
    else if (g_PendingVideoSettings.Wide != g_VideoSettings.Wide)
        g_PendingScreen = eScreenRequestWide;
    else
        g_PendingScreen = g_OptionsOrigin;

    if (menu->mCheckTips) g_CurrentProfile.ShowHints = menu->mCheckTips->GetCheck() ? 1 : 0;
    if (menu->mCheckCursor) g_CurrentProfile.SystemCursor = menu->mCheckCursor->GetCheck() ? 1 : 0;
    // The sliders have already moved these globals; this is where the values reach the profile,
    // before it is saved.
    g_CurrentProfile.SoundVolume = g_SoundVolume;
    g_CurrentProfile.EffectVolume = g_EffectVolume;
    g_CurrentProfile.MusicVolume = g_MusicVolume;
    if (g_ProfileStore) g_ProfileStore->SaveProfile(g_CurrentProfile);
}

void COptionsMenu::CmdCancel(qelgame::CGUIBaseObject* sender, int)
{
    COptionsMenu* menu = FormOf(sender, g_OptionsMenu);
    if (!menu || WindowAnim::IsClosing(menu->mAnimState)) return;
    menu->CloseWindow(g_OptionsOrigin == eScreenPause);
    g_SoundVolume = g_CurrentProfile.SoundVolume;
    g_EffectVolume = g_CurrentProfile.EffectVolume;
    g_MusicVolume = g_CurrentProfile.MusicVolume;
    // Update writes the cursor box straight into the profile while the window is open, so the
    // value from the opening has to be put back.
    g_CurrentProfile.SystemCursor = g_OptionsSavedCursor;
    g_PendingScreen = g_OptionsOrigin;
    menu->ApplyChannelVolumes();
}

void COptionsMenu::CmdCredits(qelgame::CGUIBaseObject* sender, int)
{
    COptionsMenu* menu = FormOf(sender, g_OptionsMenu);
    if (!menu || WindowAnim::IsClosing(menu->mAnimState)) return;
    menu->CloseWindow(0);
    g_PendingScreen = eScreenCredits;
}

void COptionsMenu::CmdLeft(qelgame::CGUIBaseObject* sender, int)
{
    COptionsMenu* menu = FormOf(sender, g_OptionsMenu);
    if (!menu) return;
    if (g_OptionsModeIndex > 0) --g_OptionsModeIndex;
    menu->ShowModeName();
    // A disabled box means the tick was forced. Once the shown mode can run in a window, the box
    // is freed and the player's own choice returns.
    if (menu->mCheckFull && !menu->mCheckFull->GetEnable() && !menu->IsShownModeFullScreenOnly()) {
        menu->mCheckFull->SetEnable(true);
        menu->mCheckFull->SetCheck(g_OptionsSavedFullScreen != 0);
    }
}

void COptionsMenu::CmdRight(qelgame::CGUIBaseObject* sender, int)
{
    COptionsMenu* menu = FormOf(sender, g_OptionsMenu);
    if (!menu) return;
    if (g_OptionsModeIndex + 1 < static_cast<int>(g_ModeNames.size())) ++g_OptionsModeIndex;
    menu->ShowModeName();
    // The choice is saved only on the step from an enabled to a forced box; saving again while it
    // is forced would store the forced tick. With the box empty, moving to a full-screen-only mode
    // saves 0 and ticks it, and moving back restores the empty box.
    if (menu->mCheckFull && menu->mCheckFull->GetEnable() && menu->IsShownModeFullScreenOnly()) {
        g_OptionsSavedFullScreen = menu->mCheckFull->GetCheck() ? 1 : 0;
        menu->mCheckFull->SetEnable(false);
        menu->mCheckFull->SetCheck(true);
    }
}
