/*
 * Runs the profile list window and the commands that choose, create or delete a player. OpenWindow
 * refills the list from g_ProfileStore; a command that leaves the window sets g_PendingScreen and
 * starts the closing, whose last step in AnimateWindow passes the screen to g_NextScreen. CmdOk
 * and CmdCancel both choose a player through MakeCurrent, which hands over the previous one before
 * g_CurrentProfile is replaced. Update serves one thing per frame: the notice, else the animation,
 * else the form.
 */
#include "Interface/UserMenu.h"

#include "Game.h"
#include "IniFile.h"
#include "Interface/InfoMenu.h"
#include "Interface/MainMenu.h"
#include "Interface/UserDeleteMenu.h"
#include "Interface/WindowCommon.h"
#include "ProfileStore.h"

#include <vector>

using namespace WindowCommon;

namespace {

const WindowAnim::SWindowPlaces& Places() { return WindowAnim::GetWindowPlaces(WindowAnim::eKindProfile); }

void RefreshGreeting()
{
    if (g_MainMenu) g_MainMenu->RefreshPlayerName();
}

void WritePlayerName(const std::wstring& name) { CIniFile().WriteString(L"Game", L"PlayerName", name); }

// Makes the named profile current; false (nothing changed) when the store has none.
bool MakeCurrent(const std::wstring& name)
{
    if (!g_ProfileStore) return false;
    SUserProfile found;
    // Looked up before anything is touched, so an unknown name leaves the current player and the
    // ini file alone.
    if (g_ProfileStore->FindProfile(name, found) < 0) return false;
    HandOverCurrentPlayer();
    // Saved just now: the chosen player's record is read again, so that
    // choosing the current player keeps what he has.
    g_ProfileStore->FindProfile(name, found);
    g_CurrentProfile = found;
    WritePlayerName(g_CurrentProfile.Name);
    return true;
}

} // namespace

CUserMenu::CUserMenu(qelgame::CGameCore* core, qelgame::CGUIBaseObject* parent) : qelgame::CGUIForm(core, parent)
{
    AddCommand(core, L"UserBCOk", &CmdOk);
    AddCommand(core, L"UserBCCancel", &CmdCancel);
    AddCommand(core, L"UserBCCreate", &CmdCreate);
    AddCommand(core, L"UserBCDelete", &CmdDelete);
    AddCommand(core, L"UserLBDelete", &CmdRowDelete);
}

CUserMenu::~CUserMenu() { Release(0); }

long CUserMenu::LoadProperty(TiXmlElement* element)
{
    long r = qelgame::CGUIForm::LoadProperty(element);
    if (r < 0) return r;
    // Null when the child is missing or is no list; FillList and the commands that need rows then
    // return early.
    mList = dynamic_cast<qelgame::CGUIList*>(GetChild(L"ListName"));
    KorectOpornPoint2D(WindowAnim::WindowAnchor(), 1, 1);
    mAnimState = WindowAnim::eAnimIdle;
    return r;
}

void CUserMenu::AnimateWindow(float seconds)
{
    if (AnimateForm(*this, mAnimState, mAnimPhase, seconds, Places())) g_NextScreen = g_PendingScreen;
}

void CUserMenu::OpenWindow()
{
    ClearState();
    FillList();
    SetPosition2D(Places().openPosition, 1);
    WindowAnim::BeginWindowAnim(mAnimState, mAnimPhase, WindowAnim::eAnimOpening);
    PlayWindowSound(*this, L"Otkrytie_okna");
}

void CUserMenu::FillList()
{
    if (!mList) return;
    std::vector<std::wstring> names;
    if (g_ProfileStore) g_ProfileStore->GetNames(names);
    mList->Clear();
    // Stays -1, no selection, when the current name is empty or not in the store. With the names
    // Ann and Bob and the current player bob, it becomes the row AddRow gave for Bob.
    int current = -1;
    for (const std::wstring& name : names) {
        int row = mList->AddRow(name.c_str());
        if (current < 0 && !g_CurrentProfile.Name.empty() && SameName(name, g_CurrentProfile.Name)) current = row;
    }
    mList->SetSelect(current);
}

void CUserMenu::CloseWindow()
{
    ClearState();
    WindowAnim::BeginWindowAnim(mAnimState, mAnimPhase, WindowAnim::eAnimClosing);
    // The list leaves with the opening sound.
    PlayWindowSound(*this, L"Otkrytie_okna");
}

