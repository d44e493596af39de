// The profile list, the name entry and the delete confirmation, driven through
// their commands on the shipped forms.
#include "Interface/InfoMenu.h"
#include "Interface/UserDeleteMenu.h"
#include "Interface/UserDestroyMenu.h"
#include "Interface/UserExistMenu.h"
#include "Interface/UserMenu.h"
#include "Interface/UserNameMenu.h"
#include "Interface/WindowsFixture.h"
#include "qelcore/QelString.h"
#include "qelgame/SoundSystem.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Sends the profile windows named commands, keys and typed text, then checks which screen they ask
// for and what reached the store, the user folder and the ini file. A command that closes its
// window sets g_PendingScreen and turns mAnimState to -1 at once; g_NextScreen follows when Settle
// has run the closing to its end. The current player lives in the global g_CurrentProfile, so
// tests set its name before a window opens or is confirmed. Two fixtures split the work: one holds
// the list with its helper windows, the other the name entry.
class WindowsProfiles : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        list = LoadWindow<CUserMenu>(L"Data\\Interface\\UserMenu.xml");
        // The list's commands reach into these two windows: delete fills the confirmation's name
        // label, and create with nine players brings up the info window as a notice.
        deleteMenu = LoadWindow<CUserDeleteMenu>(L"Data\\Interface\\UserDeleteMenu.xml");
        info = LoadWindow<CInfoMenu>(L"Data\\Interface\\InfoMenu.xml");
        // The globals borrow the windows; the fixture's unique_ptrs own them.
        g_UserMenu = list.get();
        g_UserDeleteMenu = deleteMenu.get();
        g_InfoMenu = info.get();
    }

    // Opens the list on screen 5 and lets it finish opening.
    void OpenList()
    {
        // Both start on the list's screen, so another value in g_NextScreen later shows that a
        // closing window handed it on.
        g_CurrentScreen = g_NextScreen = eScreenProfiles;
        list->OpenWindow();
        Settle(*list);
        // 0 means open and at rest; -1 means closing.
        ASSERT_EQ(list->mAnimState, 0);
    }

    std::unique_ptr<CUserMenu> list;
    std::unique_ptr<CUserDeleteMenu> deleteMenu;
    std::unique_ptr<CInfoMenu> info;
};

// One row of ListCommands: the players, name and selection beforehand, the command, and the state
// expected right after it.
struct SListCase {
    const char* what;
    int players;
    const wchar_t* current; // the current player's name before the list opens
    int select;             // row selected before the command (-2: as the list opened)
    const wchar_t* command;
    int pending;            // -1: no screen asked for
    // A row that does not close expects the notice to be up instead.
    bool closes;
    const wchar_t* currentAfter;
    const wchar_t* iniPlayer; // "PlayerName" afterwards ("<none>": not written)
};

// Nine players are the limit: with eight, create asks for the entry screen; with nine the list
// stays open. Cancel looks the current name up without regard to case: "pLAYER 2" is found, so
// name and ini stay untouched although row 0 is selected, while "Gone" is not found and row 0
// becomes the player.
const SListCase kListCases[] = {
    {"ok, no players: name entry", 0, L"", -2, L"UserBCOk", 28, true, L"", L"<none>"},
    {"cancel, no players: main menu", 0, L"", -2, L"UserBCCancel", 0, true, L"", L"<none>"},
    {"create, no players", 0, L"", -2, L"UserBCCreate", 6, true, L"", L"<none>"},
    {"create with 8 players", 8, L"Player 2", -2, L"UserBCCreate", 6, true, L"Player 2", L"<none>"},
    {"create with 9 players: the notice", 9, L"Player 2", -2, L"UserBCCreate", -1, false, L"Player 2", L"<none>"},
    {"ok without a selection takes row 0", 3, L"", -2, L"UserBCOk", 0, true, L"Player 1", L"Player 1"},
    {"ok takes the selected row", 3, L"Player 1", 2, L"UserBCOk", 0, true, L"Player 3", L"Player 3"},
    {"cancel keeps the player of any case", 3, L"pLAYER 2", 0, L"UserBCCancel", 0, true, L"pLAYER 2", L"<none>"},
    {"cancel without the player takes row 0", 3, L"Gone", -2, L"UserBCCancel", 0, true, L"Player 1", L"Player 1"},
};

