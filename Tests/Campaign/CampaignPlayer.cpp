// The headless player: plays the whole campaign night after night through
// the campaign controller and the game's own level code, on the null devices
// and the shipped data set, with the frame loop at a fixed 60 Hz step.
//
// It looks at the game as a person looks at the screen (where goods lie,
// where zombies walk, which buttons are lit, what the task lines still ask)
// and acts only through the mouse: a move, a press and a release at an
// interface point, injected into the input device. It never writes level or
// campaign state.
//
//   dusk_campaign [--nights FIRST-LAST] [--seed N] [--par FILE] [--quiet]
//
// Prints one line per night: night, grade, time, gold and silver times,
// money at the end, stars after. Exits 1 unless every night played was passed
// within its silver time and nothing blocked the way (a locked cell, a
// required shop item the stars cannot buy, a night that runs out of time).
// --par writes the measured times as the par table tools/make_levels.py reads.
#include "EngineGlobals.h"
#include "Game.h"
#include "GameRandom.h"
#include "GamePanel.h"
#include "HintMenu.h"
#include "Hints.h"
#include "Interface/FieldMenu.h"
#include "Interface/MarketMenu.h"
#include "Interface/NewMap.h"
#include "Interface/NewTalker.h"
#include "Interface/ShopMenu.h"
#include "Interface/BuyInfo.h"
#include "Left/Contracts.h"
#include "Left/LoadManager.h"
#include "Left/StartRolik.h"
#include "Left/Win.h"
#include "LevelObjects/Building.h"
#include "LevelObjects/Creature.h"
#include "LevelObjects/CreatureGeneric.h"
#include "LevelObjects/Market.h"
#include "LevelObjects/Product.h"
#include "LevelObjects/SkyLight.h"
#include "LevelObjects/Ware.h"
#include "LevelObjects/WareMenu.h"
#include "LevelObjects/Well.h"
#include "LevelObjects/Zombie.h"
#include "Levels/BaseLevel.h"
#include "Logic.h"
#include "Meta/MetaManager.h"
#include "Meta/MetaScreen.h"
#include "Meta/Meta_SpecialLevel.h"
#include "Meta/SpecialLevelAmmo.h"
#include "Meta/SpecialLevelCatapult.h"
#include "Meta/SpecialLevelEnemy.h"
#include "ProfileStore.h"
#include "Support/TempDir.h"
#include "UserProfile.h"
#include "device/Devices.h"
#include "qelcore/InputSystem.h"
#include "qelcore/QelLog.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelFile.h"
#include "qelgame/GUI.h"
#include "qelgame/GameCore.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/TextManager.h"
#include "qelvideo/QelVideo.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using V3 = qelmath::Vec3<float>;
constexpr float kDt = 1.0f / 60.0f;
constexpr int kFps = 60;

V3 CentreOf(const qelgame::CGUIBaseObject* c) { return c->GetGlobalMatrix().TransformPoint(V3{}); }
bool Live(const qelgame::CGUIBaseObject* c) { return c && c->IsLive(); }

// A point of a pick model that the model answers, looked for over its box.
bool PickPoint(const qelgame::CTriangleObject3D* pick, V3& out)
{
    if (!pick) return false;
    // The box is the model's own; the model stands where its placement puts it.
    const qelmath::AABBox3<float>& local = pick->GetBox();
    const qelmath::Mat4<float> m = pick->GetTempMatrix3D();
    const V3 c0 = m.TransformPoint(local.min), c1 = m.TransformPoint(local.max);
    qelmath::AABBox3<float> b;
    b.min = {std::min(c0.x, c1.x), 0.0f, std::min(c0.z, c1.z)};
    b.max = {std::max(c0.x, c1.x), 0.0f, std::max(c0.z, c1.z)};
    const V3 c{(b.min.x + b.max.x) * 0.5f, 0.0f, (b.min.z + b.max.z) * 0.5f};
    if (pick->PickOrthoPointY(c)) {
        out = c;
        return true;
    }
    for (int i = 1; i < 8; ++i)
        for (int j = 1; j < 8; ++j) {
            const V3 p{b.min.x + (b.max.x - b.min.x) * static_cast<float>(i) / 8.0f, 0.0f,
                       b.min.z + (b.max.z - b.min.z) * static_cast<float>(j) / 8.0f};
            if (pick->PickOrthoPointY(p)) {
                out = p;
                return true;
            }
        }
    return false;
}

// The grown good of a growing vampire kind, and its buy slot's buyable.
int GrownProduct(int creatureKind)
{
    return creatureKind == eCrTykva ? ePrTykva : creatureKind == eCrChesnok ? ePrChesnok : creatureKind == eCrKamen ? ePrKamen : 0;
}
int BuyableOf(int creatureKind)
{
    switch (creatureKind) {
    case eCrTykva: return 1;
    case eCrChesnok: return 2;
    case eCrKamen: return 3;
    case eCrHelper: return 4;
    case eCrProtector: return 5;
    default: return 0;
    }
}

struct SNight {
    int night = 0;
    int grade = -1; // -1 not passed
    float time = 0.0f;
    int gold = 0, silver = 0;
    int money = 0;
    int starsAfter = 0;
    std::string problem;
};

class CPlayer {
public:
    explicit CPlayer(bool quiet) : mQuiet(quiet) {}

