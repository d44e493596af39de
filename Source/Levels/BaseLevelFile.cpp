// The level file "Data\Levels\<name>": scene, side panel, money, workers,
// buildings on their six places, wells, creatures, zombie waves, market and
// warehouse options. Element and attribute names match without regard to case.
#include "Levels/BaseLevel.h"

#include "Game.h"
#include "GamePanel.h"
#include "Interface/ArmoryMenu.h"
#include "Interface/FieldMenu.h"
#include "Interface/InterfaceBack.h"
#include "Interface/MarketMenu.h"
#include "Interface/NewMap.h"
#include "Interface/ShopMenu.h"
#include "Left/Win.h"
#include "LevelObjects/Building.h"
#include "LevelObjects/Creature.h"
#include "LevelObjects/Well.h"
#include "LevelObjects/WareMenu.h"
#include "Utils.h"
#include "Weapon/Weapon.h"
#include "qelcore/QelString.h"
#include "qelgame/Models.h"

#include <algorithm>
#include <cstdio>

namespace {

using qelxml::kNoLimit;
using qelxml::kNoLimitF;

// Index into the shop's mLevels. LoadLevel treats a level above zero as owned and preloads that
// creature kind.
constexpr int kShopItemProtector = 15;
// Sane bounds for counts the file may give without a limit of their own:
// each creature stands on the field at once, and the wave counts are summed.
constexpr int kMaxStartCreatures = 100;
// StepWave sums eight of these counts into leftTotal, so at the cap a wave holds 79,992 zombies,
// which fits easily in an int.
constexpr int kMaxWaveZombies = 9999;
constexpr int kShopItemHelper = 16;

// One row per location, indexed by level number divided by fifteen. A new row also needs the range
// test in ChooseScene widened.
struct SLocation {
    const wchar_t* scene;
    const wchar_t* ambience;
    const wchar_t* sidePanel;
    bool rain;
};

// Fifteen levels per location, in campaign order.
const SLocation kLocations[5] = {
    {L"back_ogorod.xml", L"AS_Ogorod", L"wide_side_panel_04", false},
    {L"back_boloto.xml", L"AS_Boloto", L"wide_side_panel_02", true},
    {L"back_kladbishe.xml", L"AS_Kladbische", L"wide_side_panel_03", false},
    {L"back_ogon.xml", L"AS_Vulkan", L"wide_side_panel_05", false},
    {L"back_razvaliny.xml", L"AS_Zamok", L"wide_side_panel_01", false},
};

// Gives 0 when there is no shop menu or the index is out of range, so callers can test for an
// owned item without checking either.
int ShopLevel(int item)
{
    return g_ShopMenu && item >= 0 && item < CShopMenu::kItemCount ? g_ShopMenu->mLevels[item] : 0;
}

} // namespace

// The level number decides the scene first; the file's Model counts only when the number falls
// outside the table. This has to run before ReadBuildings, which loads the place underlayers from
// the mBackModelFile chosen here.
void CBaseLevel::ChooseScene(TiXmlElement* root, int loadParam)
{
    std::wstring model = L"back_boloto.xml";
    std::wstring fileModel;
    TiXmlElement* iface = FirstChildElementUpper(root, "Interface");
    TiXmlElement* back = iface ? FirstChildElementUpper(iface, "Back") : nullptr;
    if (back) {
        qelxml::ReadText(back, "Model", model);
        qelxml::ReadText(back, "FileModel", fileModel); // not used
    } else {
        // The scene then comes from the level number alone (or the default).
        LOG_WARNING(L"level %ls has no Interface/Back", mFileName.c_str());
    }

    // Cleared before anything is created, so that a failure below leaves a null back, which Update
    // and Render both test for. Split and rain get neutral values because the code below sets them
    // only for a matching scene or location.
    delete mBack;
    mBack = nullptr;
    mBackSplitLayer = -1;
    g_LevelRain = false;

    // Truncated toward zero: -14..-1 count as the garden too.
    const int q = mLevelNumber / 15;
    // Level 16 gives 16 / 15 = 1, the second row, with rain. Level 75 gives 5, past the table, so
    // the file's scene name stays.
    std::wstring name = model;
    if (q >= 0 && q <= 4) {
        const SLocation& loc = kLocations[q];
        name = loc.scene;
        g_LevelAmbience = loc.ambience;
        g_LevelRain = loc.rain;
        delete g_SidePanelScene;
        g_SidePanelScene = LoadModel(L"dhw_wide_side_panel_01.QELM", loc.sidePanel, 11);
    }

    mBack = CreateBack(name.c_str());
    if (mBack) {
        // A zero result means failure: the half-made back is dropped and the level goes on without
        // one.
        if (mBack->LoadBack(L"Data\\Backs\\" + name) == 0) {
            delete mBack;
            mBack = nullptr;
        } else {
            mBack->Load(static_cast<qelgame::DWORD>(loadParam));
        }
    }

    // The split is where Render cuts the back in two. With 30, RenderObjectsRange(0, 30) is drawn
    // before the field objects and (30, -1) after them, so the later layers cover creatures and
    // zombies. With -1 the whole back is drawn first.
    struct SSceneModel {
        const wchar_t* scene;
        const wchar_t* model;
        int split;
    };
    static const SSceneModel kModels[5] = {
        {L"back_boloto.xml", L"dhw_back_boloto.QELM", 30},     {L"back_ogorod.xml", L"dhw_back_ogorod.QELM", 22},
        {L"back_kladbishe.xml", L"dhw_back_kladbishe.QELM", -1}, {L"back_razvaliny.xml", L"dhw_back_razvaliny.QELM", -1},
        {L"back_ogon.xml", L"dhw_back_ogon.QELM", 7},
    };
    // Compared with the final name, so a scene named by the file gets its model too. The match is
    // exact, including case; an unknown name keeps the split at -1.
    for (const SSceneModel& m : kModels)
        if (name == m.scene) {
            mBackModelFile = m.model;
            mBackSplitLayer = m.split;
        }
}

