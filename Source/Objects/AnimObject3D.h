#pragma once
// An animated model standing where a scene model stands, playing one of its
// animations once or in a loop, blended in or not.
#include "qelgame/BaseObject.h"

#include <string>

namespace qelgame { class CModelAnimation3D; }

class CAnimObject3D : public qelgame::CBaseGeometryObject {
public:
    explicit CAnimObject3D(qelgame::CGameCore* core);
    ~CAnimObject3D() override;
    CAnimObject3D(const CAnimObject3D&) = delete;
    CAnimObject3D& operator=(const CAnimObject3D&) = delete;

    int Load(qelgame::DWORD flags) override;
    long Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags) override;
    long Render() override;
    long Update(float dt, qelgame::CMouseCursor* cursor) override;
    long Release(int flags = 0) override;
    int UnLoad(qelgame::DWORD flags) override;
    void LoadTransformForMesh() override;
    void SetAlpha(float alpha) override;
    float GetAlpha() const override;
    // 1 stops the animation; 0 (a scene reset) only one that does not loop.
    void Stop(int mode = 0) override;
    void UpdateTempMatrix() override;
    void SetRender2D(int on) override;

    // Plays as the scene file asks: looped or once, blended or not.
    virtual void PlayDefault();
    virtual void Play();
    virtual void PlayLoop();
    virtual void PlayBlend();
    virtual void PlayBlendLoop();

    qelgame::CModelAnimation3D* GetAnimation() const { return mAnimation; }
    const std::wstring& GetAnimName() const { return mAnimName; }
    int GetInfinity() const { return mInfinity; }
    int GetBlend() const { return mBlend; }

private:
    int mInfinity = 1;
    int mBlend = 0;
    std::wstring mAnimName;
    qelmath::Mat4<float> mModelTransform = qelmath::Mat4<float>::Identity();
    qelgame::CModelAnimation3D* mAnimation = nullptr;
};
