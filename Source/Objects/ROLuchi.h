#pragma once
// Rays of light: one model of the scene whose brightness drifts slowly at
// random. Two drifts run side by side, the model's alpha and the strength of
// an additive overlay pass drawn over it; each moves in straight lines from
// one random level to the next, every leg taking its own random time.
#include "qelgame/BaseObject.h"
#include "qelgame/PPMoveSystem.h"

#include <memory>

namespace qelgame { class CStaticObject3D; }

class CROLuchi : public qelgame::CBaseGeometryObject {
public:
    using Drift = qelgame::CPPMoveSystemTimeOld<qelgame::CPPValue<float>, float>;

    explicit CROLuchi(qelgame::CGameCore* core);
    ~CROLuchi() override;
    CROLuchi(const CROLuchi&) = delete;
    CROLuchi& operator=(const CROLuchi&) = delete;

    int Load(qelgame::DWORD flags) override;
    // Always 0; without "NameModel" the object draws nothing.
    long Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags) override;
    long Render() override;
    long Update(float dt, qelgame::CMouseCursor* cursor) override;
    long Release(int flags = 0) override;
    int UnLoad(qelgame::DWORD flags) override;
    void SetAlpha(float alpha) override;
    void UpdateTempMatrix() override;

    qelgame::CStaticObject3D* GetModel() const { return mModel.get(); }
    float GetAlphaLevel() const { return mAlphaLevel; }
    float GetOverlayLevel() const { return mOverlayLevel; }
    float GetTime1() const { return mTime1; }
    float GetTime2() const { return mTime2; }
    float GetTime1Overlay() const { return mTime1Overlay; }
    float GetTime2Overlay() const { return mTime2Overlay; }
    const Drift& GetAlphaDrift() const { return mAlphaDrift; }

private:
    static void Build(Drift& drift, float time1, float time2, float level1, float level2);
    static void Advance(Drift& drift, float dt, float& level);

    float mTime1 = 1.0f, mTime2 = 2.0f;
    float mAlpha1 = 0.1f, mAlpha2 = 0.7f;
    float mAlphaLevel = 1.0f;
    float mTime1Overlay = 1.0f, mTime2Overlay = 2.0f;
    float mAlpha1Overlay = 0.0f, mAlpha2Overlay = 0.0f;
    float mOverlayLevel = 0.0f;
    float mObjectAlpha = 1.0f;
    int mOverlay = 0;
    std::unique_ptr<qelgame::CStaticObject3D> mModel;
    Drift mAlphaDrift;
    Drift mOverlayDrift;
};
