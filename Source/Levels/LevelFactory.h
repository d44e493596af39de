#pragma once
// Makers of the level's objects by kind or scene file name (each object only
// constructed, nothing loaded), and the list of goods icons flying over the
// field or a window.
#include "qelcore/QelMath.h"

#include <vector>

class CBuilding;
class CZombie;
class CWell;
class CInterfaceBack;
namespace qelgame { class CBaseGeometryObject; }

// Null for kind 0; any other kind gives a building of that kind (the
// building deals with a kind it does not know).
CBuilding* CreateBuilding(int kind);
// 0 splitting, 1 big, 2 flying, 3 slug; null otherwise.
CZombie* CreateZombie(int kind);
// 0 mushroom, 1 pharmacy, 2 swamp, 3 fuel; null otherwise.
CWell* CreateWell(int kind);
// The volcano scene for exactly "back_ogon.xml" (case matters), else a plain scene.
CInterfaceBack* CreateBack(const wchar_t* fileName);

struct SFlyItem {
    qelmath::Vec3<float> from;
    qelmath::Vec3<float> to;
    qelgame::CBaseGeometryObject* object; // not owned
    float duration;
    float elapsed;
    bool noFadeIn;
    bool noFadeOut;
};

// Icons flying from one point to another on an arc of height 50, fading in
// over the first half and out over the second unless told not to. The list
// does not own the objects: an owner keeps each alive until its flight ends
// (its duration after Add) and gets it back at alpha 1.
class CFlyItemList {
public:
    CFlyItemList() { mItems.reserve(16); }
    // False (nothing added) without an object.
    bool Add(float fromX, float fromY, float fromZ, float toX, float toY, float toZ,
             qelgame::CBaseGeometryObject* object, float duration, bool noFadeIn, bool noFadeOut);
    // Advances every flight; a finished one leaves the list.
    void Update(float dt);
    // Draws every flight in insertion order; the number drawn.
    int Render();
    std::size_t Count() const { return mItems.size(); }
    // Drops every flight at once: for when the objects they draw go.
    void Clear() { mItems.clear(); }

    // Where and how visible a flight is at t = elapsed / duration.
    static qelmath::Vec3<float> PointAt(const SFlyItem& item, float t);
    static float AlphaAt(const SFlyItem& item, float t);

private:
    std::vector<SFlyItem> mItems;
};
