#pragma once
// Cback_ogon: the scene of the volcano levels. Besides everything a scene
// does, it launches a meteor from time to time. The meteor and its effects are
// ordinary entries of the scene file and its animation companion:
//   "meteorit"  a MAX_ANIM entry (CMaxAnim), flown once and held at its end;
//   "A_meteor"  a PARTICLE_EFFECT that trails the meteor while it flies;
//   "A_par_02"  a PARTICLE_EFFECT placed once at x 494, z 40 (the crater's smoke).
// The first meteor flies when the scene first updates; after that one starts
// whenever the half-rate timer passes a delay drawn between 1.5 and 10 (so
// every 3 to 20 seconds of scene time). A scene without these entries behaves
// like a plain scene; the lookups are tried every frame until they succeed.
//
// The three objects belong to their scene entries: the pointers kept here are
// cleared whenever the scene is released or loaded again.
#include "Interface/InterfaceBack.h"

namespace Sparvex { class CParticleEffect; }
class CMaxAnim;

class Cback_ogon : public CInterfaceBack {
public:
    explicit Cback_ogon(qelgame::CGameCore* core);
    ~Cback_ogon() override;

    long Update(float seconds, qelgame::CMouseCursor* cursor) override;
    long Release(int flags = 0) override;
    int LoadBackXml(const std::wstring& path) override;

    // Draws the timer value at which the next meteor starts: 1.5 .. 10.
    void NextMeteorDelay();

    Sparvex::CParticleEffect* GetSmoke() const { return mSmoke; }
    Sparvex::CParticleEffect* GetTrail() const { return mTrail; }
    CMaxAnim* GetMeteor() const { return mMeteor; }
    float GetTimer() const { return mTimer; }
    float GetDelay() const { return mDelay; }
    void SetDelay(float delay) { mDelay = delay; }

private:
    void ForgetObjects();

    Sparvex::CParticleEffect* mSmoke = nullptr; // "A_par_02", owned by its entry
    Sparvex::CParticleEffect* mTrail = nullptr; // "A_meteor", owned by its entry
    CMaxAnim* mMeteor = nullptr;                // "meteorit", owned by its entry
    float mTimer = 0.0f;                        // scene seconds at half rate
    float mDelay = 0.0f;
};
