/*
 * Runs the title screen on one clock, mElapsed: the slides, the rain and the broken-profile check
 * all start at fixed times on it. Load makes the scene, the bursts and then the slides, Show and
 * Hide bracket each visit, and Update moves everything. Button clicks reach the free functions at
 * the top as script commands; each calls BeginCommand first and then writes a global such as
 * g_NextScreen, leaving the change of screen to the code that reads it.
 */
#include "Interface/MainMenu.h"

#include "EngineGlobals.h"
#include "Game.h"
#include "Interface/InterfaceBack.h"
#include "Interface/UserDestroyMenu.h"
#include "Interface/WindowAnim.h"
#include "Logic.h"
#include "ProfileStore.h"
#include "UserProfile.h"
#include "Utils.h"
#include "qelcore/InputSystem.h"
#include "qelgame/ScriptFunctions.h"
#include "qelgame/SoundSystem.h"
#include "sparvex/ParticleEffect.h"

#include <algorithm>

CMainMenu* CMainMenu::sInstance = nullptr;

namespace {

using V3 = qelmath::Vec3<float>;

constexpr int kVkEscape = 27;
constexpr float kRainStart = 1.8f;   // seconds into the intro
constexpr float kNoticeStart = 2.0f; // the broken-profile check waits for the intro
const wchar_t* const kScene = L"Data\\Backs\\back_main_menu.xml";
const wchar_t* const kRain = L"A_particleKapli";
// Index of "Loader_shkala" in kRows of BuildSlides, where rows 0 to 14 come before it. Adding or
// removing a row above it must change this number too, or UpdateSlides fades the wrong objects.
constexpr std::size_t kLoaderSlideFirst = 15; // "Loader_shkala", then "Loader"

// Indexed by EEffect, so the order must follow the enum: credits, exit, options, play, rewards.
const wchar_t* const kEffectFiles[CMainMenu::eEffectCount] = {
    L"Data\\Particles\\DHW_MM_credits_button", L"Data\\Particles\\DHW_MM_exit_button",
    L"Data\\Particles\\DHW_MM_options_button", L"Data\\Particles\\DHW_MM_play_button",
    L"Data\\Particles\\DHW_MM_rewards_button",
};

bool HasPlayer() { return !g_CurrentProfile.Name.empty(); }

void BeginCommand(qelgame::CGUIBaseObject* sender)
{
    if (CMainMenu* menu = WindowAnim::FindOwnerForm(sender, CMainMenu::Instance())) menu->BeginCommand();
}

void SetRewardsMode(int mode)
{
    if (g_LogicInstance) g_LogicInstance->mRewardsMode = mode;
}

void MainPlay(qelgame::CGUIBaseObject* sender, int)
{
    BeginCommand(sender);
    if (!HasPlayer()) {
        g_NextScreen = eScreenNameBeforePlay;
        return;
    }
    // Play and rewards both lead to eScreenGame and differ only in this mode, so play has to write
    // 0: after a rewards visit the 1 would still stand.
    SetRewardsMode(0);
    g_NextScreen = eScreenGame;
}

void MainRewards(qelgame::CGUIBaseObject* sender, int)
{
    BeginCommand(sender);
    if (!HasPlayer()) {
        g_NextScreen = eScreenNameBeforeRewards;
        return;
    }
    SetRewardsMode(1);
    g_NextScreen = eScreenGame;
}

void MainChange(qelgame::CGUIBaseObject* sender, int)
{
    BeginCommand(sender);
    g_NextScreen = HasPlayer() ? eScreenProfiles : eScreenNameFromChange;
}

void MainOptions(qelgame::CGUIBaseObject* sender, int)
{
    BeginCommand(sender);
    g_NextScreen = HasPlayer() ? eScreenOptions : eScreenNameBeforeOptions;
    g_OptionsOrigin = eScreenMainMenu;
}

void MainCredits(qelgame::CGUIBaseObject* sender, int)
{
    BeginCommand(sender);
    g_NextScreen = eScreenCredits;
}

// The screen controller opens the exit confirmation on the next update.
void MainExit(qelgame::CGUIBaseObject* sender, int)
{
    BeginCommand(sender);
    g_QuitRequested = 1;
}

} // namespace

SMenuButtonAnim::SMenuButtonAnim(qelgame::CBaseGeometryObject* obj, const V3& offset, float delayTime, bool reversed)
    : object(obj), delay(delayTime)
{
    // Reads the position at construction, so the object must stand in its resting place then. With
    // z 100 and an offset of -400 the slide runs from -300 to 100; reversed, it runs from 100 to
    // -300.
    end = obj ? obj->GetPosition3D() : V3();
    start = end + offset;
    if (reversed) std::swap(start, end);
}

