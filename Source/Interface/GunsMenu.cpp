/*
 * Runs the chest screen where the player picks the current click weapon. The owned count and the
 * chosen slot are static, so they outlast the menu object; Load takes them from the profile, and
 * AddWeapon and a click on a weapon write them back through SaveWeapon. Open and Close start the
 * fades, and Update carries them out and, once the chest is open, handles hints, picking and the
 * OK button. The weapons must stand in g_Weapons before Load for the saved choice to become the
 * current weapon.
 */
#include "Interface/GunsMenu.h"

#include "EngineGlobals.h"
#include "Game.h"
#include "HintMenu.h"
#include "Interface/InterfaceBack.h"
#include "Meta/MetaScreen.h"
#include "UserProfile.h"
#include "Utils.h"
#include "Weapon/Weapon.h"
#include "qelcore/InputSystem.h"
#include "qelcore/QelString.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/SoundSystem.h"

#include <algorithm>

CGunsMenu* g_GunsMenu = nullptr;
int CGunsMenu::s_LiveCount = 0;
int CGunsMenu::s_LiveSlot = 0;
int CGunsMenu::s_HintUp = 0;

namespace {

constexpr int kHintChestInside = 45;

const wchar_t* const kSlotNames[CGunsMenu::kSlotCount] = {L"posoh_violet", L"molot",  L"bulava",
                                                          L"posoh_zmeya",  L"dubina", L"topor"};
// No slot has type 4, so slot and type agree only up to slot 3: slot 4 is type 5 and slot 5 is
// type 6. Go through SlotWeaponType instead of using a slot as a type.
const int kSlotTypes[CGunsMenu::kSlotCount] = {0, 1, 2, 3, 5, 6};

void PlaySound(const wchar_t* name)
{
    if (g_SoundSystem) g_SoundSystem->Play(name, 0.0f, 1);
}

bool HintUp() { return g_HintMenu && g_HintMenu->IsShown(); }

// When the slot's type has no weapon object, the current weapon stays as it was.
void SelectWeapon(int slot)
{
    const int type = CGunsMenu::SlotWeaponType(slot);
    if (type >= 0 && type < kWeaponTypeCount && g_Weapons[type]) g_CurrentWeapon = g_Weapons[type];
}

} // namespace

void CGunsMenu::InitWeaponNames() {} // the tables are constant

const wchar_t* CGunsMenu::SlotName(int slot) { return slot >= 0 && slot < kSlotCount ? kSlotNames[slot] : L""; }

int CGunsMenu::SlotWeaponType(int slot) { return slot >= 0 && slot < kSlotCount ? kSlotTypes[slot] : 0; }

void CGunsMenu::ApplySavedWeapon()
{
    // A profile from elsewhere may hold anything: keep both inside the chest.
    s_LiveCount = std::clamp<int>(g_CurrentProfile.SavedWeaponCount, 0, kMaxExtra);
    // Clamped against the count just limited, so the chosen slot is an owned one: a saved count of
    // 2 with index 4 gives slot 2.
    s_LiveSlot = std::clamp<int>(g_CurrentProfile.SavedWeaponIndex, 0, s_LiveCount);
    SelectWeapon(s_LiveSlot);
}

void CGunsMenu::SaveWeapon()
{
    g_CurrentProfile.SavedWeaponCount = s_LiveCount;
    g_CurrentProfile.SavedWeaponIndex = s_LiveSlot;
}

CGunsMenu::CGunsMenu()
{
    mMemControl.Register(&mScene);
    mMemControl.Register(&mForm);
    g_GunsMenu = this;
}

CGunsMenu::~CGunsMenu()
{
    mMemControl.Release();
    // A newer menu may have taken the global over, and it must not lose it here.
    if (g_GunsMenu == this) g_GunsMenu = nullptr;
}

bool CGunsMenu::Load()
{
    delete mScene;
    mScene = new CInterfaceBack(g_GameCore);
    if (!mScene->LoadBack(L"Data\\Backs\\back_sundyk.xml")) {
        delete mScene;
        mScene = nullptr;
    }
    // The pick shapes belong to the scene, so they are fetched again with each new one and are
    // null without it.
    for (int i = 0; i < kSlotCount; ++i)
        mPicks[i] = mScene ? mScene->GetTriangleObject(std::wstring(kSlotNames[i]) + L"_T") : nullptr;
    delete mForm;
    mForm = LoadForm(L"Data\\Interface\\GunsMenu.xml");
    mOk = mForm ? mForm->GetChild(L"BOK") : nullptr;
    ApplySavedWeapon();
    RefreshChest();
    return true;
}

