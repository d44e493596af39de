#pragma once
// The prototype registry: one ready-made object of every field object kind,
// loaded while the loading screen runs. Only the set-up steps the campaign
// controller calls and the level's load and unload calls are here so far,
// and they register nothing yet.
#include <string>

class CLoadManager {
public:
    void AddWells() {}
    void AddProducts() {}
    void AddCreatures() {}
    void AddBuildings() {}
    void CreateMenus() {}
    void Clear() {}
    // A level loads and unloads the prototypes of the kinds it uses.
    void LoadCreature(int, int) {}
    void UnLoadCreature(int, int) {}
    void LoadBuilding(int, int) {}
    void UnLoad(const std::wstring&) {}
};

// Made empty before the game starts; the screen controller deletes it at its release.
extern CLoadManager* g_LoadManager;
