/*
 * Opens, fades and closes the small windows shown over a paused level. A Show method does nothing
 * unless the window is closed; it calls Begin, which pauses the level and loads the registered
 * resources, fills models and labels, and ends with Opened, which starts the fade. From there the
 * frame step drives mState through 1, 2 and 3 back to 0, and the last step deletes the models,
 * resumes the level and unloads. Load comes before the first Show: without a form there is no
 * close button, so the frame step would never start the closing.
 */
#include "Interface/FieldMenu.h"

#include "EngineGlobals.h"
#include "Game.h"
#include "HintMenu.h"
#include "Interface/GunsMenu.h"
#include "Left/CollectionsCommon.h"
#include "Levels/BaseLevel.h"
#include "Logic.h"
#include "Meta/MetaScreen.h"
#include "Utils.h"
#include "qelcore/QelString.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"
#include "qelgame/SoundSystem.h"
#include "qelgame/TextManager.h"

namespace {

// Index of the g_HintDone flag that keeps the keys hint from being shown twice.
constexpr int kHintKeys = 38;
// The group whose name titles each collection group.
const int kTitleGroups[kCollectionCount] = {0, 1, 2, 3, 8, 6, 9, 4, 5, 7};

void PlaySound(const wchar_t* name)
{
    if (g_SoundSystem) g_SoundSystem->Play(name, 0.0f, 1);
}

std::wstring Text(const wchar_t* section, const std::wstring& key)
{
    return g_TextManager ? std::wstring(g_TextManager->GetText(section, key.c_str())) : std::wstring();
}

// A missing form or child is passed over silently, so a layout may leave out a label.
void SetLabel(qelgame::CGUIForm* form, const wchar_t* name, const std::wstring& text)
{
    if (qelgame::CGUIBaseObject* o = form ? form->GetChild(name) : nullptr) o->SetText(text.c_str());
}

} // namespace

const wchar_t* GetCollectionGroupName(int group)
{
    return group >= 0 && group < kCollectionCount ? g_CollectionNames[group].c_str() : L"";
}

// --- common ----------------------------------------------------------------------

CFieldWindow::CFieldWindow()
{
    // The addresses of the pointers are registered while the pointers are still null, so whatever
    // they hold later is reached through them.
    mMemControl.Register(&mForm);
    for (auto& m : mModels) mMemControl.Register(&m);
}

CFieldWindow::~CFieldWindow() { mMemControl.Release(); }

bool CFieldWindow::LoadForm(const wchar_t* file, const wchar_t* closeButton)
{
    delete mForm;
    mForm = ::LoadForm(file);
    // The button belongs to the form and dies with it, so it is looked up again together with the
    // new form.
    mClose = mForm ? mForm->GetChild(closeButton) : nullptr;
    return true;
}

void CFieldWindow::DeleteModels()
{
    for (qelgame::CStaticObject3D*& m : mModels) {
        delete m;
        m = nullptr;
    }
}

void CFieldWindow::Begin(CBaseLevel* level, int value)
{
    PlaySound(L"Otkrytie_okna");
    mValue = value;
    mLevel = level;
    // Resume follows only when the fade-out ends in UpdateFieldWindow, so a window deleted before
    // that leaves the level paused.
    if (mLevel) mLevel->Pause();
    mMemControl.Load(3);
}

void CFieldWindow::Opened()
{
    mState = 1;
    mAlpha = 0.0f;
    // A step of zero seconds pushes alpha 0 into the form and the new models, so none of them is
    // drawn at full alpha before the first real step.
    UpdateFieldWindow(this, 0.0f, nullptr);
}

void CFieldWindow::SetAllAlpha(float alpha)
{
    if (mForm) mForm->SetAlpha(alpha);
    for (qelgame::CStaticObject3D* m : mModels)
        if (m) m->SetAlpha(alpha);
}

void CFieldWindow::RenderModels()
{
    for (qelgame::CStaticObject3D* m : mModels)
        if (m) m->Render();
}

