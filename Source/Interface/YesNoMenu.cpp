/*
 * Fades a yes/no question in and out and keeps the answer in mAnswer. Update drives the states
 * hidden, fading in, shown and fading out, and the buttons are read only while shown. Open loads
 * through mMemControl and the end of the fade-out unloads, so Update must go on being called after
 * Close until the form is hidden.
 */
#include "Interface/YesNoMenu.h"

#include "EngineGlobals.h"
#include "Utils.h"
#include "qelgame/GUI.h"
#include "qelgame/SoundSystem.h"

namespace {
constexpr float kFadeRate = 3.0f; // alpha per second, both ways
constexpr unsigned kResourceParam = 3;
} // namespace

// Registers the pointer's address, so it still refers to mForm after Load replaces the form.
CYesNoMenu::CYesNoMenu() { mMemControl.Register(&mForm); }

bool CYesNoMenu::Load(int)
{
    delete mForm;
    mForm = LoadForm(L"Data\\Interface\\YesNoMenu.xml");
    mYes = mForm ? mForm->GetChild(L"BYes") : nullptr;
    mNo = mForm ? mForm->GetChild(L"BNo") : nullptr;
    return mForm != nullptr;
}

void CYesNoMenu::Open()
{
    if (mState != eHidden || !mForm) return;
    if (g_SoundSystem) g_SoundSystem->Play(L"Otkrytie_okna", 0.0f, 1);
    mMemControl.Load(kResourceParam);
    mState = eFadingIn;
    // Zero seconds: sets the form's alpha before the first Render.
    Update(0.0f, nullptr);
}

void CYesNoMenu::Close()
{
    if (mState == eHidden) return;
    mState = eFadingOut;
    if (g_SoundSystem) g_SoundSystem->Play(L"Zakrytie_okna", 0.0f, 1);
}

void CYesNoMenu::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    switch (mState) {
    case eFadingIn:
        // A full fade takes 1/3 s; a Close halfway turns back from the current alpha.
        mAlpha += kFadeRate * seconds;
        if (mAlpha >= 1.0f) {
            mAlpha = 1.0f;
            mState = eShown;
        }
        if (mForm) mForm->SetAlpha(mAlpha);
        break;
    case eFadingOut:
        mAlpha -= kFadeRate * seconds;
        if (mAlpha > 0.0f) {
            if (mForm) mForm->SetAlpha(mAlpha);
            break;
        }
        mAlpha = 0.0f;
        mState = eHidden;
        if (mForm) mForm->SetAlpha(0.0f);
        mMemControl.UnLoad(kResourceParam);
        break;
    case eShown:
        if (!mForm) break;
        mForm->Update(seconds, cursor);
        // The state is tested again because the form's Update may have led to Close. Yes wins if
        // both were clicked.
        if (mState == eShown && mYes && (mYes->GetEvent() & qelgame::eGUIClick)) {
            mAnswer = true;
            Close();
        } else if (mState == eShown && mNo && (mNo->GetEvent() & qelgame::eGUIClick)) {
            mAnswer = false;
            Close();
        }
        break;
    default:
        break;
    }
}

void CYesNoMenu::Render()
{
    if (mState != eHidden && mForm) mForm->Render();
}
