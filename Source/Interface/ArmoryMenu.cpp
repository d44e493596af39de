/*
 * Runs the window that sells one of three pieces of protector equipment for level money. Open
 * pauses the level and starts a fade; Update advances the fade, turns button events into a
 * purchase or a close, and resumes the level once the fade-out has ended. UpdateItems sets the
 * plates from the shop level, the money and mBought, which lasts until Reset. Load must run first
 * to look up the controls in the shared form; a control the form lacks is skipped.
 */
#include "Interface/ArmoryMenu.h"

#include "Container.h"
#include "EngineGlobals.h"
#include "Game.h"
#include "HintMenu.h"
#include "Interface/ShopMenu.h"
#include "Levels/BaseLevel.h"
#include "Meta/MetaScreen.h"
#include "Utils.h"
#include "qelcore/QelString.h"
#include "qelgame/GUI.h"
#include "qelgame/SoundSystem.h"

CArmoryMenu* g_ArmoryMenu = nullptr;
CContainer* g_ArmoryForm = nullptr;

namespace {

constexpr int kHintArmory = 48;
const wchar_t* const kHoverSounds[3] = {L"Navedenie_na_sablyu", L"Navedenie_na_shlem", L"Navedenie_na_karabin"};
const wchar_t* const kPressSounds[3] = {L"Najatie_na_sablyu", L"Najatie_na_shlem", L"Najatie_na_karabin"};

void PlaySound(const wchar_t* name)
{
    if (g_SoundSystem) g_SoundSystem->Play(name, 0.0f, 1);
}

void Show(qelgame::CGUIBaseObject* o, bool visible)
{
    if (o) o->SetVisible(visible);
}

qelgame::CGUIBaseObject* Child(const wchar_t* format, int i)
{
    return g_ArmoryForm ? g_ArmoryForm->GetChild(qelcore::FormatW(format, i).c_str()) : nullptr;
}

bool HasEvent(qelgame::CGUIBaseObject* o, int bit) { return o && (o->GetEvent() & bit) != 0; }

} // namespace

CArmoryMenu::CArmoryMenu() { g_ArmoryMenu = this; }

CArmoryMenu::~CArmoryMenu()
{
    // Only the instance that still holds g_ArmoryMenu may free the form; a newer menu that has
    // taken over the pointer is using the same form.
    if (g_ArmoryMenu != this) return;
    g_ArmoryMenu = nullptr;
    // The one armoury goes with the campaign; its form goes with it.
    delete g_ArmoryForm;
    g_ArmoryForm = nullptr;
}

bool CArmoryMenu::Load(int)
{
    mFade = 0.0f;
    mState = 0;
    // The XML is read once: later loads reuse the form and only look up the controls again. A
    // negative result drops the form, leaving the window without controls.
    if (!g_ArmoryForm) {
        g_ArmoryForm = new CContainer(g_GameCore, nullptr);
        if (g_ArmoryForm->Load(L"Data\\Interface\\ArmoryMenu.xml", 11) < 0) {
            LOG_ERROR(L"failed load ArmoryMenu.xml!");
            delete g_ArmoryForm;
            g_ArmoryForm = nullptr;
        }
    }
    if (!g_ArmoryForm) return true;
    mClose = g_ArmoryForm->GetChild(L"BClose");
    for (int i = 0; i < kItems; ++i) {
        mBuy[i] = Child(L"BBuy%i", i);
        mBack[i] = Child(L"Back%i", i);
        mBackNoMoney[i] = Child(L"Back%i_nomoney", i);
        mBackDis[i] = Child(L"Back%i_dis", i);
        mItemDef[i] = Child(L"Item%i_def", i);
        mItemDis[i] = Child(L"Item%i_dis", i);
        mDown[i] = Child(L"Down%i", i);
        mDownBody[i] = Child(L"Down%i_body", i);
        mDownMeb[i] = Child(L"Down%i_meb", i);
        for (qelgame::CGUIBaseObject* o :
             {mBack[i], mBackNoMoney[i], mBackDis[i], mItemDef[i], mItemDis[i], mDown[i], mDownBody[i], mDownMeb[i]})
            Show(o, false);
        // The price text is written only here, so mPrices has to be filled in before Load.
        if (mBuy[i]) mBuy[i]->SetText(qelcore::FormatW(L"%i", mPrices[i]).c_str());
        mSel[2 * i] = Child(L"Sel0_%i", i);
        mSel[2 * i + 1] = Child(L"Sel1_%i", i);
    }
    return true;
}

void CArmoryMenu::Reset()
{
    mState = 0;
    mBought = -1;
    for (qelgame::CGUIBaseObject* s : mSel) Show(s, false);
}

void CArmoryMenu::Open()
{
    // While the window fades in or out the level is still paused, so the IsPaused test also covers
    // states 1 and 3.
    if (mState == 2 || !mLevel || !mLevel->mWare || mLevel->IsPaused()) return;
    PlaySound(L"Otkrytie_okna");
    mLevel->Pause();
    mState = 1;
    UpdateItems();
}