    bool Start(unsigned seed)
    {
        // DUSK_CAMPAIGN_DATA plays another data set (a level design being tried).
        const char* other = std::getenv("DUSK_CAMPAIGN_DATA");
        const std::filesystem::path data = other ? std::filesystem::path(other) : std::filesystem::path(DUSK_SOURCE_DIR) / "GameData";
        qelcore::CRenderSystem::SetFrameJournalDefault(false);
        mCore = std::make_unique<qelgame::CGameCore>(qeldevice::CreateNullDevices());
        mFs = std::make_unique<qelfile::CFileSystem>(data.wstring());
        mFs->InsertPath(L"Data\\Models", qelfile::eFileModel);
        mFs->InsertPath(L"Data\\Textures", qelfile::eFileTexture);
        qelfile::SetFileSystem(mFs.get());
        SetEngineGlobals(mCore.get());
        for (const wchar_t* texts : {L"DataLoc\\Texts\\Videos.xml", L"DataLoc\\Texts\\Hints.xml", L"DataLoc\\Texts\\Level.xml",
                                     L"DataLoc\\Texts\\Hub.xml"})
            g_TextManager->Load(texts);
        mCursor = std::make_unique<qelgame::CMouseCursor>(mCore.get());
        mStore = std::make_unique<CProfileStore>(mUsers.WPath());
        g_ProfileStore = mStore.get();
        g_CurrentProfile = SUserProfile();
        g_CurrentProfile.Name = L"Headless";
        g_HintMenu = new CHintMenu(mCore.get());
        if (!g_HintMenu->Load(L"Data\\Interface\\HintMenu.xml")) return false;
        g_Hints = new CHintManager();
        GameSrand(seed);
        mLogic = std::make_unique<CLogic>();
        if (!mLogic->Load()) return false;
        mLogic->StartGame(0.0f);
        return true;
    }

    void Stop()
    {
        mLogic.reset();
        delete g_Hints;
        g_Hints = nullptr;
        delete g_HintMenu;
        g_HintMenu = nullptr;
        if (g_LoadManager) g_LoadManager->Clear();
        g_ProfileStore = nullptr;
        mStore.reset();
        mCursor.reset();
        SetEngineGlobals(nullptr);
        mCore.reset();
        qelfile::SetFileSystem(nullptr);
    }

    bool mMeasuring = false; // --par: every passed night is played on to the last

    // Plays nights first..last (1-based); false when the way was blocked.
    bool Play(int first, int last, std::vector<SNight>& table);

private:
    // --- the mouse and the frame loop ---------------------------------------
    void Frame()
    {
        mCursor->SetPosition(static_cast<int>(std::lround(512.0f + mAt.x)), static_cast<int>(std::lround(384.0f - mAt.z)));
        mCore->GetInput()->Update();
        mCore->GetVideoPlayer()->Update(kDt);
        g_ClickPending = 1;
        mLogic->Update(kDt, mCursor.get());
        mLogic->Render();
        ++mFrames;
        ForgetGoneFieldObjects();
    }
    void Wait(float seconds)
    {
        for (int i = 0, n = static_cast<int>(seconds * kFps); i < n; ++i) Frame();
    }
    // A move onto the point, the left button down, and up again.
    void Click(const V3& p)
    {
        mAt = p;
        Frame();
        mCore->GetInput()->InjectButton(0, true);
        Frame();
        mCore->GetInput()->InjectButton(0, false);
        Frame();
    }
    void ClickControl(const qelgame::CGUIBaseObject* c) { Click(CentreOf(c)); }

    // --- outside the level -------------------------------------------------
    bool HandleHint();
    bool HandleTalk();
    void MapStep(int night);
    void HubStep();
    void CatapultStep(CMeta_SpecialLevel& room);
    void ShopStep();
    void IntroStep();

    // --- the level ---------------------------------------------------------
    void LevelStep(CBaseLevel& level);
    bool FieldWindows(CBaseLevel& level);
    void Plan(CBaseLevel& level);
    bool ClickZombie(CBaseLevel& level);
    bool ClickSkyLight(CBaseLevel& level);
    bool ClickProduct(CBaseLevel& level);
    bool StartBuildings(CBaseLevel& level);
    bool BuyCreatures(CBaseLevel& level);
    bool BuyBuildings(CBaseLevel& level);
    bool SendTransport(CBaseLevel& level);
    int ContractKeep(CBaseLevel& level, int kind);
    bool BuyAtMarket(CBaseLevel& level);
    void WareMenuStep(CBaseLevel& level);
    void MarketMenuStep(CBaseLevel& level);
    bool Cooling(const void* object, float seconds)
    {
        auto it = mLastClick.find(object);
        return it != mLastClick.end() && mFrames - it->second < static_cast<long>(seconds * kFps);
    }
    void Mark(const void* object) { mLastClick[object] = mFrames; }

    // Zombies, goods and sky lights come and go by the hundred in a night,
    // and the allocator hands a freed one's memory to the next new one. A
    // click remembered by address would then hold back an object never
    // clicked, and how often that happens depends on the heap's history (the
    // working folder, the environment), so the night's time would too. Their
    // clicks are kept apart and forgotten as soon as the object leaves the
    // field, in the frame it leaves.
    bool FieldCooling(const void* object, float seconds)
    {
        auto it = mFieldClick.find(object);
        return it != mFieldClick.end() && mFrames - it->second < static_cast<long>(seconds * kFps);
    }
    void FieldMark(const void* object) { mFieldClick[object] = mFrames; }
    void ForgetGoneFieldObjects()
    {
        if (mFieldClick.empty()) return;
        const CBaseLevel* level = mLogic->mState == eStateLevel ? mLogic->mLevel : nullptr;
        auto onField = [&](const void* object) {
            if (!level) return false;
            auto is = [object](const auto* o) { return static_cast<const void*>(o) == object; };
            return std::any_of(level->mZombies.begin(), level->mZombies.end(), is) ||
                   std::any_of(level->mProducts.begin(), level->mProducts.end(), is) ||
                   std::any_of(level->mSkyLights.begin(), level->mSkyLights.end(), is);
        };
        for (auto it = mFieldClick.begin(); it != mFieldClick.end();)
            it = onField(it->first) ? std::next(it) : mFieldClick.erase(it);
    }

