/*
 * Runs the hub as a set of rooms known by number, with one room object alive at a time and a
 * shared buttons form beside it. GoTo switches the sounds and records the wanted room; Update
 * compares it with the current one and does the swap at its end, passing codes 10 and 13 to 16 on
 * to CLogic. Clicks on the form become transition requests to the room, and the three keys can be
 * dragged from the form onto a lock. The form, key positions and music flags are globals that the
 * manager's constructor resets.
 */
#include "Meta/MetaManager.h"

#include "EngineGlobals.h"
#include "Game.h"
#include "HintMenu.h"
#include "Interface/NewTalker.h"
#include "Logic.h"
#include "Meta/MetaScreen.h"
#include "Meta/Meta_Balcony.h"
#include "Meta/Meta_Cabinet.h"
#include "Meta/Meta_Collections.h"
#include "Meta/Meta_Forks.h"
#include "Meta/Meta_Secretary.h"
#include "Meta/Meta_Movies.h"
#include "Meta/Meta_ShopLab.h"
#include "Meta/Meta_SpecialLevel.h"
#include "Meta/Meta_Trophies.h"
#include "UserProfile.h"
#include "Utils.h"
#include "qelcore/InputSystem.h"
#include "qelgame/GUI.h"
#include "qelgame/GameCore.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/ScriptFunctions.h"
#include "qelgame/SoundSystem.h"

#include <cwchar>

CMetaManager* g_MetaManager = nullptr;
qelgame::CGUIForm* g_MetaButtonsForm = nullptr;
std::array<qelgame::CGUIBaseObject*, 3> g_MetaKeyButtons{};
std::array<qelmath::Vec3<float>, 3> g_KeyHomePositions{};
bool g_KeyHomesStored = false;
bool g_HubMusicOn = false;
bool g_KeyDragActive = false;
std::wstring g_MetaAmbientSound;

namespace {

using V3 = qelmath::Vec3<float>;

const wchar_t* const kButtonsForm = L"Data\\Interface\\MetaButtons.xml";
const wchar_t* const kHubLoop = L"AS_Metagameplay";
const wchar_t* const kRain = L"AS_Dojd";
const wchar_t* const kLab = L"AS_Laboratoriya";

qelgame::CGameSoundSystem* Sound() { return g_SoundSystem; }

// The scene file of a room code, null for codes without a room.
const wchar_t* BackFile(int code)
{
    switch (code) {
    case 0: return L"Data\\Backs\\back_basefork.xml";
    case 1: return L"Data\\Backs\\back_leftfork.xml";
    case 2: return L"Data\\Backs\\back_rightfork.xml";
    case 3: return L"Data\\Backs\\back_collections.xml";
    case 4: return L"Data\\Backs\\back_movies.xml";
    case 5: return L"Data\\Backs\\back_balcony.xml";
    case 6: return L"Data\\Backs\\back_shoplab.xml";
    case 7: return L"Data\\Backs\\back_trophies.xml";
    case 8: return L"Data\\Backs\\back_secretary.xml";
    case 9: return L"Data\\Backs\\back_cabinet.xml";
    case 12: return L"Data\\Backs\\back_speclevel.xml";
    default: return nullptr;
    }
}

// Needs a case for the same codes as BackFile, since CreateMetaRoom gives no room unless both know
// the code.
CMetaScreen* NewRoom(int code)
{
    switch (code) {
    case 0: return new CMeta_BaseFork(g_GameCore);
    case 1: return new CMeta_ForkLeft(g_GameCore);
    case 2: return new CMeta_ForkRight(g_GameCore);
    case 6: return new CMeta_ShopLab(g_GameCore);
    case 8: return new CMeta_Secretary(g_GameCore);
    case 9: return new CMeta_Cabinet(g_GameCore);
    case 3: return new CMeta_Collections(g_GameCore);
    case 4: return new CMeta_Movies(g_GameCore);
    case 5: return new CMeta_Balcony(g_GameCore);
    case 7: return new CMeta_Trophies(g_GameCore);
    case 12: return new CMeta_SpecialLevel(g_GameCore);
    default: return nullptr;
    }
}

qelgame::CGUIBaseObject* ButtonsChild(const wchar_t* name)
{
    return g_MetaButtonsForm ? g_MetaButtonsForm->GetChild(name) : nullptr;
}

void LoadButtonsForm()
{
    if (!g_MetaButtonsForm) g_MetaButtonsForm = LoadForm(kButtonsForm);
}

// The key pointers lead into the form, so they are cleared with it; UpdateKeyButtons skips null
// ones.
void DeleteButtonsForm()
{
    delete g_MetaButtonsForm;
    g_MetaButtonsForm = nullptr;
    g_MetaKeyButtons.fill(nullptr);
}

bool TalkRuns() { return g_NewTalker && g_NewTalker->IsActive(); }

// Goes to the screen in g_MetaScreen, whereas RequestMetaTransition goes to the manager's own
// room. Either way the request is dropped when there is no target.
void OnScreen(int code)
{
    if (g_MetaScreen) g_MetaScreen->RequestTransition(code);
}

void CmdMap(qelgame::CGUIBaseObject*, int)
{
    if (g_HintMenu) g_HintMenu->Close(1, 0.0f);
    RequestMetaTransition(10);
}
void CmdMainMenu(qelgame::CGUIBaseObject*, int) { RequestMetaTransition(13); }
void CmdBaseFork(qelgame::CGUIBaseObject*, int) { OnScreen(0); }
void CmdLeftHall(qelgame::CGUIBaseObject*, int) { OnScreen(1); }
void CmdRightHall(qelgame::CGUIBaseObject*, int) { OnScreen(2); }
void CmdCabinet(qelgame::CGUIBaseObject*, int) { OnScreen(9); }
void CmdTrophies(qelgame::CGUIBaseObject*, int) { OnScreen(7); }
void CmdShopLab(qelgame::CGUIBaseObject*, int) { OnScreen(6); }
void CmdSecretary(qelgame::CGUIBaseObject*, int) { OnScreen(8); }
void CmdBalcony(qelgame::CGUIBaseObject*, int) { OnScreen(5); }
void CmdCollections(qelgame::CGUIBaseObject*, int) { OnScreen(3); }
void CmdMovies(qelgame::CGUIBaseObject*, int) { OnScreen(4); }

} // namespace

