/*
 * Builds, restarts, pauses and tears down a level. Init creates the goals object, the panel, the
 * warehouse and the market with their windows, links them and reads the level file; Restart keeps
 * these, throws away the field objects and reads the file again. Load, UnLoad and ReInit pass one
 * call on to the parts the level holds. Release deletes what the level owns and nulls the
 * pointers, so the destructor can call it even after an earlier Release.
 */
#include "Levels/BaseLevel.h"

#include "EngineGlobals.h"
#include "Game.h"
#include "GamePanel.h"
#include "Hints.h"
#include "Interface/ArmoryMenu.h"
#include "Interface/FieldMenu.h"
#include "Interface/InterfaceBack.h"
#include "Interface/MarketMenu.h"
#include "Interface/YesNoMenu.h"
#include "Left/LoadManager.h"
#include "Left/Win.h"
#include "LevelObjects/Building.h"
#include "LevelObjects/Creature.h"
#include "LevelObjects/Market.h"
#include "LevelObjects/Product.h"
#include "LevelObjects/SkyLight.h"
#include "LevelObjects/Ware.h"
#include "LevelObjects/WareMenu.h"
#include "LevelObjects/Well.h"
#include "LevelObjects/Zombie.h"
#include "Levels/LevelInfo.h"
#include "Utils.h"
#include "qelgame/Models.h"
#include "qelgame/SoundSystem.h"

#include <algorithm>

std::wstring g_LevelAmbience;
bool g_LevelRain = false;

namespace {

// Deletes through the ILoad base, so each T must derive from it and be a complete type here.
// Nulling the entries makes a second pass over the same list harmless, as deleting null does
// nothing.
template <typename T>
void DeleteAll(std::vector<T*>& list)
{
    for (T*& p : list) {
        delete static_cast<ILoad*>(p);
        p = nullptr;
    }
}

} // namespace

CBaseLevel::CBaseLevel(const wchar_t* fileName) : mFileName(fileName ? fileName : L"")
{
    // These are starting capacities, not limits; the vectors may grow beyond them.
    mCreatures.reserve(50);
    mZombies.reserve(kMaxZombies);
    mWells.reserve(5);
    mBuildings.reserve(10);
    mProducts.reserve(20);
    mSkyLights.reserve(kMaxSkyLights);
    mFieldObjects.reserve(128);
    mDepthScratch.reserve(128);
    mArmory = g_ArmoryMenu;
    // Registers the address of the pointer, which is still null; the scene loaded later is then
    // covered too.
    mMemControl.Register(&mBack);
    for (qelgame::CStaticObject3D*& u : mPlaceUnderlayers) mMemControl.Register(&u);
}

// The virtual call to Release runs this class's own version, even for a derived level, because the
// derived part is already gone by then.
CBaseLevel::~CBaseLevel()
{
    if (mLevelInfo) mLevelInfo->FreeWaveZombies();
    delete mLevelDoc;
    mLevelDoc = nullptr;
    Release();
}

// Meant to run once per level: it assigns new objects without deleting earlier ones. The order
// matters, since the panel needs the warehouse's cart time and both menus keep a pointer to the
// warehouse.
bool CBaseLevel::Init(int loadParam)
{
    if (mLevelInfo) mLevelInfo->CreateWaveZombies();
    mWin = new CWin();
    mWin->mLevel = this;
    mFieldObjects.clear();

    mPanel = new CGamePanel();
    mPanel->mLevel = this;
    if (!mPanel->Init(loadParam)) {
        // What was made before the failure, such as mWin, stays in its member until Release
        // deletes it.
        delete mPanel;
        mPanel = nullptr;
        return false;
    }
    mWare = new CWare();
    mWare->Init(L"Basic");
    mWare->mLevel = this;
    mPanel->SetCartTime(mWare->mCartTime);

    mWareMenu = new CWareMenu();
    mWareMenu->mWare = mWare;
    mWareMenu->mLevel = this;
    mWareMenu->Init(L"BASIC", loadParam);

    mMarket = new CMarket();
    mMarket->mOwnerLevel = this;
    mMarket->Init(loadParam);

    mMarketMenu = new CMarketMenu();
    mMarketMenu->mWare = mWare;
    mMarketMenu->mLevel = this;
    mMarketMenu->Init(loadParam);
    // The market and its menu point at each other, so they can be linked only when both exist.
    mMarket->mMenu = mMarketMenu;
    mMarketMenu->mMarket = mMarket;

    // Comes last, when the panel, warehouse and market that the level may refer to are in place.
    if (!LoadLevel(11)) return false;
    SetMoney(mMoney);
    return true;
}

