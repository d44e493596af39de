/*
 * Runs the campaign as a state machine: mState is what is updated and drawn, mNextState is what is
 * wanted. While the two differ, Update counts mCountdown down and then SwitchState deletes the
 * level and enters the new state; several methods set both at once and so bypass that path. Load
 * must run before play, since it builds the shared tables, menus and level records that the states
 * use, and Release frees them. During play the progress lives in the map, the shop, the awards
 * tracker and the money and star counters; StoreProgress copies it into g_CurrentProfile and
 * RestoreProgress lays it back.
 */
#include "Logic.h"

#include "AppConfig.h"
#include "AwardsTracker.h"
#include "Container.h"
#include "EndGame.h"
#include "EngineGlobals.h"
#include "Game.h"
#include "Hints.h"
#include "Interface/ArmoryMenu.h"
#include "Interface/AwardsMenu.h"
#include "Interface/GunsMenu.h"
#include "Interface/MarketMenu.h"
#include "Interface/NewMap.h"
#include "Interface/NewTalker.h"
#include "Interface/ProductHint.h"
#include "Interface/ShopMenu.h"
#include "Interface/YesNoMenu.h"
#include "Left/CollectionsCommon.h"
#include "Left/Contracts.h"
#include "Left/LoadManager.h"
#include "Left/StartRolik.h"
#include "Left/Win.h"
#include "LevelObjects/Building.h"
#include "LevelObjects/Creature.h"
#include "LevelObjects/Market.h"
#include "LevelObjects/Product.h"
#include "LevelObjects/Ware.h"
#include "LevelObjects/WareMenu.h"
#include "LevelObjects/Well.h"
#include "LevelObjects/Zombie.h"
#include "Levels/BaseLevel.h"
#include "Levels/LevelInfo.h"
#include "Levels/TutorialLevels.h"
#include "MemControlKt.h"
#include "Meta/MetaManager.h"
#include "Meta/MetaScreen.h"
#include "Meta/MetaStars.h"
#include "Meta/Meta_Cabinet.h"
#include "Meta/Meta_Secretary.h"
#include "Meta/Meta_ShopLab.h"
#include "Meta/Meta_SpecialLevel.h"
#include "ParticlesPool.h"
#include "ProfileStore.h"
#include "UserProfile.h"
#include "Utils.h"
#include "Weapon/Weapon.h"
#include "qelcore/InputSystem.h"
#include "qelcore/QelString.h"
#include "qelgame/DialogManager.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"
#include "qelgame/SoundSystem.h"

// Set by the constructor; the destructor clears it only if it still points at the object being
// destroyed, so a newer instance keeps its place.
CLogic* g_LogicInstance = nullptr;
qelgame::CStaticObject3D* g_Dimmer = nullptr;
qelgame::CDialogManager* g_DialogManager = nullptr;
// The map owns its documents through raw pointers, so Release deletes each value before the map
// itself.
std::map<std::wstring, TiXmlDocument*>* g_UpgradeButtonXml = nullptr;
bool g_MenuMusicOn = false;

namespace {

// Map cell i and profile record i belong to the same level, so one count bounds both.
constexpr int kCellCount = SUserProfile::kLevelCount;
constexpr int kLastCell = kCellCount - 1;
// A result on this level never opens the cabinet, even with its talk pending.
constexpr int kNoCabinetLevel = 73;
// Reaching this star balance grants award 7. It is tested in AddStars and again in UpdateLevel,
// which adds to mStars directly.
constexpr int kStarAwardBalance = 2000;

// Cheat keys on the map: F1 held (virtual key) and a letter pressed (scan code).
constexpr int kVkF1 = 112;
constexpr int kKeyS = 31, kKeyA = 30, kKeyO = 24, kKeyP = 25, kKey1 = 2, kKey2 = 3, kKey3 = 4;

// Each call pumps the window messages and draws a loading frame, so the screen stands still
// between two calls. The bar matches the step number with times from the previous start; adding or
// removing a call shifts that match until new times have been recorded.
void Step()
{
    if (g_LoadProgress) g_LoadProgress->Step();
}

template <typename T>
void DeleteAndClear(T*& p)
{
    // Deleting null does nothing, so callers need no test, and the cleared pointer keeps a second
    // release from freeing the object twice.
    delete p;
    p = nullptr;
}

void ReInitForm(qelgame::CGUIForm* form)
{
    if (form) form->ReInit();
}

// The shop's 22 item levels sit in the profile's shop block as little-endian int32.
void ShopLevelsToProfile(const int levels[CShopMenu::kItemCount])
{
    // Writing byte by byte fixes the order whatever the machine: level 258 is stored as 2, 1, 0,
    // 0. The unsigned cast keeps the shifts well defined for negative values too.
    for (int i = 0; i < CShopMenu::kItemCount; ++i) {
        const auto v = static_cast<std::uint32_t>(levels[i]);
        for (int b = 0; b < 4; ++b)
            g_CurrentProfile.ShopLevels[static_cast<std::size_t>(i * 4 + b)] = static_cast<std::uint8_t>(v >> (8 * b));
    }
}

// The inverse of ShopLevelsToProfile: bytes 2, 1, 0, 0 give 2 + 1 * 256 = 258. Each byte is
// widened to 32 bits before the shift, so the top one does not land in a sign bit.
void ShopLevelsFromProfile(int levels[CShopMenu::kItemCount])
{
    for (int i = 0; i < CShopMenu::kItemCount; ++i) {
        std::uint32_t v = 0;
        for (int b = 0; b < 4; ++b) v |= std::uint32_t(g_CurrentProfile.ShopLevels[static_cast<std::size_t>(i * 4 + b)]) << (8 * b);
        levels[i] = static_cast<int>(v);
    }
}

} // namespace