void RegisterMetaCommands()
{
    // Once per script: a new game core (a new run) gets them again.
    qelgame::CScriptFunctions* s = g_GameCore ? g_GameCore->GetScript() : nullptr;
    // The first command stands for the whole set, so calling this again on the same script adds
    // nothing twice.
    if (!s || s->HasCommand(L"MetaTransitionTo_Map")) return;
    s->AddCommand(L"MetaTransitionTo_Map", CmdMap);
    s->AddCommand(L"MetaTransitionTo_MainMenu", CmdMainMenu);
    s->AddCommand(L"MetaTransitionTo_BaseFork", CmdBaseFork);
    s->AddCommand(L"MetaTransitionTo_LeftHall", CmdLeftHall);
    s->AddCommand(L"MetaTransitionTo_RightHall", CmdRightHall);
    s->AddCommand(L"MetaTransitionTo_Cabinet", CmdCabinet);
    s->AddCommand(L"MetaTransitionTo_Trophies", CmdTrophies);
    s->AddCommand(L"MetaTransitionTo_ShopLab", CmdShopLab);
    s->AddCommand(L"MetaTransitionTo_Secretary", CmdSecretary);
    s->AddCommand(L"MetaTransitionTo_Balcony", CmdBalcony);
    s->AddCommand(L"MetaTransitionTo_Collections", CmdCollections);
    s->AddCommand(L"MetaTransitionTo_Movies", CmdMovies);
}

// Code 12 has a room object but does not count as a hub room, so entering it stops the hub loop
// and the menu music.
bool IsHubRoom(int code) { return !(code == 10 || (code >= 12 && code <= 16)); }

const wchar_t* MetaAmbientSound(int code)
{
    switch (code) {
    case 4: return L"AS_Kinozal";
    case 5: return L"AS_Glavnoe_menyu";
    case 6: case 14: return kLab;
    case 8: return L"AS_Kabinet_sekretarya";
    default: return nullptr;
    }
}

bool MetaButtonsShown() { return !(g_LogicInstance && g_LogicInstance->mRewardsMode != 0); }

