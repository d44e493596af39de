#pragma once
// The prototype registry: one ready-made object of every field object kind,
// loaded while the loading screen runs. Only the set-up steps the campaign
// controller calls are here so far, and they register nothing yet.
class CLoadManager {
public:
    void AddWells() {}
    void AddProducts() {}
    void AddCreatures() {}
    void AddBuildings() {}
    void CreateMenus() {}
    void Clear() {}
};

// Made empty before the game starts; the screen controller deletes it at its release.
extern CLoadManager* g_LoadManager;