void PlayMenuMusic()
{
    // Repeated calls leave the running loop alone; only StopMenuMusic makes the next call start it
    // again.
    if (g_MenuMusicOn) return;
    g_MenuMusicOn = true;
    if (g_SoundSystem) g_SoundSystem->PlayLoop(L"Music_Menu", 0.5f, 0);
}

void StopMenuMusic()
{
    g_MenuMusicOn = false;
    if (g_SoundSystem) g_SoundSystem->Stop(L"Music_Menu", 1.0f);
}

// Picks the class with the special behaviour of a level file, ignoring case. File and class
// numbers often differ: Level4.xml is CLevel3 and Level7.xml is CLevel6, so a new entry must go by
// the file name. A null or unlisted name gives a plain CBaseLevel. The caller owns the result.
CBaseLevel* CreateLevelObject(const wchar_t* name)
{
    const std::wstring n = name ? name : L"";
    auto is = [&n](const wchar_t* file) { return qelcore::EqualNoCase(n, file); };
    if (is(L"Level1.xml")) return new CLevel1(name);
    if (is(L"Level2.xml")) return new CLevel2(name);
    if (is(L"Level4.xml")) return new CLevel3(name);
    if (is(L"Level5.xml")) return new CLevel5(name);
    if (is(L"Level7.xml")) return new CLevel6(name);
    if (is(L"Level9.xml")) return new CLevel8(name);
    if (is(L"Level11.xml")) return new CLevel10(name);
    if (is(L"Level16.xml")) return new CLevel16(name);
    if (is(L"Level46.xml")) return new CLevel46(name);
    return new CBaseLevel(name);
}

// The registry, the map and the shop are made here because Load already works on them; the rest of
// the shared objects wait for Load.
CLogic::CLogic()
{
    g_Dimmer = nullptr;
    g_LogicInstance = this;
    mRegistry = new CMemControlKt();
    mMap = new CNewMap();
    mShop = new CShopMenu();
}

CLogic::~CLogic()
{
    Release();
    if (g_LogicInstance == this) g_LogicInstance = nullptr;
}

// --- load --------------------------------------------------------------------