TEST_F(WindowsProfiles, ListCommands)
{
    for (const SListCase& c : kListCases) {
        SCOPED_TRACE(c.what);
        // All rows share one fixture, so the previous row's players go first. Counting down keeps
        // a deletion from shifting the indices still to be visited.
        for (int i = store->GetCount() - 1; i >= 0; --i) {
            SUserProfile p;
            store->GetProfile(i, p);
            store->DeleteProfile(p.Name);
        }
        fs::remove(user.Path() / "game.ini");
        AddPlayers(c.players);
        g_CurrentProfile.Name = c.current;
        // A row that expects -1 can then prove that no screen was asked for.
        g_PendingScreen = -1;
        OpenList();
        ASSERT_EQ(list->GetList()->GetRowCount(), c.players);
        // -2 leaves the selection alone; -1 could not serve, as it is what the list reports when
        // no row is selected.
        if (c.select != -2) list->GetList()->SetSelect(c.select);

        Command(*list, c.command);
        EXPECT_EQ(g_PendingScreen, c.pending);
        EXPECT_EQ(list->mAnimState, c.closes ? -1 : 0);
        EXPECT_EQ(g_CurrentProfile.Name, c.currentAfter);
        EXPECT_EQ(IniString(L"Game", L"PlayerName"), c.iniPlayer);
        if (c.closes) {
            Settle(*list);
            EXPECT_EQ(g_NextScreen, c.pending) << "the closing hands the screen on";
        } else {
            EXPECT_EQ(g_NextScreen, eScreenProfiles);
            EXPECT_TRUE(list->IsNoticeShown());
            info->CloseWindow();
            // The list counts the notice as shown until its own updates have seen it go. At most 2
            // seconds are allowed, and the next row needs a list that takes commands again.
            for (int i = 0; i < 20 && list->IsNoticeShown(); ++i) list->Update(0.1f, cursor.get());
        }
    }
}

TEST_F(WindowsProfiles, NoticeWithNinePlayersHoldsTheListUntilItCloses)
{
    AddPlayers(9);
    g_CurrentProfile.Name = L"Player 1";
    OpenList();
    Command(*list, L"UserBCCreate");
    ASSERT_TRUE(list->IsNoticeShown());
    ASSERT_TRUE(info->IsShown());
    EXPECT_EQ(std::wstring(info->GetChild(L"LCaption")->GetText()), L"No room for another player");

    // While the notice is up, Escape closes the notice, not the list.
    Settle(*info);
    // The notice has finished opening by now, so the key meets a window at rest.
    PressEscape();
    // Updating the list alone is enough: it drives the notice while that is up.
    list->Update(0.016f, cursor.get());
    // Released before the updates below, so the same press cannot reach the list once the notice
    // is gone.
    ReleaseKeys();
    EXPECT_EQ(list->mAnimState, 0);
    for (int i = 0; i < 20 && list->IsNoticeShown(); ++i) list->Update(0.1f, cursor.get());
    EXPECT_FALSE(list->IsNoticeShown());
    EXPECT_EQ(g_NextScreen, eScreenProfiles) << "the notice asks for no screen";

    // Then the list takes input again.
    PressEscape();
    list->Update(0.016f, cursor.get());
    ReleaseKeys();
    EXPECT_EQ(list->mAnimState, -1);
    EXPECT_EQ(g_PendingScreen, eScreenMainMenu);
}

