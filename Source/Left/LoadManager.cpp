/*
 * Keeps a map from text key to a ready-made object and passes load and unload requests on to it.
 * The Add methods build the objects, initialise them and register them; whatever Add refuses is
 * deleted on the spot, since ownership passes only on success. Later calls turn a kind into the
 * same key that registration used, so both sides must build their keys alike. Clear frees the
 * objects together with the two windows and the shared forms.
 */
#include "Left/LoadManager.h"

#include "Interface/ArmoryMenu.h"
#include "Interface/MarketMenu.h"
#include "Left/Win.h"
#include "LevelObjects/Building.h"
#include "LevelObjects/CrHelper.h"
#include "LevelObjects/CrProtector.h"
#include "LevelObjects/Creature.h"
#include "LevelObjects/CreatureGeneric.h"
#include "LevelObjects/Product.h"
#include "LevelObjects/WareMenu.h"
#include "LevelObjects/Well.h"
#include "Levels/LevelFactory.h"
#include "LoadProgress.h"
#include "Container.h"
#include "Utils.h"

CLoadManager* g_LoadManager = new CLoadManager();

namespace {

// Field objects and their resources load with 11; the creatures' prototypes with 8.
constexpr int kObjectParam = 11;
constexpr int kCreatureParam = 8;

// The position in these two tables is the equipment or helper number given to Init in
// AddCreatures, so reordering the keys would register prototypes under the wrong names.
const wchar_t* const kProtectorKeys[] = {L"cr_pr_basic", L"cr_pr_club", L"cr_pr_helm", L"cr_pr_range"};
const wchar_t* const kHelperKeys[] = {L"cr_hlp_basic", L"cr_hlp_fly", L"cr_hlp_recover"};

// Moves the loading screen on by one step; without a loading screen the set-up runs just the same.
void LoadStep()
{
    if (g_LoadProgress) g_LoadProgress->Step();
}

} // namespace

bool CLoadManager::Add(const std::wstring& key, ILoad* prototype, int loadParam)
{
    // The test comes before the store because operator[] below would overwrite the pointer of the
    // entry already there and lose its prototype.
    if (mEntries.count(key)) {
        LOG_ERROR(L"CLoadManager - duplicate key -%ls-!", key.c_str());
        return false;
    }
    mEntries[key] = SLoadEntry{prototype, loadParam};
    return true;
}

bool CLoadManager::Load(const std::wstring& key, int loadParam)
{
    auto it = mEntries.find(key);
    if (it == mEntries.end()) {
        LOG_WARNING(L"no %ls in load manager's map 0_0", key.c_str());
        return false;
    }
    // The parameter is kept even when the prototype is null or its own Load fails, so the entry
    // shows the last request and not the last success.
    it->second.loadParam = loadParam;
    return it->second.prototype && it->second.prototype->Load(loadParam);
}

bool CLoadManager::UnLoad(const std::wstring& key, int loadParam)
{
    auto it = mEntries.find(key);
    if (it == mEntries.end()) {
        LOG_WARNING(L"no %ls in load manager's map 0_0", key.c_str());
        return false;
    }
    it->second.loadParam = loadParam;
    return it->second.prototype && it->second.prototype->UnLoad(loadParam);
}

// One kind may stand for several prototypes. A failure in the middle of the list does not stop the
// loop, and it does not show in the result, which is that of the last key.
bool CLoadManager::LoadCreature(int kind, int loadParam)
{
    bool result = false;
    if (kind == eCrProtector) {
        for (const wchar_t* key : kProtectorKeys) result = Load(key, loadParam);
    } else if (kind == eCrHelper) {
        for (const wchar_t* key : kHelperKeys) result = Load(key, loadParam);
    } else {
        result = Load(std::wstring(L"cr_") + CreatureNameByKind(kind), loadParam);
    }
    return result;
}

bool CLoadManager::UnLoadCreature(int kind, int loadParam)
{
    bool result = false;
    if (kind == eCrProtector) {
        for (const wchar_t* key : kProtectorKeys) result = UnLoad(key, loadParam);
    } else if (kind == eCrHelper) {
        for (const wchar_t* key : kHelperKeys) result = UnLoad(key, loadParam);
    } else {
        result = UnLoad(std::wstring(L"cr_") + CreatureNameByKind(kind), loadParam);
    }
    return result;
}

bool CLoadManager::LoadBuilding(int kind, int loadParam)
{
    // A kind without a name falls back to the bare key "b_", as it does in AddBuildings. The
    // lookup uses find, so asking for an unknown kind adds nothing to the name table.
    auto it = g_BuildingNames.find(kind);
    return Load(L"b_" + (it == g_BuildingNames.end() ? std::wstring() : it->second), loadParam);
}