bool CLogic::Load()
{
    // The old object goes first because the new one stores itself in the same global; deleting
    // afterwards would destroy the replacement. The other self-registering objects below follow
    // the same order.
    delete g_ParticlesPool;
    new CParticlesPool(); // becomes g_ParticlesPool
    static const std::pair<const wchar_t*, int> kPools[] = {
        {L"Data\\Particles\\dhw_tykva_spoil_fx_01", 7}, {L"Data\\Particles\\dhw_strange_zombie_01", 25},
        {L"Data\\Particles\\dhw_hronokube_fx_01", 25},  {L"Data\\Particles\\dhw_hronokube_fx_02", 25},
        {L"Data\\Particles\\dhw_vamp_hp_of_fx_01", 20}, {L"Data\\Particles\\dhw_vamp_in_fx_01", 20},
        {L"Data\\Particles\\dhw_vamp_in_fx_02", 20}};
    for (const auto& [file, count] : kPools) {
        g_ParticlesPool->AddPool(file, count);
        Step();
    }

    // Unlike its neighbours this map is kept when it exists, so documents already in it survive
    // another load.
    if (!g_UpgradeButtonXml) g_UpgradeButtonXml = new std::map<std::wstring, TiXmlDocument*>();
    delete g_AwardsTracker;
    new CAwardsTracker(); // becomes g_AwardsTracker
    Step();

    BuildMetaStarTable();
    DistributeMetaStars();
    CGunsMenu::InitWeaponNames();
    InitCollections();

    g_Dimmer = LoadModel(L"iL_zatemnyalka_01.QELM", L"zatemnyalka_01", 11);

    if (mRegistry) InitCreatures(mRegistry, 8);

    InitWeapons();
    Step();
    CWare::LoadStatic();
    Step();
    CWareMenu::LoadStatic();
    Step();
    InitProducts();
    Step();
    LoadGoalIcons();
    Step();
    LoadContracts();
    Step();
    InitBuildings();
    Step();
    CMarketMenu::LoadStatics();
    Step();

    if (g_LoadManager) {
        g_LoadManager->AddWells();
        Step();
        Step();
        g_LoadManager->AddProducts();
        Step();
        g_LoadManager->AddCreatures();
        Step();
        g_LoadManager->AddBuildings();
        Step();
        g_LoadManager->CreateMenus();
    }

    delete g_ArmoryMenu;
    (new CArmoryMenu())->Load(11); // becomes g_ArmoryMenu
    Step();

    delete g_HintArrow;
    (new CHintArrow())->Load(); // becomes g_HintArrow
    delete g_ProductHint;
    g_ProductHint = new CProductHint();
    g_ProductHint->Load();
    Step();

    delete mMetaManager;
    mMetaManager = new CMetaManager();
    mShop->Load(11, true);
    Step();
    mMap->Init(11, true);
    Step();

    delete g_NewTalker;
    (new CNewTalker())->Load(11); // becomes g_NewTalker

    delete g_DialogManager;
    g_DialogManager = new qelgame::CDialogManager(g_GameCore);
    // A negative result ends the load before any level is registered. This and an unreadable
    // Levels.xml are the two failures that make Load return false.
    if (g_DialogManager->Load(L"Data\\Dialogi\\GPDialogs.xml", 3) < 0) {
        LOG_ERROR(L"No load dialog for gamepanel personages.");
        return false;
    }
    Step();

    TiXmlDocument doc;
    if (!qelxml::LoadDocument(doc, L"Data\\Levels\\Levels.xml")) {
        LOG_ERROR(L"CLogic::Load failed load Levels.xml!");
        return false;
    }
    TiXmlElement* root = doc.RootElement();
    // A file that parses but has the wrong root is not fatal: the game still starts, and
    // SwitchState falls back to the map when a level cannot be created.
    if (!root || !qelcore::EqualNoCase(root->ValueStr(), "Levels")) {
        LOG_ERROR(L"CLogic::Load: no Levels root in Levels.xml, no level is registered");
        root = nullptr;
    }
    // Both are set, so the first Update sees no pending switch.
    mState = mNextState = eStateMainMenu;
    if (root) {
        for (TiXmlElement* e = IterateChildrenElementUpper(root, "Level", nullptr); e;
             e = IterateChildrenElementUpper(root, "Level", e)) {
            // The result is ignored on purpose of the loop going on: a bad entry costs its own
            // level and the following ones still load.
            LoadLevelList(e);
            Step();
        }
    }

    mMap->SetCellState(0, 2, false); // the first level is open
    Step();
    return true;
}

// Registers one level in two places under the same file name: its record in mLevelInfos and its
// name in the map cell. Num counts from 1 and cells from 0, so Num 1 fills cell 0 and Num 75 fills
// cell 74.
bool CLogic::LoadLevelList(TiXmlElement* level)
{
    int num = 0;
    if (!qelxml::ReadInt(level, "Num", num)) {
        LOG_ERROR(L"CLogic: can't find Num attrib");
        return false;
    }
    std::wstring name;
    if (!qelxml::ReadText(level, "Name", name)) {
        LOG_ERROR(L"no Name attrib in Levels.xml");
        return false;
    }
    // The map has cells 0..74 only; another number would write past them.
    if (num < 1 || num > kCellCount) {
        LOG_ERROR(L"level \"%ls\" has Num %i outside 1..%i in Levels.xml", name.c_str(), num, kCellCount);
        return false;
    }
    // The first entry with a name wins. Storing a second one would overwrite the pointer to the
    // first record, which then could not be freed.
    if (mLevelInfos.count(name)) {
        LOG_ERROR(L"duplicate level name -%ls-", name.c_str());
        return false;
    }
    CLevelInfo* info = new CLevelInfo();
    // The record enters mLevelInfos only after it has loaded, so FindLevelInfo does not hand out a
    // half-read one.
    if (!info->Load(name.c_str(), num - 1)) {
        LOG_ERROR(L"newLevel->Init failed for \"%ls\"", name.c_str());
        delete info;
        return false;
    }
    if (mMap) mMap->RegisterLevel(num - 1, name.c_str());
    mLevelInfos[name] = info;
    return true;
}