TEST_F(WindowsProfiles, DeletingTheCurrentPlayer)
{
    AddPlayers(3);
    g_CurrentProfile.Name = L"Player 2";
    OpenList();
    EXPECT_EQ(list->GetList()->GetSelect(), 1) << "the current player's row";

    Command(*list, L"UserLBDelete", -1);
    EXPECT_EQ(list->mAnimState, 0) << "no row: ignored";

    // This names the player and asks for the confirmation; the profile itself goes when the
    // confirmation's OK comes.
    Command(*list, L"UserBCDelete");
    EXPECT_EQ(std::wstring(deleteMenu->GetNameLabel()->GetText()), L"Player 2");
    EXPECT_EQ(g_PendingScreen, eScreenConfirmDelete);

    // The test makes the requested change of screen itself before opening the confirmation.
    g_CurrentScreen = eScreenConfirmDelete;
    deleteMenu->OpenWindow();
    Settle(*deleteMenu);
    Command(*deleteMenu, L"UserDBCOk");
    EXPECT_EQ(g_PendingScreen, eScreenProfiles);
    EXPECT_EQ(store->GetCount(), 2);
    EXPECT_FALSE(fs::exists(user.Path() / "Users" / "Player 2.dat"));
    // The empty name is why the reopened list selects no row and OK falls back to row 0.
    EXPECT_TRUE(g_CurrentProfile.Name.empty());

    // Back in the list nothing is selected; OK takes the first remaining player.
    OpenList();
    EXPECT_EQ(list->GetList()->GetSelect(), -1);
    Command(*list, L"UserBCOk");
    EXPECT_EQ(g_CurrentProfile.Name, L"Player 1");
    EXPECT_EQ(IniString(L"Game", L"PlayerName"), L"Player 1");
}

TEST_F(WindowsProfiles, BrokenProfileNoticeShowsTheNameUpToTheFirstDot)
{
    auto notice = LoadWindow<CUserDestroyMenu>(L"Data\\Interface\\UserDestroyMenu.xml");
    EXPECT_FALSE(notice->GetVisible()) << "hidden after loading";
    // The argument is a file name. The cut at the first dot takes ".player" away along with the
    // extension.
    notice->OpenWindow(L"Old.player.dat");
    EXPECT_TRUE(notice->GetVisible());
    EXPECT_EQ(std::wstring(notice->GetChild(L"Name")->GetText()), L"Old");
    Settle(*notice);
    notice->CloseWindow();
    Settle(*notice);
    EXPECT_FALSE(notice->GetVisible()) << "hidden again when its closing ended";
}

// ---------------------------------------------------------------------------
// Name entry

class WindowsNameEntry : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        entry = LoadWindow<CUserNameMenu>(L"Data\\Interface\\UserNameMenu.xml");
        g_UserNameMenu = entry.get();
    }

    // The screen decides where OK and Cancel lead. Each opening starts with an empty field, so a
    // test may call this repeatedly.
    void Open(int screen)
    {
        g_CurrentScreen = g_NextScreen = screen;
        g_PendingScreen = -1;
        entry->OpenWindow();
        Settle(*entry);
    }

    void TypeName(const std::wstring& name)
    {
        Type(name);
        // The text and the state of the OK button are checked after an update has taken the input
        // in.
        entry->Update(0.016f, cursor.get());
    }

    std::unique_ptr<CUserNameMenu> entry;
};

TEST_F(WindowsNameEntry, BlanksOnlyCannotBeConfirmed)
{
    Open(eScreenNewProfileName);
    EXPECT_FALSE(entry->GetOkButton()->GetEnable()) << "empty";
    TypeName(L"   ");
    EXPECT_FALSE(entry->GetOkButton()->GetEnable()) << "blanks only";
    // Sent past the disabled button, to show that the command itself refuses a blank name too.
    Command(*entry, L"UserNBCOk");
    EXPECT_EQ(entry->mAnimState, 0) << "nothing confirmed";
    EXPECT_EQ(store->GetCount(), 0);

    // The three blanks are still in the field, so the x makes the name "   x".
    TypeName(L"x");
    EXPECT_TRUE(entry->GetOkButton()->GetEnable());
    Command(*entry, L"UserNBCOk");
    EXPECT_EQ(g_CurrentProfile.Name, L"   x") << "stored as typed";
}