CMainMenu::CMainMenu(qelgame::CGameCore* core, qelgame::CGUIBaseObject* parent) : qelgame::CGUIForm(core, parent)
{
    sInstance = this;
    if (qelgame::CScriptFunctions* script = core ? core->GetScript() : nullptr) {
        script->AddCommand(L"MainBCPlay", &MainPlay);
        script->AddCommand(L"MainBCRewards", &MainRewards);
        script->AddCommand(L"MainBCChange", &MainChange);
        script->AddCommand(L"MainBCOptions", &MainOptions);
        script->AddCommand(L"MainBCCredits", &MainCredits);
        script->AddCommand(L"MainBCExit", &MainExit);
    }
}

CMainMenu::~CMainMenu()
{
    Release(0);
    mSlides.clear();
    // A newer menu may have taken over sInstance in its constructor; destroying the older one must
    // not clear it.
    if (sInstance == this) sInstance = nullptr;
}

long CMainMenu::LoadProperty(TiXmlElement* element)
{
    long r = qelgame::CGUIForm::LoadProperty(element);
    KorectOpornPoint2D(V3(512.0f, 384.0f, 0.0f), 1, 1);
    mElapsed = 0.0f;
    mBusy = 0;
    return r;
}

long CMainMenu::Load(const wchar_t* file, qelgame::DWORD flags)
{
    const long result = qelgame::CGUIForm::Load(file, flags);

    delete mBack;
    mBack = new CInterfaceBack(mCore);
    if (!mBack->LoadBack(kScene)) {
        LOG_ERROR(L"MainMenu. Load back.");
        return qelgame::kE_FAIL;
    }
    mBack->Load(11);

    for (int i = 0; i < eEffectCount; ++i) {
        delete mEffects[i];
        mEffects[i] = CreateParticleEffect(kEffectFiles[i], 11);
    }
    if (Sparvex::CParticleEffect* play = mEffects[eEffectPlay]) {
        // Behind the play button, below the form.
        play->SetPosition3D(0.0f, 100.0f, -309.0f);
        play->Update(0.0f, nullptr);
    }

    mPlay = GetChild(L"B_Play");
    mCredits = GetChild(L"B_Credits");
    mOptions = GetChild(L"B_Options");
    mRewards = GetChild(L"B_Rewards");
    mExit = GetChild(L"B_Exit");

    // Needs the form's children and the scene in place, because each slide looks up its object and
    // copies its current position.
    BuildSlides();

    // Each burst begins stopped with its flag at 0, so the first hover counts as a change in
    // UpdateBursts and starts it.
    for (int i = 0; i < eEffectCount; ++i) {
        if (mEffects[i]) mEffects[i]->Stop(1);
        mStarted[i] = 0;
    }
    return result;
}

// A slide lasts one second after its delay. The longest delay is 1.0, so all slides are at their
// ends by 2.0 s, when kNoticeStart lets the notice in.
void CMainMenu::BuildSlides()
{
    struct SSlideRow {
        bool scene;
        const wchar_t* name;
        V3 offset;
        float delay;
        bool reversed;
    };
    // The figures come in from the sides first, then the panels and buttons;
    // the loading bar left over from the loading screen slides away.
    static const SSlideRow kRows[] = {
        {false, L"Privet", V3(0, 0, 400), 1.0f, false},
        {false, L"NameUser", V3(0, 0, 400), 1.0f, false},
        {false, L"B_Change", V3(0, 0, 400), 1.0f, false},
        {false, L"B_Play", V3(0, 0, -400), 1.0f, false},
        {false, L"B_Options", V3(0, 0, -400), 1.0f, false},
        {false, L"B_Credits", V3(0, 0, -400), 1.0f, false},
        {false, L"B_Exit", V3(0, 0, -400), 1.0f, false},
        {false, L"B_Rewards", V3(0, 0, -400), 1.0f, false},
        {true, L"Panel", V3(0, 0, -400), 1.0f, false},
        {true, L"A_dracula", V3(-350, 0, 0), 0.0f, false},
        {true, L"A_zomb", V3(350, 0, 0), 0.0f, false},
        {true, L"A_vampiri", V3(-500, 0, 0), 0.5f, false},
        {true, L"A_zombaki", V3(400, 0, 0), 0.5f, false},
        {true, L"Logo", V3(0, 0, 400), 1.0f, false},
        {true, L"Player_name_box", V3(0, 0, 400), 1.0f, false},
        {true, L"Loader_shkala", V3(0, 0, -400), 0.0f, true},
        {true, L"Loader", V3(0, 0, -400), 0.0f, true},
    };
    mSlides.clear();
    for (const SSlideRow& row : kRows) {
        qelgame::CBaseGeometryObject* object = nullptr;
        if (row.scene)
            object = mBack ? mBack->GetObject(row.name) : nullptr;
        else
            object = GetChild(row.name);
        // A missing object still gets its entry: without one entry per row, kLoaderSlideFirst
        // would point at another object.
        mSlides.emplace_back(object, row.offset, row.delay, row.reversed);
    }
}

