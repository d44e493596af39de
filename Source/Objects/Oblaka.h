#pragma once
// Clouds drifting over an area of the scene. Each cloud is a random bunch of
// textured quads ("parts") lying in the screen plane; it moves with its own
// wind, its parts may spin, and a cloud that has left the area is dropped
// while new ones enter on the emitter's line after random delays. All parts
// of all clouds share one vertex buffer, packed cloud after cloud, and each
// cloud is one draw call with its own world matrix. The area and the entry
// line come from an emitter model of the model file.
#include "Objects/Points.h"
#include "qelcore/RenderTypes.h"
#include "qelgame/BaseObject.h"

#include <cstdint>
#include <vector>

namespace qelcore { class CRenderSystem; }

struct SOblakaPart {
    qelmath::Vec3<float> position{}; // relative to the cloud; y is 0
    qelmath::Vec3<float> up{0.0f, 0.0f, 1.0f};
    qelmath::Vec3<float> side{1.0f, 0.0f, 0.0f}; // up x (0, 1, 0)
    float scaleX = 1.0f, scaleY = 1.0f;
    float spin = 0.0f; // radians per second
    float alpha = 0.0f;
    float u0 = 0.0f;
};

struct SOblako {
    int rewriteEveryFrame = 0; // some part spins
    std::vector<SOblakaPart> parts;
    qelmath::Vec3<float> position{};
    qelmath::Vec3<float> velocity{};
    qelmath::Mat4<float> world = qelmath::Mat4<float>::Identity();
    qelmath::Mat4<float> spawn = qelmath::Mat4<float>::Identity();
    qelmath::AABBox3<float> bounds; // part extents relative to the position
};

class COblaka : public qelgame::CBaseGeometryObject {
public:
    static constexpr int kVerticesPerPart = 6;
    static constexpr int kBytesPerPart = kVerticesPerPart * static_cast<int>(sizeof(SPointVertex));
    static constexpr qelgame::DWORD kFvf = 0x142;

    explicit COblaka(qelgame::CGameCore* core);
    ~COblaka() override;
    COblaka(const COblaka&) = delete;
    COblaka& operator=(const COblaka&) = delete;

    int Load(qelgame::DWORD flags) override;
    long Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags) override;
    long Render() override;
    long Update(float dt, qelgame::CMouseCursor* cursor) override;
    long Release(int flags = 0) override;
    int UnLoad(qelgame::DWORD flags) override;
    void SetAlpha(float alpha) override;
    float GetAlpha() const override;
    void UpdateTempMatrix() override;

    // Moves one cloud whose vertices start at `offset`; 0 when it has left
    // the area. With `rewrite` (or when it spins) its vertices are written.
    virtual int MoveCloud(SOblako& cloud, float dt, int offset, int rewrite);
    // Makes a cloud's parts and writes them at `offset`; 0 when none were made.
    virtual int GenerateCloud(SOblako& cloud, int offset);
    // The start batch, spread over the area.
    virtual void SpawnClouds();

    const std::vector<SOblako>& GetClouds() const { return mClouds; }
    std::vector<SOblako>& Clouds() { return mClouds; }
    // Where each cloud's vertices start, in drawing order.
    std::vector<int> GetOffsets() const;
    const qelcore::CVertexBuffer& GetVertexBuffer() const { return mVertexBuffer; }
    const SPointVertex* GetVertices() const;
    const qelmath::Rect2<float>& GetArea() const { return mArea; }
    const qelmath::Vec3<float>& GetEmitter() const { return mEmitter; }
    float GetNextDelay() const { return mNextDelay; }
    float GetFrameWidth() const { return mFrameWidth; }
    int GetMaxClouds() const { return mMaxClouds; }
    int GetMaxParts() const { return mMaxParts; }

private:
    void WritePart(const SOblakaPart& part, SPointVertex* v, bool positionsOnly) const;
    SPointVertex* LockBuffer();
    void StartCloud(SOblako& cloud, const qelmath::Vec3<float>& at);
    float DrawDelay() const;

    qelcore::CRenderSystem* mRenderSys = nullptr;
    int mDeclaration = -1;
    int mRenderSeting = -1;
    SPointVertex* mLocked = nullptr;
    qelcore::CVertexBuffer mVertexBuffer;
    qelmath::Vec3<float> mEmitter{};
    qelmath::Vec3<float> mWindDir{};
    float mWindMin = 0.0f, mWindMax = 0.0f;
    int mRandomWind = 0;
    std::vector<SOblako> mClouds;
    qelcore::CTexture mTexture;
    float mFrameCount = 0.0f;
    float mFrameWidth = 0.0f;
    int mMaxClouds = 0;
    int mMaxParts = 0;
    qelmath::Rect2<float> mCloudRect;
    qelmath::Rect2<float> mPartRect;
    qelmath::Rect2<float> mArea;
    float mScaleXMin = 1.0f, mScaleXMax = 1.0f;
    int mRandomScaleX = 0;
    float mScaleYMin = 1.0f, mScaleYMax = 1.0f;
    int mRandomScaleY = 0;
    float mAlphaMin = 0.0f, mAlphaMax = 0.0f;
    int mRandomAlpha = 0;
    float mSpinMin = 0.0f, mSpinMax = 0.0f;
    int mRandomSpin = 0;
    float mDelayMax = 0.0f, mDelayMin = 0.0f;
    float mRandomDelay = 0.0f;
    float mClock = 0.0f;
    float mNextDelay = 0.0f;
    float mSpinRange = 0.0f;
    int mStartCount = 0;
    float mObjectAlpha = 1.0f;
};