// Unlike Release, it also empties the lists and the creature counts, so the next reading starts
// from nothing, and it keeps the windows and the scene.
void CBaseLevel::DeleteFieldObjects()
{
    // Objects leave the field list before they are deleted.
    mFieldObjects.clear();
    DeleteAll(mCreatures);
    DeleteAll(mZombies);
    DeleteAll(mBuildings);
    DeleteAll(mProducts);
    DeleteAll(mSkyLights);
    DeleteAll(mWells);
    delete mFuelWell;
    mFuelWell = nullptr;
    mCreatures.clear();
    mZombies.clear();
    mBuildings.clear();
    mProducts.clear();
    mSkyLights.clear();
    mWells.clear();
    mCreatureCounts.clear();
}

// Brings the level back to its start without recreating the windows: the old field goes first,
// then the surviving parts are reset, then the file is read. The level stays paused until Resume.
bool CBaseLevel::Restart()
{
    if (g_SoundSystem) g_SoundSystem->Stop(L"Music_Menu", 2.0f);
    mSkyLightTimer = 0.0f;
    mHintBlocked = false;
    if (g_Hints) g_Hints->DeleteAll();
    mProtectorCount = mHelperCount = 0;
    mWaves.clear();
    // The flights draw icons the wells and the carried bottle own: they go
    // with the field objects, before the paused level draws them again.
    mFlyItems.Clear();
    DeleteFieldObjects();
    mPaused = true;
    mProtectorLevel = mHelperLevel = 0;
    mBucketKind = 0;
    // Only dropped, not deleted: the level does not own the carried model.
    mBucket = nullptr;

    if (mMarket) mMarket->Reset();
    if (mWare) mWare->Clear();
    if (mWareMenu) mWareMenu->Reset();
    if (mMarketMenu) mMarketMenu->Reset();
    if (mArmory) mArmory->Reset();

    LoadLevel(11);

    if (mWin) mWin->Start();
    if (mMarket) mMarket->Reset();
    if (mHasMarket && g_Hints) {
        const Vec3 p = GetPosFromT(L"dhw_pole_dom_01.QELT", L"dom_transport1_hint_T");
        g_Hints->AddHintFromFile(L"dhw_pole_dom_01.QELM", L"pole_dom_transport1_hint", L"dhw_pole_dom_01.QELT",
                                 L"pole_dom_transport_01_T", p);
    }
    SetMoney(mMoney);
    return true;
}

// Hands the same parameter to each part. The wells and buildings are called without a null test,
// so this must not follow Release, which leaves null entries in the lists; the same goes for
// UnLoad and ReInit.
bool CBaseLevel::Load(int loadParam)
{
    const unsigned p = static_cast<unsigned>(loadParam);
    mMemControl.Load(p);
    if (mPanel) mPanel->Load(loadParam);
    if (mWareMenu) mWareMenu->Load(loadParam);
    if (mMarketMenu) mMarketMenu->Load(loadParam);
    if (mMarket) mMarket->Load(loadParam);
    if (mWin) mWin->Load(p);
    if (mFuelWell) mFuelWell->Load(loadParam);
    for (CWell* w : mWells) w->Load(loadParam);
    // Creature kinds are loaded through the shared manager, so their resources can be ready before
    // any such creature exists on the field.
    for (int kind : mPreloadKinds)
        if (g_LoadManager) g_LoadManager->LoadCreature(kind, loadParam);
    for (CBuilding* b : mBuildings) {
        b->Load(loadParam);
        if (g_LoadManager) g_LoadManager->LoadBuilding(b->mKind, loadParam);
    }
    return true;
}