void CBaseLevel::ReadBuildings(TiXmlElement* root, int loadParam)
{
    bool occupied[6] = {};
    if (TiXmlElement* buildings = FirstChildElementUpper(root, "Buildings")) {
        int flag = 0;
        // The attributes are negative, so NoWare of 1 turns the warehouse off. When one is absent,
        // the true set by LoadLevel stands.
        if (qelxml::ReadInt(buildings, "NoWare", flag)) mHasWare = flag == 0;
        if (qelxml::ReadInt(buildings, "NoMarket", flag)) mHasMarket = flag == 0;
        for (TiXmlElement* e = IterateChildrenElementUpper(buildings, "Building", nullptr); e;
             e = IterateChildrenElementUpper(buildings, "Building", e)) {
            int place = 0;
            qelxml::ReadInt(e, "NumPos", place);
            // A negative remainder would index before the array: -1 % 6 is -1.
            if (place < 0) {
                LOG_WARNING(L"negative NumPos %i in level building", place);
                continue;
            }
            // Places past five wrap, so 7 marks place 1, while Init below still receives the full
            // 7.
            occupied[place % 6] = true;
            std::wstring type;
            if (!qelxml::ReadText(e, "Type", type)) {
                LOG_WARNING(L"no Type tag in level building");
                continue;
            }
            CBuilding* b = CreateBuilding(BuildingKindByName(type));
            if (!b) {
                LOG_WARNING(L"bad building type");
                continue;
            }
            b->mLevel = this;
            b->Init(place, loadParam, e);
            // A building with no Ready attribute starts active; any value other than 1 deactivates
            // it.
            int ready = 1;
            qelxml::ReadInt(e, "Ready", ready);
            if (ready == 1)
                b->Activate();
            else
                b->Deactivate();
            mBuildings.push_back(b);
        }
    }
    for (int i = 0; i < 6; ++i)
        mPlaceUnderlayers[i] = mBackModelFile.empty()
                                   ? nullptr
                                   : LoadBUnderlayer(mBackModelFile.c_str(), i, occupied[i],
                                                     static_cast<unsigned>(loadParam));
}

