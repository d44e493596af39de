#pragma once
// Glints along a path: short-lived squares that appear at random points of a
// point set, swell and fade in a parabola over their life and vanish. They
// come from a small pool of their own drawn with one call; a model of the
// model file gives their size and their texture (it is not drawn), and the
// size grows with the height of the point when a scale range is given.
#include "Objects/Points.h"
#include "qelcore/RenderTypes.h"
#include "qelgame/BaseObject.h"

#include <memory>
#include <vector>

namespace qelgame { class CStaticObject3D; }

struct SBlik {
    qelmath::Vec3<float> position{};
    float age = 0.0f;
};

class CROBliki : public qelgame::CBaseGeometryObject {
public:
    static constexpr int kVerticesPerGlint = 6;
    static constexpr int kBytesPerGlint = kVerticesPerGlint * static_cast<int>(sizeof(SPointVertex));
    // One draw call takes at most 65535 vertices.
    static constexpr int kMaxCapacity = 65535 / kVerticesPerGlint;

    explicit CROBliki(qelgame::CGameCore* core);
    ~CROBliki() override;
    CROBliki(const CROBliki&) = delete;
    CROBliki& operator=(const CROBliki&) = delete;

    int Load(qelgame::DWORD flags) override;
    // Never fails: what does not load shows nothing.
    long Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags) override;
    long Render() override;
    long Update(float dt, qelgame::CMouseCursor* cursor) override;
    long Release(int flags = 0) override;
    int UnLoad(qelgame::DWORD flags) override;
    void SetAlpha(float alpha) override;
    float GetAlpha() const override { return mObjectAlpha; }
    void UpdateTempMatrix() override;

    int GetCount() const { return mCount; }
    int GetCapacity() const { return mCapacity; }
    const std::vector<SBlik>& GetGlints() const { return mGlints; }
    std::vector<SBlik>& Glints() { return mGlints; }
    float GetHalfSize() const { return mHalfSize; }
    const qelcore::CVertexBuffer& GetVertexBuffer() const { return mVertexBuffer; }
    const SPointVertex* GetVertices() const;
    const qelcore::CTexture& GetTexture() const { return mTexture; }
    bool HasPoints() const { return mPoints != nullptr; }

private:
    void AddGlint(const qelmath::Vec3<float>& at);
    void WriteVertices();

    std::unique_ptr<qelgame::CStaticObject3D> mModel;
    std::unique_ptr<qelcore::CMeshPoint> mPoints;
    qelgame::CGameCore* mGameCore = nullptr;
    std::vector<SBlik> mGlints; // the first mCount are live
    int mDeclaration = -1;
    int mRenderSeting = -1;
    qelcore::CVertexBuffer mVertexBuffer;
    qelcore::CTexture mTexture;
    int mCount = 0;
    int mCapacity = 10;
    float mLife = 0.3f;
    float mVisible = 0.5f;
    float mInterval = 0.0f;
    float mHalfSize = 0.0f;
    float mAlpha = 0.25f;
    float mObjectAlpha = 1.0f;
    float mScaleMin = 1.0f, mScaleMax = 1.0f;
    float mTop = 0.0f, mBottom = 0.0f;
    float mClock = 0.0f;
};
