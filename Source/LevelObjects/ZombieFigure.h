#pragma once
// What the common and the big zombie share: the animated figure with its
// walk, flinch, strike, stand and digging-out animations, their body and
// head pick models, and the leap onto a fighter or a victim that ends in
// strikes. The figure's objects are registered with the zombie's owned
// objects, so they load, unload and go with it.
#include "LevelObjects/Zombie.h"

class CAnimManagerKt;
class CAnimUni;
namespace qelgame { class CTriangleObject3D; }

class CZombieFigure : public CZombie {
public:
    CZombieFigure();

    bool HitsHead(qelgame::CMouseCursor* cursor) override;

    CAnimManagerKt* mAnim = nullptr;
    qelgame::CTriangleObject3D* mPick = nullptr;
    qelgame::CTriangleObject3D* mRecoilPick = nullptr;
    qelgame::CTriangleObject3D* mWalkPicks[8] = {};
    qelgame::CTriangleObject3D* mHeadPicks[8] = {};
    qelgame::CTriangleObject3D* mRecoilHeadPick = nullptr;
    qelgame::CTriangleObject3D* mAttackHeadPick = nullptr;
    qelgame::CTriangleObject3D* mHeadPick = nullptr;
    CAnimUni* mWalkAnims[8] = {};
    CAnimUni* mRecoilAnim = nullptr;
    CAnimUni* mAttackAnim = nullptr;
    CAnimUni* mStandAnim = nullptr;
    CAnimUni* mAppearAnim = nullptr;
    float mWalkSpeed = 5.0f;

protected:
    // The figure, its picks and the shadow at the position.
    void Place();
    // One update of a leap (four per second) and of the strikes after it:
    // the leap moves the zombie along its segment and, on landing, gives
    // back its walking speed; every finished strike starts the next. True
    // when a strike begins in this update; `leaping` tells whether the leap
    // was still under way at its start.
    bool LeapAndStrike(float dt, bool& leaping);
    // A click on the body while the zombie can be hit (catching, walking,
    // stunned, or leaving while still on the field): the click is taken and
    // the level no longer counts as untouched. True when it was.
    bool TakesClick(qelgame::CMouseCursor* cursor);
    // The blow of a click: the voice, the flash at the cursor, the current
    // weapon's damage.
    void StrikeByClick(qelgame::CMouseCursor* cursor);
};