    // The goods the night still wants, and what else its buildings take.
    std::map<int, int> mWanted;       // product kind -> units still to collect
    std::map<int, int> mInputs;       // product kind -> units the wanted chains take
    std::map<int, int> mCreatureNeed; // creature kind -> creatures still to buy
    bool mMoneyWanted = false;
    int mMoneyGoal = 0;

    void Trace(CBaseLevel& level)
    {
        std::fprintf(stderr, "  t=%5.1f money=%d workers=%d creatures=%zu zombies=%zu products=%zu lights=%zu goals:",
                     static_cast<double>(level.mWin->mLevelTime), level.GetMoney(), level.mFreeWorkers, level.mCreatures.size(),
                     level.mZombies.size(), level.mProducts.size(), level.mSkyLights.size());
        for (const CWin::SGoal& g : level.mWin->mGoals) std::fprintf(stderr, " %ls %d/%d", g_GoalKeys[g.keyIndex], g.have, g.need);
        if (level.mWare) {
            std::fprintf(stderr, " ware:");
            for (int kind : g_ProductOrder)
                if (level.mWare->GetCount(kind) > 0) std::fprintf(stderr, " %ls=%d", ProductName(kind).c_str(), level.mWare->GetCount(kind));
        }
        for (const CBuilding* b : level.mBuildings) std::fprintf(stderr, " b%d:%d", b->mKind, b->mBuildState);
        std::fprintf(stderr, "\n");
    }

public:
    bool mTrace = std::getenv("DUSK_CAMPAIGN_TRACE") != nullptr;

private:
    bool mQuiet;
    CTempDir mUsers;
    std::unique_ptr<qelgame::CGameCore> mCore;
    std::unique_ptr<qelfile::CFileSystem> mFs;
    std::unique_ptr<qelgame::CMouseCursor> mCursor;
    std::unique_ptr<CProfileStore> mStore;
    std::unique_ptr<CLogic> mLogic;
    V3 mAt{};
    bool mDown = false;
    long mFrames = 0;
    std::map<const void*, long> mLastClick;
    std::map<const void*, long> mFieldClick; // zombies, goods and sky lights on the field
    std::string mBlocked;
    int mMarketWant = 0; // the kind the open market window is for
    std::map<int, int> mLoadPlan; // what the transport is being loaded with
};

// A hint up: its OK, and when it has none (it waits for what it points at),
// a click where it points.
bool CPlayer::HandleHint()
{
    if (!g_HintMenu || !g_HintMenu->IsShown() || g_HintMenu->GetQueue().empty()) return false;
    const SHintQueueEntry& e = g_HintMenu->GetQueue().front();
    if (e.state != 1) {
        Frame();
        return true;
    }
    const std::wstring name = e.name;
    const V3 anchor = e.anchor;
    qelgame::CGUIButton* ok = g_HintMenu->GetBox() ? g_HintMenu->GetBox()->Button(qelgame::CGUIMessageBox::eBoxOk) : nullptr;
    if (Live(ok) && !Cooling(ok, 0.5f)) {
        Mark(ok);
        ClickControl(ok);
        return true;
    }
    if (!Cooling(&mLastClick, 1.0f)) {
        Mark(&mLastClick);
        Click(anchor);
        return true;
    }
    Frame();
    return true;
}

// A story talk up: the player reads it page by page, clicking on.
bool CPlayer::HandleTalk()
{
    if (!g_NewTalker || !g_NewTalker->IsActive()) return false;
    Wait(0.5f);
    Click(V3{0.0f, 0.0f, -250.0f});
    return true;
}

// The intro plays when the campaign begins: a second of it, then its skip button.
void CPlayer::IntroStep()
{
    CStartRolik* intro = mLogic->mIntro;
    V3 p;
    if (intro && intro->mSkipPick && PickPoint(intro->mSkipPick, p) && !Cooling(intro, 2.0f)) {
        Mark(intro);
        Wait(1.0f);
        Click(p);
        return;
    }
    Frame();
}

void CPlayer::MapStep(int night)
{
    CNewMap* map = mLogic->mMap;
    if (HandleHint()) return;
    if (!map || map->mState != CNewMap::eShown) {
        Frame();
        return;
    }
    const int cell = night - 1;
    if (map->GetSelectedCell() != cell) {
        SMapCell* c = map->GetCell(cell);
        if (!c || c->state < eCellOpen) {
            mBlocked = "night " + std::to_string(night) + ": its map cell is locked";
            return;
        }
        const int location = cell / CNewMap::kCellsPerLocation;
        if (map->mShownLocation != location) {
            V3 p;
            if (map->mPick[location] && PickPoint(map->mPick[location], p) && !Cooling(map->mPick[location], 1.0f)) {
                Mark(map->mPick[location]);
                Click(p);
                return;
            }
            mBlocked = "night " + std::to_string(night) + ": its location cannot be opened";
            return;
        }
        if (c->shown && !Cooling(c, 1.0f)) {
            Mark(c);
            ClickControl(c->shown);
            return;
        }
        Frame();
        return;
    }
    if (g_ShopMenu && !g_ShopMenu->HasRequiredItem()) {
        if (!g_ShopMenu->CanAffordRequiredItem()) {
            mBlocked = "night " + std::to_string(night) + ": the shop item it requires costs more stars than there are";
            return;
        }
        // The map's own shop button, or (while its hint has put it out) the
        // way through the hub, whose laboratory sells the item.
        qelgame::CGUIBaseObject* way = Live(map->mShop) ? map->mShop : map->mMainMenu;
        if (Live(way) && !Cooling(way, 2.0f)) {
            Mark(way);
            ClickControl(way);
            return;
        }
        Frame();
        return;
    }
    if (Live(map->mPlay) && !Cooling(map->mPlay, 2.0f)) {
        Mark(map->mPlay);
        ClickControl(map->mPlay);
        return;
    }
    Frame();
}