// The caller owns the room. The manager is set before Init so that it is already in place while
// the room loads, and the special level's balance is set up only after Init. A code without a room
// gives null.
CMetaScreen* CreateMetaRoom(int code, CMetaManager* manager)
{
    const wchar_t* back = BackFile(code);
    if (!back) return nullptr;
    CMetaScreen* room = NewRoom(code);
    if (!room) return nullptr;
    room->mManager = manager;
    room->Init(back, code);
    if (auto* game = dynamic_cast<CMeta_SpecialLevel*>(room)) game->InitBalance();
    return room;
}

void RequestMetaTransition(int code)
{
    if (g_MetaManager && g_MetaManager->mRoom) g_MetaManager->mRoom->RequestTransition(code);
}

// Needs the form to be loaded. A key shows only while it is owned and its lock is still closed.
// The first layout after the manager was made records where the keys stand; later ones put them
// back there, which also undoes a drag that was cut short.
void LayoutMetaButtons(bool showBack, bool showMap, bool showLab)
{
    if (!g_MetaButtonsForm) return;
    for (int i = 0; i < 3; ++i) {
        wchar_t name[16];
        std::swprintf(name, 16, L"Key%i", i + 1);
        qelgame::CGUIBaseObject* key = ButtonsChild(name);
        g_MetaKeyButtons[static_cast<std::size_t>(i)] = key;
        if (!key) continue;
        const auto k = static_cast<std::size_t>(i);
        key->SetVisible(g_CurrentProfile.KeyOwned[k] != 0 && g_CurrentProfile.LockOpened[k] == 0);
        if (!g_KeyHomesStored)
            g_KeyHomePositions[k] = key->GetPosition3D();
        else
            key->SetPosition3D(g_KeyHomePositions[k]);
    }
    g_KeyHomesStored = true;
    qelgame::CGUIBaseObject* back = ButtonsChild(L"BBack");
    qelgame::CGUIBaseObject* lab = ButtonsChild(L"BLab");
    qelgame::CGUIBaseObject* map = ButtonsChild(L"BMap");
    if (back) back->SetVisible(showBack);
    if (lab) lab->SetVisible(showLab);
    if (map) map->SetVisible(showMap);
    // Without a lab button the Back1 plate is there for the back button alone.
    if (!lab) showLab = false;
    if (qelgame::CGUIBaseObject* plate = ButtonsChild(L"Back1")) plate->SetVisible(showLab || showBack);
    if (qelgame::CGUIBaseObject* plate = ButtonsChild(L"Back2")) plate->SetVisible(showMap);
}

// --- the manager -------------------------------------------------------------

CMetaManager::CMetaManager()
{
    // The hub's globals belong to the run the manager lives for.
    g_MetaButtonsForm = nullptr;
    g_MetaKeyButtons.fill(nullptr);
    g_KeyHomesStored = false;
    g_HubMusicOn = false;
    g_KeyDragActive = false;
    g_MetaAmbientSound.clear();
    g_MetaManager = this;
}

CMetaManager::~CMetaManager()
{
    Release();
    // The global is cleared only if it still points here, so a manager made later keeps its place.
    if (g_MetaManager == this) g_MetaManager = nullptr;
}