// --- release -----------------------------------------------------------------

void CLogic::Release()
{
    DeleteAndClear(g_DialogManager);
    // The level points at its record and frees the record's wave zombies when
    // it is deleted, so it goes before the records.
    DeleteLevel();
    // The names stay in the map with null records, so FindLevelInfo then answers null for them,
    // just as for an unknown name.
    for (auto& [name, info] : mLevelInfos) DeleteAndClear(info);
    DeleteAndClear(g_NewTalker);
    DeleteAndClear(g_ArmoryMenu);
    DeleteAndClear(g_WellAptekaForm);
    DeleteAndClear(g_WellBolotoForm);
    DeleteAndClear(g_WellGribnikForm);
    CMarketMenu::ReleaseStatics();
    DeleteAndClear(g_Dimmer);
    if (mRegistry) mRegistry->ReleaseAll();
    DeleteAndClear(mRegistry);
    DeleteAndClear(mMap);
    CWare::ReleaseStatic();
    CWareMenu::ReleaseStatic();
    if (g_UpgradeButtonXml) {
        for (auto& [key, xml] : *g_UpgradeButtonXml) delete xml;
        g_UpgradeButtonXml->clear();
        DeleteAndClear(g_UpgradeButtonXml);
    }
    DeleteAndClear(mShop);
    FreeContracts();
    ReleaseWeapons();
    DeleteAndClear(g_MarketForm);
    DeleteAndClear(g_AwardsTracker);
    DeleteAndClear(g_HintArrow);
    DeleteAndClear(g_ProductHint);
    if (mEndGame) mEndGame->Release();
    DeleteAndClear(mEndGame);
    DeleteIntro();
    FreeGoalIcons();
    FreeWinForms();
    DeleteAndClear(g_WellFuelForm);
    if (mMetaManager) mMetaManager->Release();
    DeleteAndClear(mMetaManager);
    DeleteAndClear(g_ParticlesPool);
    ReleaseMetaStars();
}

void CLogic::DeleteIntro()
{
    // Can run inside the intro's own Update, through GoToMap or GoToHubRoom, so the caller must
    // not touch mIntro afterwards.
    if (!mIntro) return;
    mIntro->Release();
    DeleteAndClear(mIntro);
}

// --- state switches ----------------------------------------------------------

void CLogic::StartGame(float delay)
{
    // The delay counts for the hub and the map, which go through Update: a delay of 2 with frames
    // of 0.5 s switches on the fourth frame. PlayIntro changes both states at once and does not
    // wait.
    mCountdown = delay;
    // Comes before the choice of state so that the map, the shop and the counters already hold
    // this player's values when the next state appears.
    RestoreProgress();
    if (mRewardsMode)
        mNextState = eStateHub;
    else if (g_CurrentProfile.IntroSeen)
        mNextState = eStateMap;
    else
        PlayIntro();
}

void CLogic::DeleteLevel() { DeleteAndClear(mLevel); }

// The level is deleted even when the next state is a level too, so each entry builds a fresh one.
// Callers change mNextState first; the switch itself takes no countdown.
void CLogic::SwitchState()
{
    // What comes next (level, map, hub, shop) takes only presses that begin
    // after it came.
    EndPressInProgress();
    DeleteLevel();
    mState = mNextState;
    switch (mState) {
    case eStateMainMenu:
        // This state has no update or drawing of its own here; it only asks for the main menu
        // screen.
        g_NextScreen = eScreenMainMenu;
        break;
    case eStateLevel: {
        const wchar_t* file = mMap ? mMap->GetSelectedLevelFile() : nullptr;
        if (file) mLevel = CreateLevel(file);
        if (!mLevel) {
            // Nothing to play: the campaign must not sit in the level state
            // without a level, so it goes back to the map.
            LOG_ERROR(L"CLogic: no level to start for the selected cell, back to the map");
            mCountdown = 0.0f;
            mState = mNextState = eStateMap;
            if (mMap) mMap->Show();
            break;
        }
        // The level works on its own copies of the money and the best time. UpdateLevel copies
        // them back after a finished level and drops them when the player left.
        mLevel->mMoneyTotal = mMoneyTotal;
        mLevel->mBestTime = mMap->GetCellBest(mMap->GetSelectedCell());
        mLevel->Load(11);
        mLevel->Restart();
        break;
    }
    case eStateMap:
        if (mMap) mMap->Show();
        break;
    case eStateHub:
        // Any nonzero rewards mode leads StartGame to the hub, but only mode 1 picks a room here.
        if (mRewardsMode == 1) GoToHubRoom(7);
        break;
    default:
        break;
    }
}