// The x of the catapult round's zombie nearest the catapult, 0 with none.
float NearestEnemyX()
{
    float x = 0.0f, z = 1e9f;
    V3 at;
    for (CMeta_SpecialLevel::CEnemy* e : g_ActiveEnemies)
        if (!e->IsDying() && e->GetPosition(&at)->z < z) {
            z = at.z;
            x = at.x;
        }
    for (CMeta_SpecialLevel::CEnemy2* e : g_ActiveEnemies2)
        if (!e->IsDying() && e->GetPosition(&at)->z < z) {
            z = at.z;
            x = at.x;
        }
    return x;
}

// The catapult round: aim at the nearest zombie, shoot whenever a shell is
// in the cup; once the results have counted up, their OK.
void CPlayer::CatapultStep(CMeta_SpecialLevel& room)
{
    if (HandleHint()) return;
    if (g_ResultsFade < 1.0f) {
        mAt = V3{NearestEnemyX(), 0.0f, -300.0f};
        const bool press = !mDown && g_Catapult && g_Catapult->GetLoaded() && g_ShotAllowed;
        if (press != mDown) mCore->GetInput()->InjectButton(0, press);
        mDown = press;
        Frame();
        return;
    }
    if (mDown) {
        mCore->GetInput()->InjectButton(0, false);
        mDown = false;
    }
    if (Live(room.mBOk) && !Cooling(room.mBOk, 10.0f)) {
        Mark(room.mBOk);
        Wait(8.0f);
        Click(room.mBOk->GetPosition3D());
        return;
    }
    Frame();
}

void CPlayer::HubStep()
{
    if (HandleTalk()) return;
    CMetaManager* hub = mLogic->mMetaManager;
    if (hub && hub->mCurrentRoom == 12)
        if (auto* room = dynamic_cast<CMeta_SpecialLevel*>(hub->mRoom)) {
            CatapultStep(*room);
            return;
        }
    if (HandleHint()) return;
    if (!hub || !hub->mRoom || !hub->mRoom->IsIdle()) {
        Frame();
        return;
    }
    // The laboratory: the shop is opened from its drawing board when an item is missing.
    if (g_ShopMenu && !g_ShopMenu->HasRequiredItem() && hub->mCurrentRoom == 6) {
        SBackObject* board = hub->mRoom->GetBackObject(hub->mRoom->GetTriangleIndex(L"magaz_T"));
        V3 p;
        if (board && board->pick && PickPoint(board->pick.get(), p) && !Cooling(board, 2.0f)) {
            Mark(board);
            Click(p);
            return;
        }
    }
    if (g_MetaButtonsForm) {
        const bool toLab = g_ShopMenu && !g_ShopMenu->HasRequiredItem() && hub->mCurrentRoom != 6;
        qelgame::CGUIBaseObject* toMap = g_MetaButtonsForm->GetChild(toLab ? L"BLab" : L"BMap");
        if (Live(toMap) && !Cooling(toMap, 2.0f)) {
            Mark(toMap);
            Click(toMap->GetPosition3D());
            return;
        }
    }
    Frame();
}

void CPlayer::ShopStep()
{
    CShopMenu* shop = mLogic->mShop;
    if (!shop || shop->mState != 2) {
        Frame();
        return;
    }
    if (shop->mBuyInfo) {
        // The purchase window: its OK.
        if (Live(shop->mBuyInfo->mOk) && !Cooling(shop->mBuyInfo, 1.0f)) {
            Mark(shop->mBuyInfo);
            Wait(0.3f);
            ClickControl(shop->mBuyInfo->mOk);
            return;
        }
        Frame();
        return;
    }
    if (HandleHint()) return;
    if (!shop->HasRequiredItem()) {
        const int item = g_NewMap ? g_NewMap->GetRequiredItem() : CShopMenu::kNoItem;
        if (item >= 0 && item < CShopMenu::kItemCount && Live(shop->mItems[item].buy) && !Cooling(shop->mItems[item].buy, 1.0f)) {
            Mark(shop->mItems[item].buy);
            ClickControl(shop->mItems[item].buy);
            return;
        }
        if (item >= 0 && item < CShopMenu::kItemCount && Cooling(shop->mItems[item].buy, 1.0f)) {
            Frame();
            return;
        }
        mBlocked = "the shop does not offer the required item " + std::to_string(item) + " (level " +
                   std::to_string(g_NewMap ? g_NewMap->GetRequiredItemLevel() : 0) + ", have " +
                   std::to_string(item >= 0 && item < CShopMenu::kItemCount ? shop->mLevels[item] : -1) + ", stars " +
                   std::to_string(mLogic->mStars) + ")";
        return;
    }
    if (Live(shop->mPlayButton) && !Cooling(shop->mPlayButton, 2.0f)) {
        Mark(shop->mPlayButton);
        ClickControl(shop->mPlayButton);
        return;
    }
    Frame();
}

// --- the level ----------------------------------------------------------------

// A find on the field (a collection item, a key, a weapon, stars) opens a
// window over it: the player reads it and clicks it away.
bool CPlayer::FieldWindows(CBaseLevel& level)
{
    CFieldWindow* windows[] = {level.mCollectionsWindow, level.mStarsWindow, level.mGunsWindow, level.mKeysWindow};
    for (CFieldWindow* w : windows) {
        if (!w) continue;
        if (w->mState == 2 && !Cooling(w, 1.0f)) {
            Mark(w);
            Wait(0.5f);
            Click(w->mClose ? CentreOf(w->mClose) : V3{});
            return true;
        }
        Frame();
        return true;
    }
    return false;
}