// Only the two HUD wells have prototypes: they read their shared forms, icons
// and effects here with no level element (so with their default counts); the
// pharmacy and the fuel well load with the level that has them.
void CLoadManager::AddWells()
{
    CWell* gribnik = new CWellGribnik();
    gribnik->LoadFromLevel(nullptr, kObjectParam);
    if (!Add(L"w_gribnik", gribnik, kObjectParam)) delete gribnik;
    CWell* boloto = new CWellBoloto();
    boloto->LoadFromLevel(nullptr, kObjectParam);
    if (!Add(L"w_boloto", boloto, kObjectParam)) delete boloto;
}

void CLoadManager::AddProducts()
{
    for (const auto& [kind, word] : g_ProductNames) {
        // The "none" kind has a name in the table but no product to build. The models are set up
        // before Add, so a registered product is complete.
        if (kind == ePrNone) continue;
        CProduct* p = kind == ePrBadTykva ? new CPrBadTykva() : new CProduct();
        p->InitModels(kind, 0.0f, 0.0f, 0.0f);
        ILoad* prototype = p;
        if (!Add(L"pr_" + word, prototype, kObjectParam)) delete prototype;
    }
}

void CLoadManager::AddCreatures()
{
    struct SGrower { int kind; int productKind; };
    // Each row pairs a creature with the product kind its Init takes. Stone creatures need their
    // own class; the other two share the generic one.
    static const SGrower kGrowers[] = {{eCrTykva, ePrTykva}, {eCrKamen, ePrKamen}, {eCrChesnok, ePrChesnok}};
    for (const SGrower& g : kGrowers) {
        CCrGeneric* c = g.kind == eCrKamen ? new CCrStone() : new CCrGeneric();
        c->Init(kCreatureParam, g.kind, g.productKind);
        ILoad* prototype = c;
        if (!Add(std::wstring(L"cr_") + CreatureNameByKind(g.kind), prototype, kCreatureParam)) delete prototype;
        LoadStep();
    }
    for (int equipment = 0; equipment < 4; ++equipment) {
        CCrProtector* c = new CCrProtector();
        c->Init(kCreatureParam, equipment);
        ILoad* prototype = c;
        if (!Add(kProtectorKeys[equipment], prototype, kCreatureParam)) delete prototype;
        LoadStep();
    }
    for (int helper = 0; helper < 3; ++helper) {
        CCrHelper* c = new CCrHelper();
        c->Init(kCreatureParam, helper);
        ILoad* prototype = c;
        if (!Add(kHelperKeys[helper], prototype, kCreatureParam)) delete prototype;
        LoadStep();
    }
}

void CLoadManager::AddBuildings()
{
    // The remainder keeps the place within 0..5 for the higher kinds too: kind 11 gives place 5.
    // Kinds for which CreateBuilding returns null are skipped without a message.
    for (int kind = 1; kind <= 11; ++kind) {
        CBuilding* b = CreateBuilding(kind);
        if (!b) continue;
        // Places 0..5 in turn: kind 6 stands on place 0, kind 7 on place 1.
        b->Init(kind % 6, kCreatureParam, nullptr);
        auto it = g_BuildingNames.find(kind);
        ILoad* prototype = b;
        if (!Add(L"b_" + (it == g_BuildingNames.end() ? std::wstring() : it->second), prototype, kCreatureParam))
            delete prototype;
    }
}

// A repeated call replaces both windows. Its two loading steps follow the ten of AddCreatures
// (three growers, four protectors, three helpers), twelve in all.
void CLoadManager::CreateMenus()
{
    delete mMarketMenu;
    mMarketMenu = new CMarketMenu();
    mMarketMenu->Init(kObjectParam);
    LoadStep();
    delete mWareMenu;
    mWareMenu = new CWareMenu();
    mWareMenu->Init(nullptr, kObjectParam);
    LoadStep();
}

// Pointers are nulled as they are freed, so the destructor can run this again after an explicit
// call and find nothing left to delete.
void CLoadManager::Clear()
{
    for (auto& [key, entry] : mEntries) {
        delete entry.prototype;
        entry.prototype = nullptr;
    }
    delete g_ArmoryForm;
    g_ArmoryForm = nullptr;
    FreeWinForms();
    delete mMarketMenu;
    mMarketMenu = nullptr;
    delete mWareMenu;
    mWareMenu = nullptr;
    mEntries.clear();
}

ILoad* CLoadManager::Find(const std::wstring& key) const
{
    const SLoadEntry* e = FindEntry(key);
    return e ? e->prototype : nullptr;
}

// The returned pointer stays valid while other keys are added, because map nodes do not move;
// Clear ends its life.
const SLoadEntry* CLoadManager::FindEntry(const std::wstring& key) const
{
    auto it = mEntries.find(key);
    return it == mEntries.end() ? nullptr : &it->second;
}
