/*
 * Fades a trophy room in and out, either as a plain view or to announce one award. ShowAward picks
 * the mode in mQuiet and starts the opening; Update moves mState on through shown and closing to
 * closed, and only a finished announcement calls the tracker's PopPopup. LoadBack has to come
 * first, since it fills mAwards and the effect that Update uses. Award indices count from 0, while
 * the texts and scene names count from 01.
 */
#include "Interface/AwardsMenu.h"

#include "AwardsTracker.h"
#include "EngineGlobals.h"
#include "Game.h"
#include "HintMenu.h"
#include "Utils.h"
#include "qelcore/InputSystem.h"
#include "qelcore/QelString.h"
#include "qelgame/SoundSystem.h"
#include "qelgame/TextManager.h"
#include "sparvex/ParticleEffect.h"

CAwardsMenu* g_AwardsMenu = nullptr;

namespace {
constexpr float kFadeSpeed = 2.6f;
} // namespace

CAwardsMenu::CAwardsMenu() : CInterfaceBack(g_GameCore) { g_AwardsMenu = this; }

CAwardsMenu::~CAwardsMenu()
{
    delete mEffect;
    if (g_AwardsMenu == this) g_AwardsMenu = nullptr;
}

std::wstring CAwardsMenu::AwardText(int number) const
{
    if (!g_TextManager) return {};
    // "t_award_NN" is the award's name, "t_award_n_NN" what wins it; the pop-up
    // tells the condition first, then the name.
    const std::wstring condition = g_TextManager->GetText(L"k_awards", qelcore::FormatW(L"t_award_n_%.2d", number).c_str());
    const std::wstring name = g_TextManager->GetText(L"k_awards", qelcore::FormatW(L"t_award_%.2d", number).c_str());
    return qelcore::FormatW(L"%ls\n\n%ls", condition.c_str(), name.c_str());
}

int CAwardsMenu::LoadBack(const std::wstring& path)
{
    const int result = CInterfaceBack::LoadBack(path);
    // A repeated load replaces the effect; the award pointers below are looked up anew because
    // they belong to the scene just read.
    delete mEffect;
    mEffect = CreateParticleEffect(L"Data\\Particles\\dhw_trophy_room_01", 11);
    for (int a = 1; a <= kAwards; ++a) {
        if (g_HintMenu) g_HintMenu->SetHintText(qelcore::FormatW(L"award_%.2d", a).c_str(), AwardText(a));
        SAward& award = mAwards[a - 1];
        award.pick = GetTriangleObject(qelcore::FormatW(L"dhw_trophy_room_items_%.2d_T", a));
        const int index = GetObjectIndex(qelcore::FormatW(L"dhw_trophy_room_items_%.2d", a));
        award.object = index >= 0 ? GetBackObject(index) : nullptr;
        if (!award.object) LOG_WARNING(L"can't find award model!");
    }
    // New models take over the current fade, so a room loaded while closed starts at alpha zero.
    SetObjectsAlpha(mFade);
    return result;
}

void CAwardsMenu::ShowAward(int withPopup, int award)
{
    if (mState != eClosed) return;
    if (withPopup && award >= 0 && g_HintMenu) {
        if (g_SoundSystem) g_SoundSystem->Play(L"I_Trophy", 0.0f, 1);
        mCurrentAward = award;
        mAwardFade = 0.0f;
        mQuiet = 0;
        // One hint slot is rewritten for each announcement; award index 4 gets the text of number
        // 05.
        g_HintMenu->SetHintText(L"foo_hint", AwardText(award + 1));
        if (g_HintMenu->SelectHint(L"foo_hint")) g_HintMenu->Show(0.0f, 0.0f, 0.0f, 1, 0, 1, 0.0f, 0.0f, 0, 0, 0);
    } else {
        mQuiet = 1;
    }
    mState = eOpening;
}

void CAwardsMenu::HideAward()
{
    if (mState == eClosed) return;
    mState = eClosing;
    if (mEffect) mEffect->Stop(2);
}

void CAwardsMenu::RefreshAwards()
{
    for (int i = 0; i < kAwards; ++i)
        if (mAwards[i].object) mAwards[i].object->visible = mTracker && mTracker->HasAward(i) ? 1 : 0;
}

long CAwardsMenu::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    CInterfaceBack::Update(seconds, cursor);
    if (mState == eOpening) {
        // At 2.6 a second the room takes about 0.38 seconds to appear.
        mFade += kFadeSpeed * seconds;
        if (mFade >= 1.0f) {
            mFade = 1.0f;
            mState = eShown;
            if (mEffect && mCurrentAward >= 0 && mCurrentAward < kAwards) {
                SBackObject* o = mAwards[mCurrentAward].object;
                if (o && o->object) {
                    mEffect->SetPosition3D(o->object->GetPosition3D());
                    mEffect->Start(1);
                } else {
                    LOG_WARNING(L"wrong award model");
                }
            }
        }
        SetObjectsAlpha(mFade);
    } else if (mState == eClosing) {
        mFade -= kFadeSpeed * seconds;
        if (mFade <= 0.0f) {
            mFade = 0.0f;
            // Set before PopPopup: ShowAward does nothing unless the state is eClosed, so a next
            // award shown from inside that call would be dropped otherwise.
            mState = eClosed;
            if (mEffect) mEffect->Stop(0);
            if (!mQuiet && mTracker) mTracker->PopPopup();
        }
        SetObjectsAlpha(mFade);
        if (mEffect) mEffect->SetAlpha(mFade);
    } else {
        // This branch runs for eShown and eClosed. A click can turn the state to eClosing right
        // here, which is why the hint test further down looks for that state too.
        if (mState == eShown && g_InputSystem && g_InputSystem->IsButton(0, qelcore::eKeyPressed)) HideAward();
        if (!mQuiet && mCurrentAward >= 0 && mCurrentAward < kAwards) {
            // The award fades in over one second, after the room is up, as mAwardFade is not
            // advanced during the opening.
            mAwardFade = mAwardFade + seconds > 1.0f ? 1.0f : mAwardFade + seconds;
            if (SBackObject* o = mAwards[mCurrentAward].object) {
                o->visible = 1;
                if (o->object) o->object->SetAlpha(mAwardFade);
            }
        }
        if (mEffect) mEffect->Update(seconds, cursor);
        if ((mState == eClosing || mState == eClosed) && g_HintMenu && g_HintMenu->IsShown()) g_HintMenu->Close(1, 0.0f);
        if (g_HintMenu) g_HintMenu->Update(seconds, cursor);
    }
    return 0;
}

long CAwardsMenu::Render()
{
    if (mState == eClosed) return 0;
    CInterfaceBack::Render();
    if (mEffect) mEffect->Render();
    if (g_HintMenu) g_HintMenu->Render();
    return 0;
}

int CAwardsMenu::UnLoad(DWORD flags)
{
    // The effect is held apart from the scene's objects, so the call has to be passed on to it
    // here; ReInit does the same.
    if (mEffect) mEffect->UnLoad(flags);
    return CInterfaceBack::UnLoad(flags);
}

long CAwardsMenu::ReInit()
{
    if (mEffect) mEffect->ReInit();
    return CInterfaceBack::ReInit();
}