// What the night still asks, worked out from its task lines.
void CPlayer::Plan(CBaseLevel& level)
{
    mWanted.clear();
    mInputs.clear();
    mCreatureNeed.clear();
    mMoneyWanted = false;
    if (!level.mWin) return;
    for (const CWin::SGoal& g : level.mWin->mGoals) {
        if (g.done) continue;
        if (g.keyIndex == 0) {
            mMoneyWanted = true;
            mMoneyGoal = g.need;
        } else if (g.keyIndex <= 5) {
            mCreatureNeed[g.kind] = g.need - g.have;
        } else {
            mWanted[g.kind] += g.need - g.have;
        }
    }
    // Inputs of the buildings that make a wanted good, one level down and on.
    std::map<int, int> frontier = mWanted;
    for (int depth = 0; depth < 4 && !frontier.empty(); ++depth) {
        std::map<int, int> next;
        for (const auto& [kind, count] : frontier) {
            for (const CBuilding* b : level.mBuildings) {
                bool makes = false;
                for (const SProductCount& o : b->mInfo.mOut) makes = makes || o.kind == kind;
                if (!makes) continue;
                for (const SProductCount& in : b->mInfo.mIn) {
                    mInputs[in.kind] += in.count * std::max(count, 1);
                    next[in.kind] += in.count * std::max(count, 1);
                }
                break;
            }
        }
        frontier = std::move(next);
    }
}

bool CPlayer::ClickZombie(CBaseLevel& level)
{
    for (CZombie* z : level.mZombies) {
        if (z->IsRemoved() || z->mState == eZsDying || z->mState == eZsAppearing || FieldCooling(z, 0.25f)) continue;
        V3 p{};
        z->GetPosition(&p);
        FieldMark(z);
        Click(p);
        return true;
    }
    return false;
}

bool CPlayer::ClickSkyLight(CBaseLevel& level)
{
    // The oil derrick refills its bottles for money, one round at a time.
    if (CWellFuel* fuel = level.mFuelWell) {
        const bool lightsUp = !level.mSkyLights.empty();
        if (fuel->IsIdle() && fuel->mCount < fuel->mMax && (fuel->mCount == 0 || lightsUp) &&
            level.GetMoney() >= fuel->mUsePrice + 5 && Live(fuel->mTrigger) && !Cooling(fuel, 1.0f)) {
            Mark(fuel);
            ClickControl(fuel->mTrigger);
            return true;
        }
    }
    if (level.GetBottleCount() <= 0) return false;
    for (CSkyLight* s : level.mSkyLights) {
        if (s->mFinished || !s->mActive || s->mStrength < 1.0f || s->mBurnTime >= 0.0f || FieldCooling(s, 1.5f)) continue;
        V3 p = s->mPosition;
        if (s->mPick) PickPoint(s->mPick, p);
        FieldMark(s);
        Click(p);
        return true;
    }
    return false;
}

bool CPlayer::ClickProduct(CBaseLevel& level)
{
    for (CProduct* p : level.mProducts) {
        if (!p->IsLying() || p->mGone || p->IsReserved() || p->mKind == ePrBadTykva || FieldCooling(p, 0.5f)) continue;
        if (p->mKind != ePrMonetka && p->mKind != ePrCollection && p->mKind != ePrCastleKey && level.mWare &&
            !level.mWare->CanFit(p->mKind, 1))
            continue;
        V3 at{};
        p->GetPosition(&at);
        FieldMark(p);
        Click(at);
        return true;
    }
    return false;
}

bool CPlayer::StartBuildings(CBaseLevel& level)
{
    if (!level.mWare) return false;
    for (CBuilding* b : level.mBuildings) {
        if (b->mBuildState != 2 || Cooling(b, 1.0f)) continue;
        bool useful = false;
        int value = 0;
        for (const SProductCount& o : b->mInfo.mOut) {
            useful = useful || mWanted.count(o.kind) || mInputs.count(o.kind) || ContractKeep(level, o.kind) > level.mWare->GetCount(o.kind);
            value += level.mWare->GetPrice(o.kind) * o.count;
        }
        for (const SProductCount& in : b->mInfo.mIn) {
            value -= level.mWare->GetPrice(in.kind) * in.count;
            if (ContractKeep(level, in.kind) > 0) value = -1000; // a contract pays more for the goods
        }
        if (!useful && !(mMoneyWanted && value > 0)) continue;
        bool ok = !b->mInfo.mIn.empty();
        for (const SProductCount& in : b->mInfo.mIn) {
            // A building only for money leaves what the wanted chains take.
            const int reserve = useful ? 0 : (mInputs.count(in.kind) ? mInputs[in.kind] : 0);
            ok = ok && level.mWare->GetCount(in.kind) - reserve >= in.count;
        }
        if (!ok) continue;
        V3 p = b->mPosition;
        if (b->mTModel) PickPoint(b->mTModel, p);
        Mark(b);
        Click(p);
        return true;
    }
    return false;
}

