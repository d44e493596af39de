#pragma once
// Rain: streaks emitted at a steady rate along a line above the scene, their
// drift following a slow wind that turns once every 10 seconds, drawn as the
// quads of a point pool.
#include "Objects/Points.h"
#include "qelgame/BaseObject.h"

#include <memory>

class CRORain : public qelgame::CBaseGeometryObject {
public:
    explicit CRORain(qelgame::CGameCore* core);
    ~CRORain() override;
    CRORain(const CRORain&) = delete;
    CRORain& operator=(const CRORain&) = delete;

    // Builds the pool (again).
    int Load(qelgame::DWORD flags) override;
    // Reads the settings; builds the pool only with flag 2 (the scene builds
    // it through Load(flags) later).
    long Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags) override;
    long Render() override;
    long Update(float dt, qelgame::CMouseCursor* cursor) override;
    long Release(int flags = 0) override;
    int UnLoad(qelgame::DWORD flags) override;
    void SetAlpha(float alpha) override;
    void UpdateTempMatrix() override;

    PointsSystem* GetPool() const { return mPool.get(); }
    const SPointsSystemDesc& GetDesc() const { return mDesc; }
    float GetWindPhase() const { return mWindPhase; }
    float GetTimer() const { return mTimer; }

private:
    void EmitDrop();

    qelgame::CGameCore* mGameCore = nullptr;
    std::unique_ptr<PointsSystem> mPool;
    float mTimer = 0.0f;
    float mWindPhase = 0.0f;
    SPointsSystemDesc mDesc;
    float mDt = 0.1f;
    float mVzMin = 800.0f, mVzMax = 1200.0f;
    float mVxMin = 50.0f, mVxMax = 200.0f;
    float mSize = 32.0f;
    float mDropAlpha = 0.15f;
    float mAlphaFactor = 1.0f;
    float mXmin = -650.0f, mXmax = 650.0f;
};