// Builds the level and hands it to the caller, or returns null. The record stays owned by
// mLevelInfos and must outlive the level; it and the number are set before Init so that Init can
// already use them.
CBaseLevel* CLogic::CreateLevel(const wchar_t* name)
{
    CLevelInfo* info = FindLevelInfo(name);
    if (!info) {
        LOG_ERROR(L"wrong level name -%ls-", name);
        return nullptr;
    }
    CBaseLevel* level = CreateLevelObject(name);
    level->mLevelInfo = info;
    level->mLevelNumber = info->mIndex;
    if (!level->Init(8)) {
        delete level;
        LOG_ERROR(L"newLevel->Init failed for \"%ls\"", name);
        return nullptr;
    }
    return level;
}

// Enters the intro at once, without SwitchState, which is why the level is deleted here as well.
// An intro already running is kept.
void CLogic::PlayIntro()
{
    DeleteLevel();
    mState = mNextState = eStateIntro;
    if (mIntro) return;
    // Set before the clip is opened: a clip that fails is not tried again for this player.
    g_CurrentProfile.IntroSeen = 1;
    mIntro = new CStartRolik();
    mIntro->Init();
}

// Switches within the call instead of waiting for the next Update, so the level is gone when it
// returns.
void CLogic::GoToMainMenu()
{
    mNextState = eStateMainMenu;
    SwitchState();
}

// What happens depends on the state. A level is only told to leave, and UpdateLevel makes the
// switch once the result shows. The hub first goes to room 10; the manager's later call finds that
// room requested and passes on to the switch below. The main menu, map, shop and ending ignore the
// call.
void CLogic::GoToMap()
{
    switch (mState) {
    case eStateLevel:
        if (mLevel) mLevel->Leave();
        return;
    case eStateHub:
        if (mMetaManager && mMetaManager->mRequestedRoom != 10) {
            mMetaManager->GoTo(10); // the manager calls back once the room has left
            return;
        }
        break;
    case eStateIntro:
        DeleteIntro();
        break;
    default:
        return;
    }
    mCountdown = 0.0f;
    mNextState = eStateMap;
    if (mMap) mMap->Show();
}

// Only a running level needs the question; elsewhere this is GoToMap. The level is paused before
// the question opens, and an earlier question is deleted so that asking twice does not leak it.
void CLogic::AskLeaveLevel()
{
    if (mState != eStateLevel) {
        GoToMap();
        return;
    }
    if (!mLevel) return;
    mLevel->Pause();
    delete mLevel->mYesNo;
    mLevel->mYesNo = new CYesNoMenu();
    mLevel->mYesNo->Load(11);
    mLevel->mYesNo->Open();
}

// A level can live in two places: in mLevel, or as room 12 of the hub, where GoToSpecialLevel puts
// it. ResumeLevel makes the same distinction.
void CLogic::RestartLevel()
{
    if (mState == eStateLevel && mLevel) {
        mLevel->Restart();
    } else if (mState == eStateHub && mMetaManager && mMetaManager->mCurrentRoom == 12 && mMetaManager->mRoom) {
        mMetaManager->mRoom->Restart();
    }
}

void CLogic::ResumeLevel()
{
    if (mState == eStateLevel && mLevel) {
        mLevel->Resume();
    } else if (mState == eStateHub && mMetaManager && mMetaManager->mCurrentRoom == 12 && mMetaManager->mRoom) {
        mMetaManager->mRoom->Resume();
    }
}

void CLogic::OpenShop()
{
    // Refused while a switch is pending, because setting both states would silently cancel that
    // switch.
    if (mState != mNextState || (mState != eStateMap && mState != eStateHub)) return;
    mState = mNextState = eStateShop;
    if (mShop) mShop->Open();
}

void CLogic::GoToHub()
{
    mState = mNextState = eStateHub;
    if (mMetaManager) mMetaManager->GoTo(9);
}

void CLogic::GoToSpecialLevel(const wchar_t* name)
{
    mState = mNextState = eStateHub;
    // The path is set before the manager is sent to room 12, so it is in place when the room is
    // asked for.
    SetSpecialLevelPath(name);
    if (mMetaManager) mMetaManager->GoTo(12);
}