bool CPlayer::BuyCreatures(CBaseLevel& level)
{
    if (!level.mPanel) return false;
    CGamePanel& panel = *level.mPanel;
    auto trySlot = [&](int buyable) {
        for (int i = 0; i < kBuySlotCount; ++i) {
            const CGamePanel::SBuySlot& s = panel.mSlots[static_cast<std::size_t>(i)];
            if (s.kind != buyable || !s.enabled || !Live(panel.mBuyButtons[i]) || Cooling(&panel.mSlots[i], 0.5f)) continue;
            if (level.GetMoney() < panel.GetBuyablePrice(buyable)) return false;
            Mark(&panel.mSlots[i]);
            ClickControl(panel.mBuyButtons[i]);
            return true;
        }
        return false;
    };
    // What the task lines ask for first.
    for (const auto& [kind, need] : mCreatureNeed)
        if (need > 0 && trySlot(BuyableOf(kind))) return true;
    // Workers for the goods the night's chains take, then pumpkin vampires
    // for money, while money and workers last.
    if (level.mFreeWorkers > 0) {
        auto count = [&](int kind) {
            int have = 0;
            for (CCreature* c : level.mCreatures)
                if (c->mKind == kind) ++have;
            return have;
        };
        for (int pass = 0; pass < 2; ++pass)
            for (int kind : {eCrKamen, eCrChesnok, eCrTykva}) {
                const int good = GrownProduct(kind);
                const int want = (mWanted.count(good) ? mWanted[good] : 0) + (mInputs.count(good) ? mInputs[good] : 0) +
                                 ContractKeep(level, good);
                int cap = 0;
                if (pass == 0 && want > 0) cap = std::clamp(want / 2, 2, 4);
                if (pass == 1 && mMoneyWanted && kind == eCrTykva) cap = 6;
                if (count(kind) >= cap) continue;
                if (level.GetMoney() < panel.GetBuyablePrice(BuyableOf(kind)) + 10) continue;
                if (trySlot(BuyableOf(kind))) return true;
            }
    }
    // A protector once zombies walk.
    if (!level.mZombies.empty() && level.mProtectorCount == 0 && trySlot(5)) return true;
    return false;
}

bool CPlayer::BuyBuildings(CBaseLevel& level)
{
    for (CBuilding* b : level.mBuildings) {
        if (b->mBuildState != 0 || !Live(b->mBuyButton) || Cooling(b, 1.0f)) continue;
        bool useful = false;
        for (const SProductCount& o : b->mInfo.mOut) useful = useful || mWanted.count(o.kind) || mInputs.count(o.kind);
        if (!useful || level.GetMoney() < b->mInfo.mPrice) continue;
        Mark(b);
        ClickControl(b->mBuyButton);
        return true;
    }
    return false;
}

// Goods go off with the transport: first whatever an open contract asks
// for (it pays its reward on top), then what the night's buildings will not
// take. Collected goods have counted for the task lines already.
bool CPlayer::SendTransport(CBaseLevel& level)
{
    if (!level.mWare || !level.mWareMenu || !level.mPanel || level.mPanel->IsTransportAway()) return false;
    if (!Live(level.mPanel->mMountButton) || Cooling(level.mPanel->mMountButton, 3.0f)) return false;
    CWare& ware = *level.mWare;
    const int room = kWareSlotRoom * g_TransportSlotCounts[std::clamp(level.mPanel->GetTransportLevel(), 0, 2)];
    int weight = 0;
    mLoadPlan.clear();
    bool contract = false;
    const float now = level.mWin ? level.mWin->mLevelTime : 0.0f;
    int shown = 0;
    for (const SContract* c : level.mWareMenu->mContracts) {
        if (!c || c->startTime > now || shown >= 2) continue;
        ++shown;
        bool all = true;
        int w = 0;
        for (const auto& [kind, need] : c->goods) {
            all = all && ware.GetCount(kind) - mLoadPlan[kind] >= need;
            w += need * std::max(ware.GetWeight(kind), 1);
        }
        if (!all || weight + w > room) continue;
        for (const auto& [kind, need] : c->goods) mLoadPlan[kind] += need;
        weight += w;
        contract = true;
    }
    int surplus = 0;
    for (int kind : g_ProductOrder) {
        const int keep = (mInputs.count(kind) ? mInputs[kind] : 0) + ContractKeep(level, kind);
        const int spare = ware.GetCount(kind) - mLoadPlan[kind] - keep;
        if (spare <= 0) continue;
        const int unit = std::max(ware.GetWeight(kind), 1);
        const int n = std::min(spare, (room - weight) / unit);
        if (n <= 0) continue;
        mLoadPlan[kind] += n;
        weight += n * unit;
        surplus += n;
    }
    for (auto it = mLoadPlan.begin(); it != mLoadPlan.end();)
        it = it->second <= 0 ? mLoadPlan.erase(it) : std::next(it);
    const bool full = ware.GetLoad() * 4 >= ware.mCapacity * 3;
    if (mLoadPlan.empty() || (!contract && !full && (!mMoneyWanted || surplus < 3))) return false;
    Mark(level.mPanel->mMountButton);
    ClickControl(level.mPanel->mMountButton);
    return true;
}

// Units of a kind worth keeping for a contract that is open or opens soon.
int CPlayer::ContractKeep(CBaseLevel& level, int kind)
{
    if (!level.mWareMenu) return 0;
    const float now = level.mWin ? level.mWin->mLevelTime : 0.0f;
    int keep = 0;
    for (const SContract* c : level.mWareMenu->mContracts) {
        if (!c || c->startTime > now + 30.0f) continue;
        auto it = c->goods.find(kind);
        if (it != c->goods.end()) keep = std::max(keep, it->second);
    }
    return keep;
}

void CPlayer::WareMenuStep(CBaseLevel& level)
{
    CWareMenu& menu = *level.mWareMenu;
    if (menu.mState != 2) {
        Frame();
        return;
    }
    for (const auto& [kind, count] : mLoadPlan) {
        int loaded = 0;
        for (const SWareEntry& s : menu.mSlots)
            if (s.kind == kind && s.creatureKind == 6) loaded += s.count;
        if (loaded >= count || !menu.CanLoad(kind, 6)) continue;
        const int i = menu.FindLine(kind, 6);
        if (i < 0 || menu.mLines[i].count <= 0) continue;
        qelgame::CGUIBaseObject* button = menu.mLines[i].count <= count - loaded ? menu.mLineAllButtons[i] : menu.mLineOneButtons[i];
        if (!Live(button)) continue;
        if (Cooling(&menu.mLines[i], 0.2f)) {
            Frame();
            return;
        }
        Mark(&menu.mLines[i]);
        ClickControl(button);
        return;
    }
    // Wait for the slots to settle before closing.
    for (const SWareEntry& s : menu.mSlots)
        if (s.progress < 1.0f) {
            Frame();
            return;
        }
    bool loaded = false;
    for (const SWareEntry& s : menu.mSlots) loaded = loaded || (!s.IsEmpty() && s.count > 0);
    qelgame::CGUIBaseObject* close = loaded ? menu.mOkButton : menu.mCancelButton;
    if (Live(close) && !Cooling(close, 0.5f)) {
        if (mTrace) {
            std::fprintf(stderr, "  transport:");
            for (const SWareEntry& s : menu.mSlots)
                if (!s.IsEmpty()) std::fprintf(stderr, " %ls=%d", ProductName(s.kind).c_str(), s.count);
            std::fprintf(stderr, " profit %d\n", menu.GetProfit());
        }
        Mark(close);
        ClickControl(close);
        return;
    }
    Frame();
}