void CBaseLevel::ReadWells(TiXmlElement* root, int loadParam)
{
    TiXmlElement* wells = FirstChildElementUpper(root, "Wells");
    if (!wells) return;
    CWellBoloto* lastSwamp = nullptr;
    bool mushroom = false;
    for (TiXmlElement* e = IterateChildrenElementUpper(wells, "Well", nullptr); e;
         e = IterateChildrenElementUpper(wells, "Well", e)) {
        std::wstring type;
        if (!qelxml::ReadText(e, "Type", type)) {
            LOG_WARNING(L"no well type");
            continue;
        }
        const int kind = WellKindByName(type);
        if (kind == eNoWell) {
            LOG_WARNING(L"wrong well type");
            continue;
        }
        CWell* well = CreateWell(kind);
        // Depends on the kind alone, so the map's requirement is set even if CreateWell returned
        // null.
        if (kind == eGribnik && g_NewMap) g_NewMap->SetMushroomRequirement(mLevelNumber);
        if (kind == eBoloto && g_NewMap) g_NewMap->SetSwampRequirement(mLevelNumber);
        if (!well) continue;
        if (!well->LoadFromLevel(e, loadParam)) LOG_WARNING(L"well additional init failed");
        well->mLevel = this;
        if (kind == eFuel) {
            // One fuel well per level: a later one replaces an earlier one.
            delete mFuelWell;
            // Kept out of mWells, so Update and Render handle the fuel well separately, in their
            // own place in the order.
            mFuelWell = static_cast<CWellFuel*>(well);
        } else {
            mWells.push_back(well);
            if (kind == eGribnik) mushroom = true;
            if (kind == eBoloto) lastSwamp = static_cast<CWellBoloto*>(well);
        }
    }
    // Decided after the loop because the two kinds may come in either order in the file. With
    // several swamp wells, only the last one has its bucket lowered.
    if (lastSwamp && !mushroom) lastSwamp->LowerBucket();
}

void CBaseLevel::ReadCreatures(TiXmlElement* root)
{
    TiXmlElement* creatures = FirstChildElementUpper(root, "Creatures");
    if (!creatures) return;
    for (TiXmlElement* e = IterateChildrenElementUpper(creatures, "Creature", nullptr); e;
         e = IterateChildrenElementUpper(creatures, "Creature", e)) {
        std::wstring type;
        if (!qelxml::ReadText(e, "Type", type)) {
            LOG_WARNING(L"no creature type");
            continue;
        }
        const int kind = CreatureKindByName(type);
        switch (kind) {
        case eCrTykva:
            if (mPanel) mPanel->AddBuyable(1, true);
            break;
        case eCrKamen:
            if (mPanel) mPanel->AddBuyable(3, true);
            break;
        case eCrChesnok:
            if (mPanel) mPanel->AddBuyable(2, true);
            break;
        default:
            LOG_ERROR(L"no such buyable creature!");
            break;
        }
        mPreloadKinds.push_back(kind);
        int ready = 0;
        // Without Ready the kind can be bought but none stands on the field at the start.
        qelxml::ReadInt(e, "Ready", ready, 0, kMaxStartCreatures);
        for (int i = 0; i < ready; ++i) {
            const float r = RandomFloat();
            // Centred on zero: r = 0.25 gives x = 256 and r = 0.75 gives x = -256.
            AddCreature(kind, Vec3{(0.5f - r) * 1024.0f, 100.0f, 600.0f});
        }
    }
}

void CBaseLevel::ReadWaves(TiXmlElement* root)
{
    mWaves.clear();
    TiXmlElement* waves = FirstChildElementUpper(root, "ZombieWaves");
    if (!waves) return;
    for (TiXmlElement* e = IterateChildrenElementUpper(waves, "Wave", nullptr); e;
         e = IterateChildrenElementUpper(waves, "Wave", e)) {
        SZombieWave w;
        // Times are any finite seconds (a negative repeat ends the wave).
        qelxml::ReadFloat(e, "StartFrom", w.startFrom, -kNoLimitF, kNoLimitF);
        float to = 0.0f;
        // Stored as a width, not an end time: StartFrom 10 and StartTo 25 give 15. Without StartTo
        // the width is 0 and the start is exact.
        w.startSpan = qelxml::ReadFloat(e, "StartTo", to, -kNoLimitF, kNoLimitF) ? to - w.startFrom : 0.0f;
        qelxml::ReadFloat(e, "RepeatFrom", w.repeatFrom, -kNoLimitF, kNoLimitF);
        w.repeatSpan = qelxml::ReadFloat(e, "RepeatTo", to, -kNoLimitF, kNoLimitF) ? to - w.repeatFrom : 0.0f;
        for (int i = 0; i < 6; ++i) {
            char name[8];
            // Names count from 1 and the array from 0, so Dohl1 fills dohl[0]. The longest name
            // takes six of the eight chars, terminator included.
            std::snprintf(name, sizeof name, "Dohl%i", i + 1);
            qelxml::ReadInt(e, name, w.dohl[i], 0, kMaxWaveZombies);
        }
        // StepWave sends these out only after all six dohl counts are used up, and the zdorov ones
        // last.
        qelxml::ReadInt(e, "Let", w.let, 0, kMaxWaveZombies);
        qelxml::ReadInt(e, "Zdorov", w.zdorov, 0, kMaxWaveZombies);
        w.elapsed = 0.0f;
        // With 10 and 15 from above, a random 0.4 gives a start at 16 seconds. A negative result
        // means the wave never starts, since StepWave returns at once.
        w.nextStart = w.startFrom + RandomFloat() * w.startSpan;
        // StepWave reads a phase of 1 or more as waiting for nextStart; anything lower would begin
        // spawning before the left counts are filled.
        w.phase = 1.0f;
        mWaves.push_back(w);
    }
}