TEST_F(WindowsNameEntry, TheFieldHoldsThirtyCharacters)
{
    Open(eScreenNewProfileName);
    EXPECT_EQ(entry->GetEdit()->GetMaxLength(), 30);
    const std::wstring thirty(30, L'a');
    // 35 characters are typed; the first 30 stay and the rest is dropped.
    TypeName(thirty + L"bcdef");
    EXPECT_EQ(entry->GetTypedName(), thirty);

    // A form that sets no limit gets the profile file's limit all the same.
    auto unlimited = LoadWindowText<CUserNameMenu>(
        "<Form Name=\"F\"><Edit Name=\"EditName\" X=\"0\" Y=\"0\" Width=\"300\" Height=\"30\"/></Form>");
    ASSERT_TRUE(unlimited->GetEdit());
    EXPECT_EQ(unlimited->GetEdit()->GetMaxLength(), 30);
}

// A name that differs from an existing one in case or blanks around it is
// taken, on every entry screen: the player's profile stays as it was.
TEST_F(WindowsNameEntry, AnExistingNameIsRefusedOnEveryEntryScreen)
{
    SUserProfile vlad;
    vlad.Name = L"Vlad";
    // Stars and a level state that differ from a new profile's, so an overwritten file would show.
    vlad.Stars = 77;
    vlad.Levels[5].CellState = 5;
    store->SaveProfile(vlad);
    const auto file = user.Path() / "Users" / "Vlad.dat";
    const std::string before = ReadFileText(file);

    for (int screen : {eScreenNewProfileName, eScreenNameBeforePlay, eScreenNameFromChange, eScreenNameBeforeOptions,
                       eScreenNameBeforeRewards}) {
        SCOPED_TRACE(screen);
        // A name found here after the command must then come from this pass.
        g_CurrentProfile.Name.clear();
        Open(screen);
        // Names are stored as typed, but compared without outer blanks and case, so this one
        // equals "Vlad".
        TypeName(L" vLAD ");
        Command(*entry, L"UserNBCOk");
        EXPECT_EQ(g_PendingScreen, eScreenNameExists);
        EXPECT_EQ(entry->mAnimState, -1);
        EXPECT_TRUE(g_CurrentProfile.Name.empty()) << "no player was made";
        EXPECT_EQ(store->GetCount(), 1);
        EXPECT_EQ(ReadFileText(file), before) << "the existing player's file is untouched";
        Settle(*entry);
        EXPECT_EQ(g_NextScreen, eScreenNameExists);
    }
    SUserProfile kept;
    ASSERT_GE(store->FindProfile(L"Vlad", kept), 0);
    EXPECT_EQ(kept.Stars, 77);
}

// Two names alike in their first 30 characters would share a file: the
// second is refused as taken, because the field never holds more.
TEST_F(WindowsNameEntry, NamesCannotMeetOnDisk)
{
    const std::wstring stem(30, L'n');
    Open(eScreenNewProfileName);
    // The stem fills the field, so neither the 1 here nor the 2 below gets in and both entries are
    // the bare stem.
    TypeName(stem + L"1");
    Command(*entry, L"UserNBCOk");
    EXPECT_EQ(g_PendingScreen, eScreenProfiles);
    Open(eScreenNameBeforePlay);
    TypeName(stem + L"2");
    Command(*entry, L"UserNBCOk");
    EXPECT_EQ(g_PendingScreen, eScreenNameExists);
    EXPECT_EQ(store->GetCount(), 1);
}