// A good the chains need that nothing on the field makes comes from the market.
bool CPlayer::BuyAtMarket(CBaseLevel& level)
{
    if (!level.mHasMarket || !level.mMarket || !level.mMarketMenu || level.mMarket->IsSelling() || !level.mWare) return false;
    if (Cooling(level.mMarket, 3.0f)) return false;
    std::map<int, int> need = mInputs;
    for (const auto& [kind, count] : mWanted) need[kind] += count;
    for (const auto& [kind, count] : need) {
        if (level.mWare->GetCount(kind) >= count) continue;
        // Made here already by a grower or a building?
        bool made = false;
        for (CCreature* c : level.mCreatures) made = made || GrownProduct(c->mKind) == kind;
        for (const CBuilding* b : level.mBuildings)
            for (const SProductCount& o : b->mInfo.mOut) made = made || (o.kind == kind && b->mBuildState != 0);
        if (made) continue;
        bool offered = std::find(level.mMarketMenu->mOffered.begin(), level.mMarketMenu->mOffered.end(), kind) !=
                       level.mMarketMenu->mOffered.end();
        if (!offered || level.GetMoney() < level.mWare->GetMarketPrice(kind) * 2) continue;
        V3 p{};
        const int l = std::clamp(level.mMarket->mLevel, 0, 2);
        if (!PickPoint(level.mMarket->mPickModels[l], p)) {
            if (mTrace) std::fprintf(stderr, "  market: no point to click on the house\n");
            continue;
        }
        if (mTrace) std::fprintf(stderr, "  market: for %ls at (%.0f, %.0f)\n", ProductName(kind).c_str(), static_cast<double>(p.x), static_cast<double>(p.z));
        mMarketWant = kind;
        Mark(level.mMarket);
        Click(p);
        return true;
    }
    return false;
}

void CPlayer::MarketMenuStep(CBaseLevel& level)
{
    CMarketMenu& menu = *level.mMarketMenu;
    if (menu.mState != 2) {
        Frame();
        return;
    }
    int bought = 0;
    for (const CMarketMenu::SBox& b : menu.mBox) bought += b.count;
    const int wantedCount = std::max(2, mInputs.count(mMarketWant) ? mInputs[mMarketWant] : 2);
    if (bought < wantedCount && menu.CanAdd(mMarketWant) &&
        level.GetMoney() - menu.GetCost() >= level.mWare->GetMarketPrice(mMarketWant)) {
        for (int i = 0; i < CMarketMenu::kLines; ++i) {
            if (menu.mLines[i].kind != mMarketWant || !Live(menu.mLineButtons[i][0])) continue;
            if (Cooling(&menu.mLines[i], 0.3f)) {
                Frame();
                return;
            }
            Mark(&menu.mLines[i]);
            ClickControl(menu.mLineButtons[i][0]);
            return;
        }
    }
    qelgame::CGUIBaseObject* close = bought > 0 ? menu.mOk : menu.mCancel;
    if (mTrace) std::fprintf(stderr, "  market: %d bought, cost %d\n", bought, menu.GetCost());
    if (Live(close) && !Cooling(close, 0.5f)) {
        Mark(close);
        ClickControl(close);
        return;
    }
    Frame();
}

void CPlayer::LevelStep(CBaseLevel& level)
{
    if (HandleHint()) return;
    if (FieldWindows(level)) return;
    CWin* win = level.mWin;
    if (win && win->mState <= 2) {
        if (win->mState == 1 && Live(win->mGoalsOk) && !Cooling(win->mGoalsOk, 1.0f)) {
            Mark(win->mGoalsOk);
            Wait(0.3f);
            ClickControl(win->mGoalsOk);
            return;
        }
        Frame();
        return;
    }
    if (win && win->IsResultShown()) {
        if (win->mState == 5 && Live(win->mResultsOk) && !Cooling(win->mResultsOk, 1.0f)) {
            Mark(win->mResultsOk);
            Wait(0.5f);
            ClickControl(win->mResultsOk);
            return;
        }
        Frame();
        return;
    }
    if (level.mWareMenu && level.mWareMenu->IsOpen()) {
        WareMenuStep(level);
        return;
    }
    if (level.mMarketMenu && level.mMarketMenu->IsOpen()) {
        MarketMenuStep(level);
        return;
    }
    if (level.IsPaused()) {
        Frame();
        return;
    }
    Plan(level);
    if (ClickZombie(level) || ClickSkyLight(level) || ClickProduct(level) || StartBuildings(level) || BuyCreatures(level) ||
        BuyBuildings(level) || SendTransport(level) || BuyAtMarket(level))
        return;
    Frame();
}

