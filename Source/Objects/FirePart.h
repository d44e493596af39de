#pragma once
// A fire with flame particles: an optional procedural fire plus two point
// pools, flames from a 32-frame strip that rise, turn and fade from orange to
// red, and large soft glows drawn additively. Both pools emit at a fixed
// interval around the fire's base.
//
// The particle curves are plain functions; they read the scale and alpha of
// the object being updated from two globals. The two emission timers are
// shared by every fire of this kind.
#include "Objects/Points.h"
#include "qelgame/BaseObject.h"

#include <cstdint>
#include <string>

class CFire;

extern float g_FirePartScale;
extern float g_FirePartAlpha;
extern float g_FirePartFlameTimer;
extern float g_FirePartOverlayTimer;

float FirePartFlameSize(float t);
std::uint32_t FirePartFlameColor(float t);
int FirePartFlameFrame(float t);
float FirePartOverlaySize(float t);
std::uint32_t FirePartOverlayColor(float t);

class CFirePart : public qelgame::CBaseGeometryObject {
public:
    static constexpr int kFlameCapacity = 200;
    static constexpr int kOverlayCapacity = 50;

    explicit CFirePart(qelgame::CGameCore* core);
    ~CFirePart() override;
    CFirePart(const CFirePart&) = delete;
    CFirePart& operator=(const CFirePart&) = delete;

    int Load(qelgame::DWORD flags) override;
    long Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags) override;
    long Render() override;
    long Update(float dt, qelgame::CMouseCursor* cursor) override;
    long Release(int flags = 0) override;
    int UnLoad(qelgame::DWORD flags) override;
    void LoadTransformForMesh() override;
    void SetAlpha(float alpha) override;
    void UpdateTempMatrix() override;

    CFire* GetFire() const { return mFire; }
    PointsSystem* GetFlames() const { return mFlames; }
    PointsSystem* GetOverlay() const { return mOverlay; }
    const qelmath::Vec3<float>& GetEmitCenter() const { return mCenter; }
    float GetScaleFactor() const { return mScaleFactor; }
    float GetAlphaFactor() const { return mAlphaFactor; }

private:
    struct SEmitter {
        float dx, dz;   // spread about the centre
        float dvx, dvz; // speeds
        float interval; // seconds between two particles
    };
    void Emit(PointsSystem& pool, const SEmitter& e, float zBehind);
    void ReadEmitter(const TiXmlElement* element, std::wstring& texture, SEmitter& e);
    void HandWorld();

    qelgame::CGameCore* mGameCore = nullptr;
    CFire* mFire = nullptr;
    PointsSystem* mOverlay = nullptr;
    PointsSystem* mFlames = nullptr;
    SPointsSystemDesc mFlameDesc;
    qelmath::Vec3<float> mAccel{0.0f, 0.0f, 20.0f};
    float mDrag = 0.01f;
    std::wstring mFlameTexture = L"FX_part_fire_x32_2.tga";
    std::wstring mOverlayTexture = L"spot_part.tga";
    SEmitter mFlameEmit{20.0f, 10.0f, 5.0f, 20.0f, 0.1f};
    SEmitter mOverlayEmit{12.0f, 0.0f, 20.0f, 50.0f, 0.15f};
    qelmath::Vec3<float> mCenter{};
    float mScaleFactor = 1.0f;
    float mAlphaFactor = 1.0f;
};