Sparvex::CParticleEffect* CMainMenu::FindRain() const
{
    return mBack ? dynamic_cast<Sparvex::CParticleEffect*>(mBack->GetObject(kRain)) : nullptr;
}

Sparvex::CParticleEffect* CMainMenu::GetEffect(int index) const
{
    return index >= 0 && index < eEffectCount ? mEffects[index] : nullptr;
}

bool CMainMenu::IsEffectStarted(int index) const
{
    return index >= 0 && index < eEffectCount && mStarted[index] != 0;
}

void CMainMenu::ResetAnimation()
{
    mBusy = 0;
    // The slides do not move here; the next Update places them. Show also takes zero to mean that
    // the intro has not begun and leaves the rain to Update.
    mElapsed = 0.0f;
    if (Sparvex::CParticleEffect* rain = FindRain()) rain->Stop(0);
}

bool CMainMenu::IsIdle() { return mBusy == 0; }

bool CMainMenu::IsBusy(float, qelgame::CMouseCursor*) { return mBusy != 0; }

int CMainMenu::Show()
{
    ClearState();
    RefreshPlayerName();
    mBusy = 0;
    PlayMenuMusic();
    if (g_SoundSystem) {
        g_SoundSystem->PlayLoop(L"AS_Glavnoe_menyu", 1.0f, 0);
        g_SoundSystem->PlayLoop(L"AS_Dojd", 1.0f, 0);
    }
    // Shown again later (not after the loading screen): the rain is already falling.
    if (mElapsed != 0.0f) {
        if (Sparvex::CParticleEffect* rain = FindRain()) rain->Start(1);
    }
    // Zero seconds places the slides for the current mElapsed without moving the clock. It is the
    // whole Update, so past kNoticeStart the broken-profile check runs here too.
    Update(0.0f, nullptr);
    return 1;
}

// Keeps mElapsed, so a later Show goes on from there instead of replaying the intro;
// ResetAnimation turns the clock back.
void CMainMenu::Hide()
{
    if (g_SoundSystem) {
        g_SoundSystem->Stop(L"AS_Glavnoe_menyu", 0.0f);
        g_SoundSystem->Stop(L"AS_Dojd", 0.0f);
    }
    ClearState();
}

void CMainMenu::BeginCommand()
{
    Hide();
    mCommandRan = true;
}

void CMainMenu::RefreshPlayerName()
{
    const std::wstring& name = g_CurrentProfile.Name;
    if (qelgame::CGUIBaseObject* label = GetChild(L"NameUser")) label->SetText(name.c_str());
    if (qelgame::CGUIBaseObject* greeting = GetChild(L"Privet")) greeting->SetVisible(!name.empty());
}

void CMainMenu::UpdateSlides()
{
    for (std::size_t i = 0; i < mSlides.size(); ++i) {
        const SMenuButtonAnim& slide = mSlides[i];
        if (!slide.object) continue;
        // Stays 0 before the delay and 1 after the slide. Positions are still written in each
        // pass, so moving one of these objects elsewhere does not last.
        const float t = std::clamp(mElapsed - slide.delay, 0.0f, 1.0f);
        // Eases out, fast at first and slow at the end. With a delay of 1.0 and mElapsed 1.5, t is
        // 0.5 and e is 0.75: an object coming from 400 units away has 100 left.
        const float e = 1.0f - (1.0f - t) * (1.0f - t);
        slide.object->SetPosition3D(slide.end * e + slide.start * (1.0f - e));
        // The loading bar's two parts take the slide's progress as alpha too.
        if (i == kLoaderSlideFirst || i == kLoaderSlideFirst + 1) slide.object->SetAlpha(e);
    }
}

void CMainMenu::UpdateBursts()
{
    struct SPair {
        qelgame::CGUIBaseObject* button;
        int effect;
    };
    const SPair pairs[] = {
        {mPlay, eEffectPlay}, {mCredits, eEffectCredits}, {mOptions, eEffectOptions},
        {mRewards, eEffectRewards}, {mExit, eEffectExit},
    };
    for (const SPair& p : pairs) {
        Sparvex::CParticleEffect* effect = mEffects[p.effect];
        if (!p.button || !effect) continue;
        const bool over = p.button->GetActive();
        // mStarted holds the last hover state, so Start and Stop are called once per change and
        // not on every frame.
        if (over && !mStarted[p.effect]) {
            effect->Start(0);
            mStarted[p.effect] = 1;
        } else if (!over && mStarted[p.effect]) {
            // The burst dies out instead of vanishing.
            effect->Stop(2);
            mStarted[p.effect] = 0;
        }
    }
}