long CUserMenu::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    // While the notice is up it gets the whole frame, so the list beneath takes neither clicks nor
    // Escape, and a key that closes the notice cannot also cancel the list.
    if (mNoticeShown && g_InfoMenu) {
        g_InfoMenu->Update(seconds, cursor);
        mNoticeShown = g_InfoMenu->IsShown() ? 1 : 0;
        return 0;
    }
    mNoticeShown = 0;
    if (mAnimState != WindowAnim::eAnimIdle) {
        AnimateWindow(seconds);
        return 0;
    }
    long r = qelgame::CGUIForm::Update(seconds, cursor);
    // Both are read again: a command run inside the form's Update may have begun the closing or
    // raised the notice in this frame.
    if (mAnimState == WindowAnim::eAnimIdle && !mNoticeShown && EscapePressed(*this))
        RunFormCommand(*this, L"UserBCCancel");
    return r;
}

long CUserMenu::Render()
{
    RenderDimmer();
    qelgame::CGUIForm::Render();
    if (mNoticeShown && g_InfoMenu) g_InfoMenu->Render();
    return 0;
}

// ---------------------------------------------------------------------------
// Commands

void CUserMenu::CmdOk(qelgame::CGUIBaseObject* sender, int)
{
    CUserMenu* menu = FormOf(sender, g_UserMenu);
    if (!menu || !menu->mList) return;
    qelgame::CGUIList* list = menu->mList;
    // With no rows there is no player to choose, so the name entry comes next and the current name
    // is emptied in memory; the ini file is not written here.
    if (list->GetRowCount() == 0) {
        g_PendingScreen = eScreenNameFromChange;
        g_CurrentProfile.Name.clear();
    } else {
        if (list->GetSelect() < 0) list->SetSelect(0);
        if (!MakeCurrent(list->GetText())) return;
        g_PendingScreen = eScreenMainMenu;
    }
    menu->CloseWindow();
    RefreshGreeting();
}

void CUserMenu::CmdCancel(qelgame::CGUIBaseObject* sender, int)
{
    CUserMenu* menu = FormOf(sender, g_UserMenu);
    if (!menu || !menu->mList) return;
    qelgame::CGUIList* list = menu->mList;
    // Cancel must not go back with a current player who is no longer listed: if the rows are Ann
    // and Bob and the current name is Carl, Ann becomes current. With an empty list the current
    // profile is left as it is.
    if (list->GetRowCount() > 0) {
        bool keep = false;
        for (int row = 0; row < list->GetRowCount() && !keep; ++row)
            keep = !g_CurrentProfile.Name.empty() && SameName(list->GetRowText(row), g_CurrentProfile.Name);
        if (!keep) {
            list->SetSelect(0);
            if (!MakeCurrent(list->GetRowText(0))) return;
        }
    }
    g_PendingScreen = eScreenMainMenu;
    menu->CloseWindow();
    RefreshGreeting();
}

void CUserMenu::CmdCreate(qelgame::CGUIBaseObject* sender, int)
{
    CUserMenu* menu = FormOf(sender, g_UserMenu);
    if (!menu) return;
    int count = g_ProfileStore ? g_ProfileStore->GetCount() : 0;
    // With 8 players a ninth can be made; at 9 the window stays open and the notice appears.
    if (count < kMaxProfiles) {
        g_PendingScreen = eScreenNewProfileName;
        menu->CloseWindow();
        return;
    }
    if (!g_InfoMenu) return;
    menu->mNoticeShown = 1;
    std::wstring caption = Text(*menu, L"k_user", L"t_info_title");
    std::wstring text = Text(*menu, L"k_user", L"t_info");
    g_InfoMenu->OpenWindow(caption.c_str(), text.c_str());
}

void CUserMenu::CmdDelete(qelgame::CGUIBaseObject* sender, int)
{
    CUserMenu* menu = FormOf(sender, g_UserMenu);
    if (!menu || !menu->mList) return;
    int row = menu->mList->GetSelect();
    if (row >= 0) CmdRowDelete(menu->mList, row);
}

void CUserMenu::CmdRowDelete(qelgame::CGUIBaseObject* sender, int row)
{
    CUserMenu* menu = FormOf(sender, g_UserMenu);
    if (!menu || !menu->mList || row == -1) return;
    qelgame::CGUIBaseObject* label = g_UserDeleteMenu ? g_UserDeleteMenu->GetChild(L"Name") : nullptr;
    if (!label) return;
    // Filled before the closing starts, so the confirmation has the name when its screen comes.
    label->SetText(menu->mList->GetText());
    g_PendingScreen = eScreenConfirmDelete;
    menu->CloseWindow();
}