// Returns false if the document can't be loaded or its root is not Level. By then the windows are
// already closed and the bucket and preload list reset, so a failed call does not leave the level
// as it was.
bool CBaseLevel::LoadLevel(int loadParam)
{
    if (g_ArmoryMenu) g_ArmoryMenu->mLevel = this;
    // While one of these windows is open, Update returns early, so one left over would keep the
    // new level frozen.
    delete mCollectionsWindow;
    mCollectionsWindow = nullptr;
    delete mStarsWindow;
    mStarsWindow = nullptr;
    delete mKeysWindow;
    mKeysWindow = nullptr;
    SelectWeapon(GetCurrentWeaponType());
    mHasWare = mHasMarket = true;
    mBucketKind = 0;
    mBucket = nullptr;
    mPreloadKinds.clear();

    delete mLevelDoc;
    // Held as a member because the elements passed to other loaders belong to it; they stay valid
    // until the next load deletes the document.
    mLevelDoc = new TiXmlDocument();
    const std::wstring path = L"Data\\Levels\\" + mFileName;
    if (!qelxml::LoadDocument(*mLevelDoc, path)) {
        LOG_ERROR(L"CBaseLevel::Init failed load %ls!", path.c_str());
        return false;
    }
    TiXmlElement* root = mLevelDoc->RootElement();
    if (!root || !qelcore::EqualNoCase(root->ValueStr(), "Level")) {
        LOG_ERROR(L"CBaseLevel can't find Level tag!");
        return false;
    }

    ChooseScene(root, loadParam);

    if (ShopLevel(kShopItemHelper) > 0) {
        mPreloadKinds.push_back(eCrHelper);
        // Shop levels count from 1 and helper levels from 0, so shop level 3 becomes helper level
        // 2.
        SetHelperLevel(ShopLevel(kShopItemHelper) - 1);
    }
    if (ShopLevel(kShopItemProtector) > 0) {
        mPreloadKinds.push_back(eCrProtector);
        SetProtectorLevel(0);
    }

    if (TiXmlElement* win = FirstChildElementUpper(root, "Win"); win && mWin) mWin->Load(win, loadParam);

    mMoney = 0;
    qelxml::ReadInt(root, "StartMoney", mMoney, 0, kNoLimit);
    int workers = 0;
    // The count is the value + 500, so negative values are how a file asks for
    // fewer than 500; below -500 there would be a negative count.
    qelxml::ReadInt(root, "WorkersNum", workers, -500, kNoLimit - 500);
    // No attribute gives 500 workers, and -480 gives 20. The upper limit above is lowered by 500
    // so that this sum can't pass kNoLimit.
    mFreeWorkers = workers + 500;
    if (mPanel) mPanel->SetWorkersNum(mFreeWorkers);

    // ReadBuildings overwrites all six pointers without freeing them, so the old underlayers must
    // go first.
    for (qelgame::CStaticObject3D*& u : mPlaceUnderlayers) {
        delete u;
        u = nullptr;
    }
    ReadBuildings(root, loadParam);

    int bonuses = 0;
    qelxml::ReadInt(root, "BonusesLevel", bonuses, 0, 3);
    // Comes before ReadCreatures and the two fixed entries below, so the buyables they add are not
    // followed by a reset.
    if (mPanel) mPanel->Reset(bonuses);

    ReadWells(root, loadParam);
    ReadCreatures(root);
    if (mPanel) {
        // These two are offered on every level, whatever the file lists.
        mPanel->AddBuyable(4, true);
        mPanel->AddBuyable(5, true);
    }
    ReadWaves(root);

    if (TiXmlElement* market = FirstChildElementUpper(root, "Market"); market && mMarketMenu)
        mMarketMenu->LoadFromLevel(market);
    // Called even when the file has no Ware element, so LoadFromLevel must accept null here; the
    // market loader is skipped in that case.
    if (mWareMenu) mWareMenu->LoadFromLevel(FirstChildElementUpper(root, "Ware"));
    return true;
}