// Setting both states also cancels a pending switch; UpdateLevel relies on this to turn its
// default return to the map into a visit to a room. The intro is deleted here because no other
// step would end it on this path.
void CLogic::GoToHubRoom(int room)
{
    if (mState == eStateIntro) DeleteIntro();
    mState = mNextState = eStateHub;
    if (mMetaManager) mMetaManager->GoTo(room);
}

// Only a request: the next Update sees the difference and, with the countdown at zero, switches in
// that same frame.
void CLogic::RequestLevel()
{
    mNextState = eStateLevel;
    mCountdown = 0.0f;
}

// Starts the ending at once; Update goes to the main menu when it reports done. The reset touches
// only the profile: the map, money and stars held here keep their old values until RestoreProgress
// reads it.
void CLogic::PlayEnding()
{
    if (g_AwardsTracker) g_AwardsTracker->Grant(1);
    mState = mNextState = eStateEnding;
    if (mEndGame) mEndGame->Release();
    delete mEndGame;
    mEndGame = new CEndGame();
    mEndGame->Init();
    // A new campaign starts from the first level, and the intro plays again.
    g_CurrentProfile.ResetProgress();
}

void CLogic::AddStars(int delta)
{
    // The award is asked for at 2000 or more: 1990 plus 10 grants it, 1999 does not. Each later
    // call above the mark asks again.
    mStars += delta;
    if (mStars >= kStarAwardBalance && g_AwardsTracker) g_AwardsTracker->Grant(7);
}

CLevelInfo* CLogic::FindLevelInfo(const wchar_t* fileName) const
{
    // The guard is needed because building a std::wstring key from a null pointer is undefined.
    // The record returned stays owned by mLevelInfos.
    if (!fileName) return nullptr;
    auto it = mLevelInfos.find(fileName);
    return it == mLevelInfos.end() ? nullptr : it->second;
}

// Writes only what g_CurrentProfile holds, so StoreProgress must run first for the current play to
// be included.
void CLogic::SaveProfile()
{
    if (g_ProfileStore) g_ProfileStore->SaveProfile(g_CurrentProfile);
}

// --- progress ----------------------------------------------------------------

void CLogic::StoreProgress()
{
    // Without a map nothing at all is stored, not even the money and the stars, so the profile
    // keeps its earlier values as a whole.
    if (!mMap) {
        LOG_ERROR(L"zero map 0_0");
        return;
    }
    for (int i = 0; i < kCellCount; ++i) {
        const SMapCell* cell = mMap->GetCell(i);
        SLevelRecord& rec = g_CurrentProfile.Levels[static_cast<std::size_t>(i)];
        rec.BestTime = cell->bestTime;
        rec.Selected = cell->selected;
        rec.CellState = cell->state;
    }
    g_CurrentProfile.MoneyTotal = mMoneyTotal;
    g_CurrentProfile.Stars = mStars;
    SaveCollectionsToProfile();
    if (mShop) {
        int levels[CShopMenu::kItemCount];
        mShop->GetLevels(levels);
        ShopLevelsToProfile(levels);
    }
    if (g_AwardsTracker)
        g_AwardsTracker->SaveToProfile(g_CurrentProfile.AwardFlags, g_CurrentProfile.AwardValue,
                                       g_CurrentProfile.AwardCounters);
}

// Leaves the first cell open, the same start that Load sets up, so a profile is laid over a known
// map.
void CLogic::ResetMap()
{
    if (!mMap) return;
    mMap->Reset();
    mMap->SetCellState(0, 2, false);
    mMap->ResetCells();
}

bool CLogic::RestoreProgress()
{
    // Kept aside because the map calls below may move the selection; it is put back just before
    // ReselectCell applies it.
    const int selected = g_CurrentProfile.SelectedCell;
    // The resets come first so that nothing of an earlier player shows through where this profile
    // has no progress.
    ResetMetaStars();
    ResetMap();
    mMoneyTotal = g_CurrentProfile.MoneyTotal;
    mStars = g_CurrentProfile.Stars;
    if (mMap) {
        for (int i = 0; i < kCellCount; ++i) {
            const SLevelRecord& rec = g_CurrentProfile.Levels[static_cast<std::size_t>(i)];
            mMap->SetCellBest(i, rec.BestTime, true);
            mMap->SetCellState(i, rec.CellState, true);
        }
    }
    LoadCollectionsFromProfile();
    CGunsMenu::ApplySavedWeapon();
    if (mShop) {
        int levels[CShopMenu::kItemCount];
        ShopLevelsFromProfile(levels);
        mShop->SetLevels(levels);
    }
    if (g_AwardsTracker)
        g_AwardsTracker->LoadFromProfile(g_CurrentProfile.AwardFlags, g_CurrentProfile.AwardValue,
                                         g_CurrentProfile.AwardCounters);
    g_CurrentProfile.SelectedCell = selected;
    if (mMap) mMap->ReselectCell();
    return true;
}