// The field counts what the profile file keeps: 30 UTF-16 units, whole
// characters. Sixteen bats and a letter would be 33 units, and two such
// names would meet in one file of fifteen bats.
TEST_F(WindowsNameEntry, LongNamesAreKeptInTheUnitsOfTheFile)
{
    // One bat takes two UTF-16 units, so fifteen fill the 30 exactly.
    const std::wstring bat = L"\U0001F987";
    std::wstring bats15;
    for (int i = 0; i < 15; ++i) bats15 += bat;

    Open(eScreenNewProfileName);
    // 29 units plus 2 would be 31, so the bat is dropped whole and one unit stays free.
    TypeName(std::wstring(29, L'a') + bat);
    EXPECT_EQ(entry->GetTypedName(), std::wstring(29, L'a')) << "no half character";

    Open(eScreenNewProfileName);
    TypeName(bats15 + bat + L"a");
    EXPECT_EQ(entry->GetTypedName(), bats15);
    Command(*entry, L"UserNBCOk");
    EXPECT_EQ(g_PendingScreen, eScreenProfiles);
    EXPECT_EQ(g_CurrentProfile.Name, bats15);

    // A text put into the field past its updates is fitted the same way, and
    // then found taken.
    Open(eScreenNameBeforePlay);
    // SetText goes around the typing limit, so the fitting has to happen when OK is handled.
    entry->GetEdit()->SetText((bats15 + bat + L"b").c_str());
    Command(*entry, L"UserNBCOk");
    EXPECT_EQ(g_PendingScreen, eScreenNameExists);
    EXPECT_EQ(store->GetCount(), 1);

    // A second store reads the folder anew, so the name comes from the file and not from the first
    // store's memory.
    CProfileStore fresh(user.WPath());
    fresh.LoadAll();
    SUserProfile read;
    ASSERT_EQ(fresh.GetProfile(0, read), 1);
    EXPECT_EQ(read.Name, bats15) << "the file holds the whole name";
}

TEST_F(WindowsNameEntry, ANewNameLeadsOnByTheEntryScreen)
{
    struct SCase { int screen; int pending; };
    const SCase cases[] = {{eScreenNewProfileName, eScreenProfiles}, {eScreenNameBeforePlay, eScreenGame},
                           {eScreenNameFromChange, eScreenMainMenu}, {eScreenNameBeforeOptions, eScreenOptions},
                           {eScreenNameBeforeRewards, eScreenGame}};
    int n = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.screen);
        // Earlier passes leave their players in the store, so each pass needs a name of its own or
        // it would be refused as taken.
        const std::wstring name = L"New " + std::to_wstring(++n);
        Open(c.screen);
        TypeName(name);
        Command(*entry, L"UserNBCOk");
        EXPECT_EQ(g_PendingScreen, c.pending);
        EXPECT_EQ(g_CurrentProfile.Name, name);
        EXPECT_EQ(g_CurrentProfile.Levels[0].CellState, 2) << "a new campaign";
        EXPECT_TRUE(fs::exists(user.Path() / "Users" / (qelcore::WideToUtf8(name) + ".dat")));
        EXPECT_EQ(IniString(L"Game", L"PlayerName"), name);
    }
}

TEST_F(WindowsNameEntry, CancelAndEscape)
{
    Open(eScreenNewProfileName);
    PressEscape();
    entry->Update(0.016f, cursor.get());
    // Without the release the key would still be down when the window opens again below.
    ReleaseKeys();
    EXPECT_EQ(g_PendingScreen, eScreenProfiles);

    // Outside the list Escape does nothing; the button still leads to the main menu.
    Open(eScreenNameBeforePlay);
    PressEscape();
    entry->Update(0.016f, cursor.get());
    ReleaseKeys();
    EXPECT_EQ(entry->mAnimState, 0);
    Command(*entry, L"UserNBCCancel");
    EXPECT_EQ(g_PendingScreen, eScreenMainMenu);
}

} // namespace

// The player may type as soon as the window comes: what he types while it
// slides in is the start of the name.
TEST_F(WindowsNameEntry, TextTypedWhileTheWindowSlidesInIsKept)
{
    // Open() would settle the window, and this test needs it still moving.
    g_CurrentScreen = g_NextScreen = eScreenNewProfileName;
    entry->OpenWindow();
    for (wchar_t c : std::wstring(L"../../evil")) {
        Type(std::wstring(1, c));
        // Ten characters at 0.05 seconds each make half a second, which must be shorter than the
        // opening; the assertion below guards that.
        entry->Update(0.05f, cursor.get());
    }
    ASSERT_NE(entry->mAnimState, 0) << "typed during the opening";
    EXPECT_TRUE(entry->GetOkButton()->GetEnable());
    Settle(*entry);
    // Typing after the opening adds to what is there, and dots and slashes stay in the field as
    // typed.
    TypeName(L"/x");
    EXPECT_EQ(entry->GetTypedName(), L"../../evil/x");
}