bool CBaseLevel::UnLoad(int loadParam)
{
    const unsigned p = static_cast<unsigned>(loadParam);
    mMemControl.UnLoad(p);
    if (mPanel) mPanel->UnLoad(loadParam);
    if (mWareMenu) mWareMenu->UnLoad(loadParam);
    if (mMarket) mMarket->UnLoad(loadParam);
    if (mMarketMenu) mMarketMenu->UnLoad(loadParam);
    if (mWin) mWin->UnLoad(p);
    if (mFuelWell) mFuelWell->UnLoad(loadParam);
    for (CWell* w : mWells) w->UnLoad(loadParam);
    for (int kind : mPreloadKinds)
        if (g_LoadManager) g_LoadManager->UnLoadCreature(kind, loadParam);
    for (CBuilding* b : mBuildings) {
        // Uses find because operator[] would add an empty name for an unknown kind. A kind without
        // a name is skipped.
        auto it = g_BuildingNames.find(b->mKind);
        if (g_LoadManager && it != g_BuildingNames.end()) g_LoadManager->UnLoad(L"b_" + it->second, loadParam);
    }
    return true;
}

bool CBaseLevel::ReInit()
{
    for (CCreature* c : mCreatures) c->ReInit();
    for (CZombie* z : mZombies) z->ReInit();
    for (CWell* w : mWells) w->ReInit();
    for (CBuilding* b : mBuildings) b->ReInit();
    for (CProduct* p : mProducts) p->ReInit();
    if (mFuelWell) mFuelWell->ReInit();
    if (mPanel) mPanel->ReInit();
    if (mWare) mWare->ReInit();
    if (mMarket) mMarket->ReInit();
    if (mWareMenu) mWareMenu->ReInit();
    if (mMarketMenu) mMarketMenu->ReInit();
    if (mWin) mWin->ReInit();
    return true;
}

// Pop-ups and hints go first, then the field objects, then the windows, and the registered scene
// models last. mArmory and mLevelInfo are left alone, as they are borrowed. The level document is
// freed by the destructor, not here.
void CBaseLevel::Release()
{
    delete mCollectionsWindow;
    mCollectionsWindow = nullptr;
    delete mStarsWindow;
    mStarsWindow = nullptr;
    delete mKeysWindow;
    mKeysWindow = nullptr;
    delete mGunsWindow;
    mGunsWindow = nullptr;
    // A leave question still open goes with the level; after its answer the
    // frame has deleted it and cleared the pointer already.
    delete mYesNo;
    mYesNo = nullptr;
    // The buildings' hints borrow the buildings' trigger models: they go first.
    if (g_Hints) g_Hints->DeleteAll();
    // The entries become null; the lists keep their length.
    mFieldObjects.clear();
    DeleteAll(mCreatures);
    DeleteAll(mZombies);
    DeleteAll(mWells);
    DeleteAll(mBuildings);
    DeleteAll(mProducts);
    DeleteAll(mSkyLights);
    delete mPanel;
    mPanel = nullptr;
    delete mFuelWell;
    mFuelWell = nullptr;
    delete mWare;
    mWare = nullptr;
    delete mMarket;
    mMarket = nullptr;
    delete mWareMenu;
    mWareMenu = nullptr;
    delete mMarketMenu;
    mMarketMenu = nullptr;
    delete mWin;
    mWin = nullptr;
    mMemControl.Release();
}

// The pause is a flag, not a counter: one Resume ends it however many times Pause was called.
void CBaseLevel::Pause()
{
    StopAllBuildingSounds();
    if (mWin) mWin->PauseMusic();
    mPaused = true;
}

// Clears only its own flag; IsPaused stays true while mHintBlocked is set.
void CBaseLevel::Resume()
{
    if (mWin) mWin->ResumeMusic();
    mPaused = false;
}

void CBaseLevel::ShowEscMenu()
{
    g_NextScreen = 10;
    Pause();
}

void CBaseLevel::Leave()
{
    Pause();
    if (mWin) mWin->StopMusic();
}

// Passes on the goals object's result. Any value but -1 means the level is over, and the hints are
// removed at once.
int CBaseLevel::GetResult()
{
    if (!mWin) return 0;
    const int result = mWin->GetResult();
    if (result != -1 && g_Hints) g_Hints->DeleteAll();
    return result;
}