bool CPlayer::Play(int first, int last, std::vector<SNight>& table)
{
    // Up to ten simulated minutes of map, hub and shop between two nights,
    // and a night that runs past three times its silver time is lost.
    for (int night = first; night <= last; ++night) {
        SNight row;
        row.night = night;
        const int cell = night - 1;
        const auto wall0 = std::chrono::steady_clock::now();
        long started = mFrames;
        // To the night: map, hub rooms and shop, until its level runs.
        while (mLogic->mState != eStateLevel || !mLogic->mLevel || mLogic->mLevel->mLevelNumber != cell) {
            if (!mBlocked.empty()) break;
            if (mTrace && (mFrames - started) % (5 * kFps) == 0)
                std::fprintf(stderr, "  state %d hub room %d hint %ls talk %d shop %d selected %d\n", mLogic->mState,
                             mLogic->mMetaManager ? mLogic->mMetaManager->mCurrentRoom : -1,
                             g_HintMenu && g_HintMenu->IsShown() && !g_HintMenu->GetQueue().empty() ? g_HintMenu->GetQueue().front().name.c_str() : L"-",
                             g_NewTalker && g_NewTalker->IsActive() ? 1 : 0, mLogic->mShop ? mLogic->mShop->mState : -1,
                             mLogic->mMap ? mLogic->mMap->GetSelectedCell() : -1);
            if (mFrames - started > 10L * 60 * kFps) {
                mBlocked = "night " + std::to_string(night) + ": could not reach it from the map";
                break;
            }
            switch (mLogic->mState) {
            case eStateMap: MapStep(night); break;
            case eStateHub: HubStep(); break;
            case eStateShop: ShopStep(); break;
            case eStateIntro: IntroStep(); break;
            case eStateLevel:
                // Another night than this one: leave it.
                Frame();
                break;
            default: Frame(); break;
            }
        }
        if (!mBlocked.empty()) {
            row.problem = mBlocked;
            table.push_back(row);
            return false;
        }
        CBaseLevel* level = mLogic->mLevel;
        row.gold = level->mWin ? level->mWin->mGoldTime : 0;
        row.silver = level->mWin ? level->mWin->mSilverTime : 0;
        const long limit = static_cast<long>(std::max(row.silver, 120) * 3) * kFps;
        started = mFrames;
        mLastClick.clear();
        mFieldClick.clear();
        float time = 0.0f;
        int money = 0;
        while (mLogic->mLevel == level && mLogic->mState == eStateLevel) {
            if (level->mWin) {
                time = level->mWin->mLevelTime;
                money = level->GetMoney();
            }
            if (mFrames - started > limit) {
                row.problem = "ran out of time";
                break;
            }
            LevelStep(*level);
            if (mTrace && level->mWin && (mFrames - started) % (10 * kFps) == 0) Trace(*level);
        }
        row.time = time;
        row.money = money;
        const SLevelRecord& rec = g_CurrentProfile.Levels[static_cast<std::size_t>(cell)];
        if (row.problem.empty()) {
            row.grade = rec.CellState >= eCellPassed ? rec.CellState - eCellPassed : -1;
            if (row.grade < 0) row.problem = "not passed";
            else if (row.grade < 1) row.problem = "passed outside its silver time";
        }
        row.starsAfter = mLogic->mStars;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        if (!mQuiet)
            std::fprintf(stderr, "night %d: %.1f s simulated in %.2f s\n", night, static_cast<double>(row.time), wall);
        table.push_back(row);
        // Measuring par times goes on past a night passed too slowly: its
        // time is what the new par is made from.
        if (!row.problem.empty() && !(mMeasuring && row.grade >= 0)) return false;
    }
    return true;
}

const char* GradeName(int grade)
{
    switch (grade) {
    case 2: return "gold";
    case 1: return "silver";
    case 0: return "passed";
    default: return "-";
    }
}

} // namespace

int main(int argc, char** argv)
{
    int first = 1, last = 75;
    unsigned seed = 20261219u;
    const char* parFile = nullptr;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--nights") && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%d-%d", &first, &last) == 1) last = first;
        } else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) {
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (!std::strcmp(argv[i], "--par") && i + 1 < argc) {
            parFile = argv[++i];
        } else if (!std::strcmp(argv[i], "--quiet")) {
            quiet = true;
        } else {
            std::fprintf(stderr, "usage: %s [--nights FIRST-LAST] [--seed N] [--par FILE] [--quiet]\n", argv[0]);
            return 2;
        }
    }
    first = std::clamp(first, 1, 75);
    last = std::clamp(last, first, 75);

    CPlayer player(quiet);
    player.mMeasuring = parFile != nullptr;
    if (!player.Start(seed)) {
        std::fprintf(stderr, "the campaign did not start\n");
        player.Stop();
        return 1;
    }
    std::vector<SNight> table;
    const auto t0 = std::chrono::steady_clock::now();
    // Nights before the first asked for are played too: the way to a night goes through them.
    const bool ok = player.Play(1, last, table);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    player.Stop();

    std::printf("%5s  %-6s  %7s  %5s  %6s  %6s  %5s  %s\n", "night", "grade", "time", "gold", "silver", "money", "stars", "");
    for (const SNight& r : table) {
        if (r.night < first) continue;
        std::printf("%5d  %-6s  %7.1f  %5d  %6d  %6d  %5d  %s\n", r.night, GradeName(r.grade), static_cast<double>(r.time),
                    r.gold, r.silver, r.money, r.starsAfter, r.problem.c_str());
    }
    std::printf("%zu nights in %.1f s\n", table.size(), wall);

    if (parFile) {
        std::ofstream out(parFile);
        out << "{\"times\": {";
        bool firstEntry = true;
        for (const SNight& r : table) {
            if (r.grade < 0) continue;
            char buf[64];
            std::snprintf(buf, sizeof buf, "%s\"%d\": %.1f", firstEntry ? "" : ", ", r.night, static_cast<double>(r.time));
            out << buf;
            firstEntry = false;
        }
        out << "}}\n";
    }
    if (!ok || static_cast<int>(table.size()) < last) {
        std::printf("FAILED: %s\n", table.empty() ? "nothing played" : table.back().problem.c_str());
        return 1;
    }
    return 0;
}
