#pragma once
// CMetaDoorArrow: the marker of a door in a hub room. While the cursor is
// over the door's pick model the mouse cursor is hidden and the scene's
// arrow model bobs at the cursor along the door's direction (10 units each
// way, 8 radians a second); pressing there plays the door sound and sets
// mPressed for the room to act on.
#include "qelcore/QelMath.h"

namespace qelgame { class CMouseCursor; class CTriangleObject3D; }
class CInterfaceBack;
struct SBackObject;

class CMetaDoorArrow {
public:
    using V3 = qelmath::Vec3<float>;

    // Hides the scene's arrow entry and remembers where it stood.
    void Init(CInterfaceBack* scene, qelgame::CTriangleObject3D* pick, const wchar_t* arrowName, float dx, float dy,
              float dz);
    void Update(float seconds, qelgame::CMouseCursor* cursor);
    // The arrow's object drawn once more (over the room form) while it shows.
    void RenderArrow();
    bool IsShown() const;

    float mPhase = 0.0f;
    V3 mHome;
    V3 mOffset;
    V3 mDirection;
    qelgame::CTriangleObject3D* mPick = nullptr; // the room's
    CInterfaceBack* mScene = nullptr;            // the room's
    int mEntry = -1;                             // the arrow's scene entry
    int mPickResult = 0;
    bool mPressed = false;

private:
    SBackObject* Entry() const;
};