// --- frame -------------------------------------------------------------------

void CLogic::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    g_ZombieDeathSoundTimer += seconds;
    if (g_DialogManager) g_DialogManager->Update(seconds, cursor);

    // The switch comes before the state's own update, so a new state gets its first update in the
    // frame in which it begins.
    if (mState != mNextState) {
        mCountdown -= seconds;
        if (mCountdown <= 0.0f) {
            mCountdown = 0.0f;
            SwitchState();
        }
    }

    // An award on show holds back the state below, but the dialogs and the countdown above have
    // already run, so a due switch still happens underneath it.
    if (g_AwardsMenu && g_AwardsMenu->IsShowingAward()) {
        g_AwardsMenu->Update(seconds, cursor);
        return;
    }

    switch (mState) {
    case eStateLevel:
        UpdateLevel(seconds, cursor);
        break;
    case eStateMap:
        if (!mMap) break;
        mMap->Update(seconds, cursor);
        // The map's Update can change the state through its buttons, so mState is read again
        // before the map's closing is taken as a wish to play.
        if (mState == eStateMainMenu) break;
        if (mMap->IsClosed()) {
            // The map's close action went to the hub or the shop, or to the selected level.
            if (mState == eStateHub || mState == eStateShop) break;
            mCountdown = 0.0f;
            mNextState = eStateLevel;
        } else if (g_ConfigApp.IsCheatOn()) {
            UpdateMapKeys();
        }
        break;
    case eStateShop:
        if (!mShop) break;
        mShop->Update(seconds, cursor);
        if (!mShop->IsClosed()) break;
        // Playing goes through SwitchState, which builds the level; otherwise closing the shop
        // leads straight to a hub room.
        if (mShop->mPlayRequested) {
            mCountdown = 0.0f;
            mNextState = eStateLevel;
        } else {
            GoToHubRoom(6); // the laboratory
        }
        break;
    case eStateHub:
        if (mMetaManager) mMetaManager->Update(seconds, cursor);
        break;
    case eStateIntro:
        if (mIntro) mIntro->Update(seconds, cursor); // may end the intro and delete it
        // Set on each frame of the intro, so the flag is armed whichever way the intro ends.
        g_CabinetTalkArmed = true;
        break;
    case eStateEnding:
        if (mEndGame) mEndGame->Update(seconds, cursor);
        // A missing ending counts as finished, so the campaign cannot stay stuck in this state.
        if (!mEndGame || mEndGame->mDone) GoToMainMenu();
        break;
    default:
        break;
    }
}

void CLogic::UpdateLevel(float seconds, qelgame::CMouseCursor* cursor)
{
    if (!mLevel) return;
    mLevel->Update(seconds, cursor);
    // The level's Update can lead to its deletion, so the pointer is tested again before the
    // result is read.
    if (!mLevel) return;
    const int result = mLevel->GetResult();
    if (result == eResultRunning) return;

    mCountdown = 0.0f;
    // The map is the default destination; the pending talks below may replace it with a hub room.
    mNextState = eStateMap;
    const int n = mLevel->mLevelNumber;
    if (result != eResultLeft && mMap) {
        // The result code becomes the cell state by adding 3, so result 1 gives state 4.
        // StoreProgress saves these states, so renumbering the results would change the meaning of
        // existing profiles.
        mMap->SetCellState(n, 3 + result, false);
        // Checked after the cell state is set, so this level's gold already counts on the map.
        if (result == eResultGold && g_AwardsTracker) {
            g_AwardsTracker->CheckAllLevelsGold();
            g_AwardsTracker->CheckTimeReserve();
        }
        DistributeMetaStars();
        mMap->SetCellBest(n, mLevel->mBestTime, false);
        // The money is replaced because the level started from the full total; the stars are added
        // because the level reports only its own award.
        mMoneyTotal = mLevel->mMoneyTotal;
        mStars += mLevel->mStarsAwarded;

        if (mMap->IsCellUsed(n + 1)) {
            // The effect starts only when SetCellState returns true and the next cell could be
            // selected, so a call that changes nothing shows no effect.
            const bool opened = mMap->SetCellState(n + 1, 2, false);
            if (mMap->SelectCell(n + 1) && opened) mMap->StartSelectionEffect();
        }

        // The cabinet goes before the secretary. On level index 73 the cabinet is passed over, but
        // a pending secretary talk can still be chosen.
        if (IsCabinetTalkPending() && n != kNoCabinetLevel) {
            g_CabinetTalkArmed = true;
            GoToHubRoom(9);
        } else if (IsSecretaryTalkPending()) {
            GoToHubRoom(8);
        }
        if (mStars >= kStarAwardBalance && g_AwardsTracker) g_AwardsTracker->Grant(7);
    }
    // Runs after a level was left too. It must follow the changes above, or the file would miss
    // the result just earned.
    StoreProgress();
    SaveProfile();
    // Tested last and for left levels as well, so the laboratory takes precedence over both rooms
    // chosen above.
    if (IsLabTalkPending()) GoToHubRoom(6);
}

