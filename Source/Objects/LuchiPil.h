#pragma once
// Dusty light rays: a mesh of rays whose alpha drifts at random between two
// bounds, drawn once as it is and once more for each dust layer, the dust
// texture's coordinates taken from the camera-space position and scrolling.
#include "qelcore/RenderTypes.h"
#include "qelgame/BaseObject.h"

#include <vector>

namespace qelcore { class CRenderSystem; }

class CLuchiPil : public qelgame::CBaseGeometryObject {
public:
    struct SDustLayer {
        float du = 0.0f; // u offset
        float dv = 0.0f; // v offset, scrolling
        float su = 1.0f; // u scale
        float sv = 1.0f; // v scale
        float speed = 0.0f;
        qelmath::Mat4<float> matrix = qelmath::Mat4<float>::Identity();
    };

    explicit CLuchiPil(qelgame::CGameCore* core);
    ~CLuchiPil() override;
    CLuchiPil(const CLuchiPil&) = delete;
    CLuchiPil& operator=(const CLuchiPil&) = delete;

    int Load(qelgame::DWORD flags) override;
    long Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags) override;
    long Render() override;
    long Update(float dt, qelgame::CMouseCursor* cursor) override;
    long Release(int flags = 0) override;
    int UnLoad(qelgame::DWORD flags) override;
    void LoadTransformForMesh() override;
    void SetAlpha(float alpha) override;
    float GetAlpha() const override { return mObjectAlpha; }

    const std::vector<SDustLayer>& GetLayers() const { return mLayers; }
    float GetRayAlpha() const { return mRayAlpha; }
    float GetTargetAlpha() const { return mTargetAlpha; }
    float GetDirection() const { return mDirection; }
    const qelcore::CMesh& GetMesh() const { return mMesh; }
    const qelcore::SMaterial& GetMaterial() const { return mMaterial; }

private:
    void ApplyMaterial();

    qelcore::CRenderSystem* mRender = nullptr;
    qelcore::SMaterial mMaterial;
    float mIntervalMin = 0.0f, mIntervalMax = 0.0f;
    int mRandInterval = 0;
    float mAlphaMin = 0.0f, mAlphaMax = 0.0f;
    int mRandAlpha = 0;
    float mChangeClock = 0.0f;
    float mNextChange = 0.0f;
    float mRayAlpha = 0.0f;
    float mTargetAlpha = 0.0f;
    float mDirection = 0.0f;
    float mAlphaSpeed = 1.0f;
    qelcore::CMesh mMesh;
    qelcore::CTexture mDust;
    int mSeting = -1;
    std::vector<SDustLayer> mLayers;
    float mObjectAlpha = 1.0f;
};