// Works while the window is still opening too: the alpha is kept, so a window closed at 0.6 fades
// out from 0.6 and is gone after 0.2 seconds.
void CFieldWindow::CloseFieldWindow()
{
    if (mState == 0) return;
    mState = 3;
    PlaySound(L"Zakrytie_okna");
}

void UpdateFieldWindow(CFieldWindow* w, float dt, qelgame::CMouseCursor* cursor)
{
    if (!w || w->mState == 0) return;
    if (w->mState == 1) {
        // A full fade lasts a third of a second. With dt 0.2 the alpha goes 0.6, then 1.2, which
        // is cut to 1 and makes the window open. The form is not updated during either fade, so
        // its button reacts only in state 2.
        w->mAlpha += 3.0f * dt;
        if (w->mAlpha >= 1.0f) {
            w->mAlpha = 1.0f;
            w->mState = 2;
        }
        w->SetAllAlpha(w->mAlpha);
    } else if (w->mState == 3) {
        w->mAlpha -= 3.0f * dt;
        if (w->mAlpha > 0.0f) {
            w->SetAllAlpha(w->mAlpha);
        } else {
            // The models are deleted and cleared before UnLoad runs, so the registry finds none
            // left to unload.
            w->DeleteModels();
            if (w->mLevel) w->mLevel->Resume();
            w->mAlpha = 0.0f;
            w->mState = 0;
            // The form outlives the closing, and SetAllAlpha is not called on this branch, so the
            // last alpha is set here.
            if (w->mForm) w->mForm->SetAlpha(0.0f);
            w->mMemControl.UnLoad(3);
        }
    } else if (w->mState == 2) {
        if (w->mForm) w->mForm->Update(dt, cursor);
        if (w->mClose && (w->mClose->GetEvent() & qelgame::eGUIClick)) w->CloseFieldWindow();
    }
}

void UpdateFieldWindowFade(CFieldWindow* window, float dt, qelgame::CMouseCursor* cursor)
{
    UpdateFieldWindow(window, dt, cursor);
}

void RenderFieldModelWindow(CFieldWindow* w)
{
    if (!w || w->mState == 0) return;
    if (g_Dimmer) {
        // The dimmer is shared with other screens, so its alpha is set at each draw.
        g_Dimmer->SetAlpha(w->mAlpha);
        g_Dimmer->Render();
    }
    if (w->mForm) w->mForm->Render();
    if (w->mModels[0]) w->mModels[0]->Render();
}

// --- collection item ---------------------------------------------------------------

bool CCollectionsFieldMenu::Load() { return LoadForm(L"Data\\Interface\\CollectionsIconsWindow.xml", L"BOK"); }

void CCollectionsFieldMenu::Show(CBaseLevel* level, int group, int item)
{
    // A group or item that is none of the collections' would name no model and no text.
    if (mState != 0 || group < 0 || group >= kCollectionCount || item < 0 || item >= kCollectionItemCount) return;
    Begin(level, -1);
    PlaySound(L"I_Trophy");
    mGroup = group;
    mItem = item;
    const wchar_t* name = GetCollectionGroupName(group);
    delete mModels[0];
    // Items count from 0, model and text names from 1: item 0 asks for the model ending in _L_1
    // and the text ending in _1.
    mModels[0] = LoadModel(L"dhw_kol_l.QELM", qelcore::FormatW(L"kol_%ls_L_%i", name, item + 1).c_str(), 11);
    if (mModels[0]) mModels[0]->SetPosition3D(0.0f, 100.0f, -60.0f);
    // Only the group title goes through kTitleGroups. Group 4 is titled with the name of group 8,
    // while its model and item text keep the name of group 4.
    SetLabel(mForm, L"LGroup",
             Text(L"k_collections", qelcore::FormatW(L"t_group_%ls", GetCollectionGroupName(kTitleGroups[group]))));
    SetLabel(mForm, L"LName", Text(L"k_collections", qelcore::FormatW(L"t_%ls_%i", name, item + 1)));
    const std::wstring title = Text(L"k_buka", L"k_buka_the_smartest");
    // Without a text the form keeps the title it was loaded with.
    if (!title.empty()) SetLabel(mForm, L"LTitle", title);
    Opened();
}

// --- collection stars -----------------------------------------------------------------