// With no room present the new one is made here at once. With one present only the request is
// recorded and Update makes the swap, so a room that asks to leave during its own Update is not
// deleted while still running. Sounds and button layout change immediately in both cases.
void CMetaManager::GoTo(int code)
{
    qelgame::CGameSoundSystem* snd = Sound();
    // The laboratory and the shop have a side panel of their own.
    if (mCurrentRoom == 14 || mCurrentRoom == 6) {
        delete g_SidePanelScene;
        g_SidePanelScene = LoadModel(L"dhw_wide_side_panel_01.QELM", L"wide_side_panel_01", 11);
    }
    // The flag keeps the loop playing without a restart between hub rooms. Going from 0 to 5 only
    // adds the rain and the room's own ambience; going from 5 to 10 stops all three but leaves the
    // menu music on.
    if (!g_HubMusicOn && IsHubRoom(code)) {
        g_HubMusicOn = true;
        PlayMenuMusic();
        if (snd) snd->PlayLoop(kHubLoop, 0.5f, 1);
    }
    if (!IsHubRoom(code)) {
        g_HubMusicOn = false;
        // The menu music goes on into the campaign map.
        if (code != 10) StopMenuMusic();
        if (snd) snd->Stop(kHubLoop, 0.5f);
    }
    if (snd) snd->Stop(kRain, 0.5f);
    // The old ambience is stopped before the new one is chosen, and the name is kept because it is
    // the only record of what to stop next time.
    if (!g_MetaAmbientSound.empty()) {
        if (snd) snd->Stop(g_MetaAmbientSound.c_str(), 1.0f);
        g_MetaAmbientSound.clear();
    }
    if (mCurrentRoom == 14 && code != 6 && snd) snd->Stop(kLab, 0.5f);
    mRequestedRoom = code;
    if (const wchar_t* ambient = MetaAmbientSound(code)) {
        if (code == 5 && snd) snd->PlayLoop(kRain, 1.0f, 0);
        g_MetaAmbientSound = ambient;
        if (snd) snd->PlayLoop(ambient, 1.0f, 0);
    }
    mNoRoom = false;
    if (!mRoom) {
        // Set together with mRequestedRoom above, so the next Update sees equal codes and does not
        // build the room a second time.
        mCurrentRoom = code;
        EndPressInProgress();
        mRoom = CreateMetaRoom(code, this);
        if (mRoom) {
            mRoom->OnEnter();
            LoadButtonsForm();
        } else {
            DeleteButtonsForm();
        }
        mNoRoom = mRoom == nullptr;
        if (!g_MetaButtonsForm) return;
    } else {
        LoadButtonsForm();
        if (!g_MetaButtonsForm) return;
    }
    // Collections is the one room with a back button, and the shop laboratory does not offer a
    // button to itself.
    if (code == 3)
        LayoutMetaButtons(true, true, false);
    else if (code == 6)
        LayoutMetaButtons(false, true, false);
    else
        LayoutMetaButtons(false, true, true);
}

// The order matters: the room runs first, then the form, whose events are read next, then the
// keys, and the swap comes last, when nothing below still uses the old room.
void CMetaManager::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    if (mRoom) {
        mRoom->Update(seconds, cursor);
        // While a hint is shown the form gets no update, so UpdateKeyButtons updates the keys
        // itself in that case.
        const bool hint = g_HintMenu && g_HintMenu->IsShown();
        if (MetaButtonsShown() && g_MetaButtonsForm && mCurrentRoom != 12 && !hint)
            g_MetaButtonsForm->Update(seconds, cursor);
        if (!TalkRuns() && mRoom) {
            auto clicked = [](const wchar_t* name) {
                qelgame::CGUIBaseObject* b = ButtonsChild(name);
                return b && (b->GetEvent() & qelgame::eGUIClick) != 0;
            };
            // The back button is laid out only in room 3, and it leads to the left hall, code 1.
            if (clicked(L"BBack")) mRoom->RequestTransition(1);
            if (clicked(L"BLab")) mRoom->RequestTransition(6);
            if (clicked(L"BMap")) mRoom->RequestTransition(10);
            if (!TalkRuns()) UpdateKeyButtons(seconds, cursor);
        }
    }
    if (mRequestedRoom != mCurrentRoom) {
        // The old room goes before CLogic is told and before the new one is made, so two rooms
        // never exist side by side. For codes 10 and 13 to 16 CreateMetaRoom then gives null, and
        // mNoRoom becomes true.
        delete mRoom;
        mRoom = nullptr;
        if (g_LogicInstance) {
            switch (mRequestedRoom) {
            case 10: g_LogicInstance->GoToMap(); break;
            case 13: g_LogicInstance->GoToMainMenu(); break;
            case 14: g_LogicInstance->OpenShop(); break;
            case 15: g_LogicInstance->PlayEnding(); break;
            case 16: g_LogicInstance->RequestLevel(); break;
            default: break;
            }
        }
        mCurrentRoom = mRequestedRoom;
        EndPressInProgress(); // the new room takes only presses that begin after it came
        mRoom = CreateMetaRoom(mCurrentRoom, this);
        if (mRoom) mRoom->OnEnter();
        mNoRoom = mRoom == nullptr;
        // Equal codes keep the next Update from swapping again. A request made while the new room
        // was being created or entered is dropped here.
        mRequestedRoom = mCurrentRoom;
    }
}

