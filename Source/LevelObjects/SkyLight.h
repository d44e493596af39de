#pragma once
// The sky light: a beam of sunlight the level puts on the field from time to
// time, standing over a cactus weed. Seven flickers blink in turn, faster as
// the light grows stronger (its strength grows by a second each second, up to
// 3), and the spot shines as bright as the brightest of them. From a strength
// of 1 the light is active: growers nearby are drawn to it, and a click on
// the spot (or a helper that brings one) throws an oil bottle of the fuel
// well at it. The weed then burns: fireball, flames and a rising cloud, a
// small dial counting g_SkyLightTime; the light stays active that long, and
// after nine seconds of burning it is finished and the level removes it.
// A click without bottles points at the oil well (and once shows its hint).
#include "Levels/FieldObject.h"
#include "MemControlKt.h"

namespace qelgame { class CStaticObject3D; class CTriangleObject3D; }
namespace Sparvex { class CParticleEffect; }
class CBaseLevel;
class CMaxAnim;
class CGUITimerSmall;
class CCrHelper;

// How long a light stays active after a bottle hit (7 s; the fuel well sets it).
extern float g_SkyLightTime;
void SetSkyLightTime(float seconds);

class CSkyLight : public IFieldRenderable, public ILoad {
public:
    using Vec3 = qelmath::Vec3<float>;
    static constexpr int kFlickers = 7;

    CSkyLight();
    ~CSkyLight() override;
    CSkyLight(const CSkyLight&) = delete;
    CSkyLight& operator=(const CSkyLight&) = delete;

    bool Load(int loadParam) override;
    bool UnLoad(int loadParam) override;
    void Render() override;
    Vec3* GetPosition(Vec3* out) override
    {
        *out = mPosition;
        return out;
    }
    void Update(float dt, qelgame::CMouseCursor* cursor) override;

    void SetClickLock(bool lock) { mClickLock = lock; }
    // Shining, not burning, the level has a bottle and no helper is bringing one.
    bool CanTakeBottle() const;
    // A bottle arrives: the weed starts burning while the fuel well has one.
    void OnBottleHit();
    int LoadModels(int loadParam);
    void Start(float x, float y, float z, CBaseLevel* level);

    // The helper that brings this light a bottle (it points back at the
    // light); each side clears the other when it goes.
    void SetPendingCarrier(CCrHelper* carrier);
    // The carrier forgets this light and the light its carrier.
    void ClearPendingCarrier();

    CMemControlKt mMemControl;
    CGUITimerSmall* mTimer = nullptr;
    CMaxAnim* mWeed = nullptr;
    qelgame::CStaticObject3D* mFlickers[kFlickers] = {};
    qelgame::CStaticObject3D* mSpot = nullptr;
    qelgame::CStaticObject3D* mWeedBurn = nullptr;
    qelgame::CStaticObject3D* mFireballModel = nullptr;
    qelgame::CStaticObject3D* mCloudModel = nullptr;
    qelgame::CTriangleObject3D* mPick = nullptr;
    Sparvex::CParticleEffect* mFireball = nullptr;
    Sparvex::CParticleEffect* mBurn = nullptr;
    Sparvex::CParticleEffect* mCactus = nullptr;
    Sparvex::CParticleEffect* mCloud = nullptr;
    Vec3 mPosition{};
    float mPhases[kFlickers] = {1, 1, 1, 1, 1, 1, 1};
    float mBlinkTimer = 0.0f;
    float mStrength = 0.0f;
    float mBurnTime = -1.0f;
    bool mClickLock = false;
    bool mFinished = false;
    bool mActive = true;
    CBaseLevel* mLevel = nullptr;
    CCrHelper* mPendingCarrier = nullptr;
};
