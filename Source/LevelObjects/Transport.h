#pragma once
// The goods transport on the HUD: the vehicle that takes goods from the
// warehouse to be sold and comes back with the money. Every object it moves
// belongs to the HUD; the transport only places them.
#include "qelcore/QelMath.h"

namespace qelgame { class CStaticObject3D; class CGUIBaseObject; }
namespace Sparvex { class CParticleEffect; }
class CAnimManagerKt;
class CGamePanel;

class CTransport {
public:
    using Vec3 = qelmath::Vec3<float>;

    CTransport() = default;

    // Takes the home positions; does nothing unless every part it moves exists.
    void Load();
    // Home at vehicle level 0.
    void Reset();
    // Sets off with the money the goods will fetch.
    void Depart(int value);
    // The next vehicle (at most level 2).
    void Upgrade();
    void Update(float dt);
    bool IsAway() const { return mTripTime > mElapsed; }

    CGamePanel* mPanel = nullptr;
    CAnimManagerKt* mIdleAnim = nullptr;
    qelgame::CStaticObject3D* mRoad1 = nullptr;
    qelgame::CStaticObject3D* mRoad2 = nullptr;
    qelgame::CStaticObject3D* mVehicles[3] = {};
    qelgame::CStaticObject3D* mVehicle = nullptr;
    qelgame::CStaticObject3D* mCargoIcon = nullptr;
    qelgame::CGUIBaseObject* mUpgradeButton = nullptr;
    qelgame::CGUIBaseObject* mLabel = nullptr;
    Vec3 mAnimHome{}, mRoadHome{}, mVehicleNear{}, mVehicleFar{}, mCargoHome{}, mLabelHome{}, mButtonHome{};
    Sparvex::CParticleEffect* mEffect = nullptr;
    float mTripTime = 100.0f;
    float mElapsed = 1000000.0f;
    float mIdleDelay = 0.0f;
    bool mFlipped = false;
    bool mHasWare = true;
    int mValue = -10000000;
    int mVehicleLevel = 0;
    // Set by Depart, cleared when the value is paid: a trip pays once, even one of no length.
    bool mUnpaid = false;

private:
    void PlayRandomIdle(int level);
    void SlideHomePicture(float down);  // 0 shown .. 1 hidden
    void SlideTripPicture(float down);  // 0 shown .. 1 hidden
};
