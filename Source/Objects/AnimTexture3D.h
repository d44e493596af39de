#pragma once
// One mesh of the scene's model file whose texture steps through a numbered
// series of frame textures (BaseTexture01, 02 ...) at a fixed interval.
#include "qelcore/RenderTypes.h"
#include "qelgame/BaseObject.h"

#include <vector>

namespace qelcore { class CRenderSystem; }

class CAnimTexture3D : public qelgame::CBaseGeometryObject {
public:
    static constexpr int kMaxFrames = 99;

    explicit CAnimTexture3D(qelgame::CGameCore* core);
    ~CAnimTexture3D() override;
    CAnimTexture3D(const CAnimTexture3D&) = delete;
    CAnimTexture3D& operator=(const CAnimTexture3D&) = delete;

    int Load(qelgame::DWORD flags) override;
    long Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags) override;
    long Render() override;
    // Steps one frame per DeltaTime, as many as have passed.
    long Update(float dt, qelgame::CMouseCursor* cursor) override;
    long Release(int flags = 0) override;
    int UnLoad(qelgame::DWORD flags) override;
    void SetAlpha(float alpha) override;

    int GetFrameCount() const { return mFrameCount; }
    int GetCurrentFrame() const { return mCurrentFrame; }
    float GetTime() const { return mTime; }
    const qelcore::CMesh& GetMesh() const { return mMesh; }

private:
    qelcore::CRenderSystem* mRender = nullptr;
    std::vector<qelcore::CTexture> mFrames;
    float mTime = 0.0f;
    float mDeltaTime = 0.0f;
    int mCurrentFrame = 0;
    int mFrameCount = 0;
    qelcore::CMesh mMesh;
};