void CArmoryMenu::Close()
{
    if (mState == 0) return;
    PlaySound(L"Zakrytie_okna");
    mState = 3;
}

void CArmoryMenu::UpdateItems()
{
    mUnlocked = g_ShopMenu ? g_ShopMenu->mLevels[kShopItem] : 0;
    const int money = mLevel ? mLevel->GetMoney() : 0;
    for (int i = 0; i < kItems; ++i) {
        qelgame::CGUIBaseObject* desc = Child(L"LDesc%i", i + 1);
        qelgame::CGUIBaseObject* active = Child(L"LDesc%iActive", i + 1);
        if (mBought < 0) {
            Show(desc, true);
            Show(active, false);
            // Unlocking goes in order: with a shop level of 2, items 0 and 1 can be sold and item
            // 2 shows its disabled pictures.
            const bool unlocked = i < mUnlocked;
            const bool afford = unlocked && money >= mPrices[i];
            Show(mBack[i], afford);
            Show(mBackNoMoney[i], unlocked && !afford);
            Show(mItemDef[i], unlocked);
            Show(mBackDis[i], !unlocked);
            Show(mItemDis[i], !unlocked);
            if (mBuy[i]) mBuy[i]->SetEnable(afford);
            Show(mDown[i], false);
            Show(mDownBody[i], false);
            Show(mDownMeb[i], false);
        } else {
            // After a purchase neither money nor unlocking matters: the buttons are all disabled
            // and every plate shows its normal picture.
            const bool bought = i == mBought;
            Show(active, bought);
            Show(desc, !bought);
            Show(mBack[i], true);
            Show(mItemDef[i], true);
            Show(mBackNoMoney[i], false);
            Show(mBackDis[i], false);
            Show(mItemDis[i], false);
            Show(mDown[i], bought);
            Show(mDownBody[i], bought);
            Show(mDownMeb[i], bought);
            if (mBuy[i]) mBuy[i]->SetEnable(false);
        }
    }
}

void CArmoryMenu::Update(float dt, qelgame::CMouseCursor* cursor)
{
    if (mState == 0) return;
    if (mFade < 1.0f || mState == 3) {
        if (mState == 1) {
            // Takes about a sixth of a second: at 0.05 s a frame the fade goes 0.3, 0.6, 0.9, then
            // is cut to 1.
            mFade += 6.0f * dt;
            if (mFade > 1.0f) {
                mFade = 1.0f;
                mState = 2;
                // The hint is given once. If another hint is on screen the mark stays unset, so a
                // later opening tries again.
                if (!g_HintDone[kHintArmory] && g_HintMenu && !g_HintMenu->IsShown()) {
                    g_HintDone[kHintArmory] = 1;
                    g_HintMenu->Close(1, 0.0f);
                    if (g_HintMenu->SelectHint(L"hint_protector_01"))
                        g_HintMenu->Show(0, 10, 100, 1, 0, 0, 0.0f, 2.0f, 1, 1, 1);
                }
            }
        } else if (mState == 3) {
            mFade -= 6.0f * dt;
            if (mFade <= 0.0f) {
                if (mLevel) mLevel->Resume();
                mState = 0;
                mFade = 0.0f;
            }
        }
        if (g_ArmoryForm) g_ArmoryForm->SetAlpha(mFade);
    }
    if (g_ArmoryForm) g_ArmoryForm->Update(dt, cursor);
    // The fade-out may just have ended above, and a closed window must not take clicks.
    if (mState == 0) return;

    if (HasEvent(mClose, qelgame::eGUIPressed)) Close();

    int hovered = -1;
    for (int i = 0; i < kItems; ++i)
        if (HasEvent(mBuy[i], qelgame::eGUIOver)) hovered = i;
    // Sounds only when the pointer comes from no button at all; going straight from one button to
    // the next is silent.
    if (hovered >= 0 && mHovered < 0) PlaySound(kHoverSounds[hovered]);
    mHovered = hovered;

    for (int i = 0; i < kItems && mBought < 0 && mLevel; ++i) {
        if (!HasEvent(mBuy[i], qelgame::eGUIPressed)) continue;
        PlaySound(kPressSounds[i]);
        // The buttons were enabled from the money held at the last UpdateItems, so the price is
        // compared again at the click.
        if (mLevel->GetMoney() < mPrices[i]) {
            PlaySound(L"Otricatelnyi_zvuk");
            continue;
        }
        Show(mSel[2 * i], true);
        Show(mSel[2 * i + 1], true);
        // Must be set before UpdateItems, which picks its layout by mBought, and it also ends this
        // loop. Item 2 gives protector level 3.
        mBought = i;
        mLevel->AddMoney(-mPrices[i]);
        mLevel->SetProtectorLevel(i + 1);
        PlaySound(L"Pokupka_chego-libo");
        UpdateItems();
    }
}

void CArmoryMenu::Render()
{
    if (mState != 0 && g_ArmoryForm) g_ArmoryForm->Render();
}