void CGunsMenu::Open()
{
    if (mState != 0) return;
    PlaySound(L"Otkrytie_okna");
    mHovered = -1;
    mMemControl.Load(3);
    mState = 1;
    RefreshChest();
    // The fade is 0 whenever the state is 0, so this zero step makes form and scene fully
    // transparent before the first draw.
    Update(0.0f, nullptr);
}

void CGunsMenu::Close()
{
    if (mState == 0) return;
    PlaySound(L"Otkrytie_okna");
    mState = 3;
    if (HintUp()) g_HintMenu->Close(0, 0.0f);
}

void CGunsMenu::RefreshChest()
{
    if (!mScene) return;
    for (int i = 0; i < kSlotCount; ++i) {
        mScene->SetObjectVisible(kSlotNames[i], i <= s_LiveCount ? 1 : 0);
        mScene->SetObjectVisible(std::wstring(kSlotNames[i]) + L"_effect", i == s_LiveSlot ? 1 : 0);
    }
}

// The new weapon becomes owned but not chosen; the current weapon changes only by a click or from
// the profile.
int CGunsMenu::AddWeapon()
{
    if (s_LiveCount >= kMaxExtra) return s_LiveCount;
    ++s_LiveCount;
    SaveWeapon();
    // A closed chest can wait, since Open refreshes it.
    if (mState != 0) RefreshChest();
    return -1;
}

void CGunsMenu::Update(float dt, qelgame::CMouseCursor* cursor)
{
    if (mState == 0) return;
    if (g_HintMenu) g_HintMenu->Update(dt, cursor);
    if (mState == 1 || mState == 3) {
        if (mState == 1) {
            mFade += 3.0f * dt;
            if (mFade >= 1.0f) {
                mFade = 1.0f;
                mState = 2;
            }
        } else {
            mFade -= 3.0f * dt;
            if (mFade <= 0.0f) {
                mFade = 0.0f;
                mState = 0;
                mMemControl.UnLoad(3);
            }
        }
        if (mForm) mForm->SetAlpha(mFade);
        if (mScene) mScene->SetAlpha(mFade);
        return;
    }

    // The saved count leaves out the first weapon, so this hint waits until the player has
    // something to choose from.
    if (!g_HintDone[kHintChestInside] && !HintUp() && g_CurrentProfile.SavedWeaponCount >= 1) {
        g_HintDone[kHintChestInside] = 1;
        if (g_HintMenu && g_HintMenu->SelectHint(L"t_hint_chest_02"))
            g_HintMenu->Show(0, 10, 50, 1, 0, 0, 0.0f, 2.0f, 1, 1, 1);
        s_HintUp = 1;
    }
    if (s_HintUp) {
        // Read back from the hint menu: if the hint could not be shown or has gone, the chest
        // takes input in this same step. While it is up, weapons and OK button are both held.
        s_HintUp = HintUp() ? 1 : 0;
        if (s_HintUp) return;
    }

    const qelmath::Vec3<float> p = cursor ? cursor->GetPosition3D(1) : qelmath::Vec3<float>{};
    int hit = -1;
    // Only owned slots are tested, and where shapes overlap the lowest slot wins.
    for (int i = 0; cursor && i <= s_LiveCount && i < kSlotCount; ++i)
        if (mPicks[i] && mPicks[i]->PickOrthoPointY(p)) {
            hit = i;
            break;
        }
    if (hit >= 0) {
        if (g_InputSystem && g_InputSystem->IsButton(0, qelcore::eKeyPressed)) {
            SelectWeapon(hit);
            s_LiveSlot = hit;
            PlaySound(L"AS_Smena_orujiya_v_orujeinoi");
            SaveWeapon();
            RefreshChest();
        }
        // Only a change of weapon brings up a new hint; otherwise it would restart on each frame
        // under a resting cursor.
        if (hit != mHovered) {
            if (HintUp()) g_HintMenu->Close(0, 0.0f);
            if (g_HintMenu && g_HintMenu->SelectHint(qelcore::FormatW(L"hint_gun_%i", hit + 1).c_str()))
                g_HintMenu->Show(mPicks[hit]->GetPosition3D(), 1, 0, 1, 0.0f, 0.0f, 0, 0, 0);
        }
        mHovered = hit;
    } else {
        if (HintUp()) g_HintMenu->Close(0, 0.0f);
        mHovered = -1;
    }

    if (mScene) mScene->Update(dt, cursor);
    if (mForm) mForm->Update(dt, cursor);
    if (mOk && (mOk->GetEvent() & qelgame::eGUIClick)) Close();
}

void CGunsMenu::Render()
{
    if (mState == 0) return;
    if (mScene) mScene->Render();
    if (mForm) mForm->Render();
    if (g_HintMenu) g_HintMenu->Render();
}
