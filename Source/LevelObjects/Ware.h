#pragma once
// The level's warehouse. Only the shared resources' life is here so far; the
// warehouse itself comes with the level objects.
namespace qelgame { class CGUIForm; }

// The warehouse form shared by every level (null until the warehouse loads it).
extern qelgame::CGUIForm* g_WareForm;

class CWare {
public:
    // Loads the resources shared by all levels; nothing to load yet: true.
    static bool LoadStatic();
    // Deletes them and clears the pointers.
    static void ReleaseStatic();
};
