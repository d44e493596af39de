#pragma once
// The prototype registry: one ready-made object of every well, product,
// creature and building kind, each under a text key ("w_gribnik",
// "pr_tykva", "cr_kamen", "cr_pr_club", "b_morda" ...). The campaign
// controller's load makes them all once, while the loading screen runs, so
// that the models, animations and effects of every field object are read
// before the first level; a level then loads and unloads the prototypes of
// the kinds it uses. The prototypes never stand on the field. The registry
// also makes one market window and one warehouse window at load time, whose
// set-up makes the shared forms of both kinds of window.
//
// No load count is kept: every Load and UnLoad goes straight to the prototype.
#include <map>
#include <string>

struct ILoad;
class CMarketMenu;
class CWareMenu;

struct SLoadEntry {
    ILoad* prototype = nullptr; // owned
    int loadParam = 0;
};

class CLoadManager {
public:
    CLoadManager() = default;
    ~CLoadManager() { Clear(); }
    CLoadManager(const CLoadManager&) = delete;
    CLoadManager& operator=(const CLoadManager&) = delete;

    // Registers a prototype (owned from then on); false, and nothing stored,
    // when the key is taken. The caller keeps a refused prototype.
    bool Add(const std::wstring& key, ILoad* prototype, int loadParam);
    // The prototype's Load (UnLoad) with the parameter, which the entry keeps;
    // false for a key that is not registered.
    bool Load(const std::wstring& key, int loadParam);
    bool UnLoad(const std::wstring& key, int loadParam);
    // A creature kind's prototypes: the four protector outfits (kind 4), the
    // three helpers (kind 5), or "cr_<word>"; the result of the last one.
    bool LoadCreature(int kind, int loadParam);
    bool UnLoadCreature(int kind, int loadParam);
    // "b_<word>" of the building kind.
    bool LoadBuilding(int kind, int loadParam);

    // The set-up steps, in this order.
    void AddWells();
    void AddProducts();
    void AddCreatures();
    void AddBuildings();
    void CreateMenus();
    // Deletes every prototype (in key order), the shared forms of the armoury
    // and of the goals object, and both windows; the registry is then empty.
    void Clear();

    ILoad* Find(const std::wstring& key) const;
    const SLoadEntry* FindEntry(const std::wstring& key) const;
    std::size_t Count() const { return mEntries.size(); }

    std::map<std::wstring, SLoadEntry> mEntries;
    CMarketMenu* mMarketMenu = nullptr;
    CWareMenu* mWareMenu = nullptr;
};

// Made empty before the game starts; the screen controller deletes it at its release.
extern CLoadManager* g_LoadManager;