// Drives one key at a time. mDragKey is -1 when none is held; otherwise mDragPhase is 0 while the
// key follows the cursor, 1 while it flies home and 2 while it vanishes into a lock. No other key
// can be taken until the current one has finished.
void CMetaManager::UpdateKeyButtons(float seconds, qelgame::CMouseCursor* cursor)
{
    g_ClickPending = 1;
    // Taken before the loop, so it turns true on the call after the grab, not on the grab itself.
    g_KeyDragActive = mDragKey >= 0;
    const bool hint = g_HintMenu && g_HintMenu->IsShown();
    for (int i = 0; i < 3; ++i) {
        qelgame::CGUIBaseObject* key = g_MetaKeyButtons[static_cast<std::size_t>(i)];
        if (!key) continue;
        if (hint) key->Update(seconds, cursor);
        if (mDragKey < 0 && (key->GetEvent() & qelgame::eGUIPressed) != 0) {
            if (g_HintMenu) g_HintMenu->Close(1, 0.0f);
            mDragKey = i;
            mDragPhase = 0;
            V3 at = cursor ? cursor->GetPosition3D(1) : V3();
            // Keeping the offset stops the key from jumping to the cursor: a key at x 50 grabbed
            // at x 45 stays 5 to the right. The z part is replaced by 9.
            mDragVector = key->GetPosition3D() - at;
            mDragVector.z = 9.0f;
            return;
        }
    }
    if (mDragKey < 0) return;
    const auto k = static_cast<std::size_t>(mDragKey);
    qelgame::CGUIBaseObject* key = g_MetaKeyButtons[k];
    // The form may have been deleted during the drag, which nulls the pointers, so the drag is
    // given up.
    if (!key) {
        mDragKey = -1;
        return;
    }
    switch (mDragPhase) {
    case 0: {
        const V3 at = cursor ? cursor->GetPosition3D(1) : V3();
        key->SetPosition3D(at + mDragVector);
        if (MetaButton(qelcore::eKeyReleased)) {
            g_ClickPending = 0;
            bool used = false;
            // Only the left hall takes keys. In another room the cast gives null, used stays false
            // and the key flies home.
            if (auto* hall = dynamic_cast<CMeta_ForkLeft*>(mRoom)) used = hall->OnLockClick(at, mDragKey);
            mDragTimer = 1.0f;
            if (used) {
                mDragPhase = 2;
            } else {
                mDragPhase = 1;
                // From here on the vector holds the point where the key was dropped, not the
                // offset from the cursor.
                mDragVector = key->GetPosition3D();
            }
        }
        break;
    }
    case 1:
        mDragTimer -= 3.0f * seconds;
        if (mDragTimer <= 0.0f) {
            mDragPhase = 0;
            mDragTimer = 0.0f;
            // Puts the key exactly on its home, since the last step rarely ends at a timer of
            // precisely 0.
            key->SetPosition3D(g_KeyHomePositions[k]);
            mDragKey = -1;
        } else {
            // A flight of 1/3 s that bulges up by as much as 100.
            const float t = mDragTimer;
            // The timer runs from 1 at the drop point down to 0 at home. At 0.5 the key is midway
            // and raised by 400 * 0.5 * 0.5 = 100; at 0.25 a quarter of the way is left and it is
            // raised by 75.
            V3 p = mDragVector * t + g_KeyHomePositions[k] * (1.0f - t);
            p.z += 400.0f * t * (1.0f - t);
            key->SetPosition3D(p);
        }
        break;
    case 2:
        mDragTimer -= 3.0f * seconds;
        if (mDragTimer <= 0.0f) {
            // Hidden directly, because no new layout runs at this point. Before that, over a third
            // of a second, alpha falls from 1 to 0 while the angle grows from 0 to 6.
            key->SetVisible(false);
            mDragTimer = 0.0f;
            mDragPhase = 0;
            mDragKey = -1;
        } else {
            key->SetAlpha(mDragTimer);
            key->SetAngleAxisY((1.0f - mDragTimer) * 6.0f);
        }
        break;
    default:
        break;
    }
}

// Draws the room only; the buttons form is not drawn from here.
void CMetaManager::Render()
{
    if (mRoom) mRoom->Render();
}

void CMetaManager::ReInit()
{
    if (mRoom) mRoom->ReInit();
    // The form belongs to the hub and not to a room, so the room's ReInit above does not stand in
    // for this one.
    if (g_MetaButtonsForm) g_MetaButtonsForm->ReInit();
}

// The room goes first, so the form still exists while the room's destructor runs. Both pointers
// end up null, so the destructor can call this again after an earlier Release.
void CMetaManager::Release()
{
    delete mRoom;
    mRoom = nullptr;
    DeleteButtonsForm();
}