long CMainMenu::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    // The broken-profile notice, once the intro is over: while it is up it
    // takes the frame; when it has closed, its file goes.
    if (mElapsed >= kNoticeStart && g_UserDestroyMenu) {
        if (g_UserDestroyMenu->GetVisible()) {
            g_UserDestroyMenu->Update(seconds, cursor);
            // Visibility is tested again to catch the frame in which the notice closes. Deleting
            // the file now lets the check move on, so a second broken profile gets its own notice
            // in a later frame. The clock and the buttons stand still meanwhile.
            if (!g_UserDestroyMenu->GetVisible() && g_ProfileStore) g_ProfileStore->DeleteFirstBrokenProfile();
            return 0;
        }
        if (g_ProfileStore && g_ProfileStore->HasBrokenProfiles())
            g_UserDestroyMenu->OpenWindow(g_ProfileStore->GetFirstBrokenProfile().c_str());
    }

    if (mBack) mBack->Update(seconds, cursor);
    // True only in the step that crosses 1.8 s: 1.79 plus 0.02 starts the rain, 1.81 plus 0.02
    // does not. It needs the old mElapsed, so it must come before the addition.
    if (mElapsed < kRainStart && mElapsed + seconds >= kRainStart) {
        if (Sparvex::CParticleEffect* rain = FindRain()) rain->Start(0);
    }
    mElapsed += seconds;

    UpdateSlides();
    UpdateBursts();
    // Bursts are updated even without the mouse over them, so a stopped one can finish dying out.
    for (Sparvex::CParticleEffect* effect : mEffects)
        if (effect) effect->Update(seconds, cursor);

    if (mBusy) return 0;
    // Cleared before the buttons get their update and read after it, so that a command run by a
    // click in between is noticed.
    mCommandRan = false;
    const long r = qelgame::CGUIBaseObject::Update(seconds, cursor);
    if (!mCommandRan) {
        qelcore::CInputSystem* input = mCore ? mCore->GetInput() : nullptr;
        if (input && input->IsVKey(kVkEscape, qelcore::eKeyPressed)) {
            // Goes through the script, so Escape does what the exit button does, BeginCommand
            // included.
            if (qelgame::CScriptFunctions* script = mCore->GetScript()) script->Execute(L"MainBCExit", this, 0);
        }
    }
    return r;
}

long CMainMenu::Render()
{
    if (mBack) mBack->Render();
    if (mEffects[eEffectPlay]) mEffects[eEffectPlay]->Render();
    const long r = qelgame::CGUIBaseObject::Render();
    // Play is left out because it was drawn before the form; a new effect has to be added here by
    // hand.
    for (int i : {eEffectCredits, eEffectExit, eEffectOptions, eEffectRewards})
        if (mEffects[i]) mEffects[i]->Render();
    if (g_UserDestroyMenu && g_UserDestroyMenu->GetVisible()) g_UserDestroyMenu->Render();
    return r;
}

long CMainMenu::Release(int flags)
{
    // The slides point into the scene and the form without owning anything, so they are cleared
    // along with them. Nulling the pointers lets the destructor call Release again after an
    // earlier call.
    delete mBack;
    mBack = nullptr;
    for (Sparvex::CParticleEffect*& effect : mEffects) {
        delete effect;
        effect = nullptr;
    }
    // The buttons and labels go with the form's children.
    mSlides.clear();
    mPlay = mCredits = mOptions = mRewards = mExit = nullptr;
    return qelgame::CGUIForm::Release(flags);
}

int CMainMenu::Load(qelgame::DWORD flags)
{
    // Makes no objects, unlike the Load with a file. A failing part does not stop the others; the
    // result is 0 if one of them failed.
    int ok = qelgame::CGUIForm::Load(flags);
    if (mBack && !mBack->Load(flags)) ok = 0;
    for (Sparvex::CParticleEffect* effect : mEffects)
        if (effect && !effect->Load(flags)) ok = 0;
    return ok;
}

int CMainMenu::UnLoad(qelgame::DWORD flags)
{
    int ok = qelgame::CGUIForm::UnLoad(flags);
    if (mBack && !mBack->UnLoad(flags)) ok = 0;
    for (Sparvex::CParticleEffect* effect : mEffects)
        if (effect && !effect->UnLoad(flags)) ok = 0;
    return ok;
}

long CMainMenu::ReInit()
{
    // Failure is a negative code here, not 0 as in Load and UnLoad.
    long r = qelgame::CGUIForm::ReInit();
    if (mBack && mBack->ReInit() < 0) r = qelgame::kE_FAIL;
    for (Sparvex::CParticleEffect* effect : mEffects)
        if (effect && effect->ReInit() < 0) r = qelgame::kE_FAIL;
    return r;
}