void CLogic::UpdateMapKeys()
{
    qelcore::CInputSystem* in = g_InputSystem;
    // F1 must stay held while the letter goes down. The chain below carries out one action per
    // frame, the first that matches.
    if (!in || !in->IsVKey(kVkF1, qelcore::eKeyHeld)) return;
    auto pressed = [in](int key) { return in->IsKey(key, qelcore::eKeyPressed); };
    if (pressed(kKeyS)) {
        mState = mNextState = eStateShop;
        if (mShop) mShop->Open();
    } else if (pressed(kKeyA)) {
        mState = mNextState = eStateHub;
        if (mMetaManager) mMetaManager->GoTo(9);
    } else if (pressed(kKeyO) || pressed(kKeyP)) {
        // With both letters pressed in one frame O wins, as gold needs P alone.
        const bool gold = pressed(kKeyP) && !pressed(kKeyO);
        // The last cell is left alone.
        for (int i = 0; i < kLastCell; ++i) {
            const SLevelRecord& rec = g_CurrentProfile.Levels[static_cast<std::size_t>(i)];
            mMap->SetCellBest(i, rec.BestTime, true);
            // P turns every cell in the loop to 5. O only raises the low states: 0 or 1 becomes 2,
            // while 4 stays 4. The states are read from the profile but written to the map, so
            // they reach the profile only with the next StoreProgress.
            int state = rec.CellState;
            if (gold)
                state = 5;
            else if (state == 0 || state == 1)
                state = 2;
            mMap->SetCellState(i, state, true);
        }
    } else if (g_AwardsTracker) {
        if (pressed(kKey1))
            g_AwardsTracker->GrantNextInGroup(0);
        else if (pressed(kKey2))
            g_AwardsTracker->GrantNextInGroup(1);
        else if (pressed(kKey3))
            g_AwardsTracker->GrantNextInGroup(2);
    }
}

// Draws by the same mState that Update used, then the award window last so that it lies on top of
// the frozen state.
void CLogic::Render()
{
    switch (mState) {
    case eStateLevel:
        if (mLevel) mLevel->Render();
        break;
    case eStateMap:
        if (mMap) mMap->Render();
        break;
    case eStateShop:
        if (mShop) mShop->Render();
        break;
    case eStateHub:
        if (mMetaManager) mMetaManager->Render();
        break;
    case eStateIntro:
        if (mIntro) mIntro->Render();
        break;
    case eStateEnding:
        if (mEndGame) mEndGame->Render();
        break;
    default:
        break;
    }
    if (g_AwardsMenu && g_AwardsMenu->IsShowingAward()) g_AwardsMenu->Render();
}

bool CLogic::ReInit()
{
    // Can come in any state, so objects that exist only at times, such as the level, are tested
    // before the call is passed on.
    if (g_DialogManager) g_DialogManager->ReInit();
    if (mMetaManager) mMetaManager->ReInit();
    if (g_NewTalker) g_NewTalker->ReInit();
    if (g_ProductHint) g_ProductHint->ReInit();
    if (mShop) mShop->ReInit();
    if (g_Dimmer) g_Dimmer->ReInit();
    if (mLevel) mLevel->ReInit();
    if (mMap) mMap->ReInit();
    if (g_Hints) g_Hints->ReInitAll();
    ReInitForm(g_MarketForm);
    CWareMenu::ReInitStatic();
    CMarketMenu::ReInitStatics();
    if (g_GunsMenu) g_GunsMenu->ReInit();
    ReInitForm(g_WellBolotoForm);
    ReInitForm(g_WellGribnikForm);
    ReInitForm(g_WareForm);
    ReInitForm(g_ArmoryForm);
    for (contractWare& w : g_ContractWare) ReInitForm(w.form);
    ReInitForm(g_GoalsForm);
    ReInitForm(g_WinLevelForm);
    return true;
}