bool CCollectionsStarsMenu::Load() { return LoadForm(L"Data\\Interface\\CollectionsStarsWindow.xml", L"BOK"); }

void CCollectionsStarsMenu::Show(CBaseLevel* level, int group, int)
{
    if (mState != 0 || group < 0 || group >= kCollectionCount) return;
    Begin(level, -1);
    mGroup = group;
    const wchar_t* name = GetCollectionGroupName(group);
    for (int c = 0; c < kModels; ++c) {
        delete mModels[c];
        mModels[c] = LoadModel(L"dhw_kol_m.QELM", qelcore::FormatW(L"kol_%ls_M_%i", name, c + 1).c_str(), 11);
        if (mModels[c])
            mModels[c]->SetPosition3D(
                GetPosFromT(L"Collection_bonus_window.QELT", qelcore::FormatW(L"predmet%i_T", c + 1).c_str()));
    }
    const int reward = Reward(group);
    // Paid on opening, not on closing. The state test above keeps a second call on an open window
    // from paying again.
    if (g_LogicInstance) g_LogicInstance->AddStars(reward);
    SetLabel(mForm, L"LStars", qelcore::FormatW(L"%i", reward));
    Opened();
}

void CCollectionsStarsMenu::Render()
{
    if (mState == 0) return;
    if (g_Dimmer) {
        g_Dimmer->SetAlpha(mAlpha);
        g_Dimmer->Render();
    }
    if (mForm) mForm->Render();
    RenderModels();
}

// --- weapon ---------------------------------------------------------------------------

bool CGunsFieldMenu::Load() { return LoadForm(L"Data\\Interface\\GunsIconsWindow.xml", L"BOK"); }

void CGunsFieldMenu::Show(CBaseLevel* level)
{
    if (mState != 0 || !g_GunsMenu) return;
    // The count of extra weapons is also the slot of the newest one, because slot 0 is owned from
    // the start: after the first AddWeapon the count is 1 and slot 1 is shown. AddWeapon therefore
    // has to run before this.
    Begin(level, CGunsMenu::s_LiveCount);
    const std::wstring slot = CGunsMenu::SlotName(mValue);
    delete mModels[0];
    mModels[0] = LoadModel(L"Collection_pushki_window.QELM", slot.c_str(), 11);
    SetLabel(mForm, L"LDesc", Text(L"k_guns_menu", L"t_" + slot));
    SetLabel(mForm, L"LName", Text(L"k_guns_menu", L"t_name_" + slot));
    Opened();
}

// --- keys ------------------------------------------------------------------------------

bool CFieldKeysMenu::Load() { return LoadForm(L"Data\\Interface\\FieldKeysWindow.xml", L"BOk"); }

void CFieldKeysMenu::Show(CBaseLevel* level, int key)
{
    if (mState != 0 || !mForm || key < 0 || key > 2) return;
    Begin(level, key);
    mKey = key;
    // The form holds all three key pictures, named from 1. Key 1 shows Key2 and hides the other
    // two.
    for (int k = 1; k <= 3; ++k)
        if (qelgame::CGUIBaseObject* o = mForm->GetChild(qelcore::FormatW(L"Key%i", k).c_str()))
            o->SetVisible(k == key + 1);
    SetLabel(mForm, L"L_Item", Text(L"k_keys_menu", qelcore::FormatW(L"t_key_%i", key + 1)));
    Opened();
}

void CFieldKeysMenu::Render()
{
    if (mState == 0) return;
    if (mForm) mForm->Render();
    RenderModels();
}

CFieldKeysMenu::~CFieldKeysMenu()
{
    // If another hint is up, the flag stays unset, so the keys hint is still due when the next
    // keys window is deleted.
    if (!g_HintMenu || g_HintMenu->IsShown() || g_HintDone[kHintKeys]) return;
    g_HintDone[kHintKeys] = 1;
    g_HintMenu->Close(1, 0.0f);
    if (g_HintMenu->SelectHint(L"hint_key_05")) g_HintMenu->Show(0, 10, 30, 1, 1, 0, 0.0f, 2.0f, 1, 1, 1);
}
