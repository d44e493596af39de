#pragma once
// A fixed-capacity pool of textured quads ("points") drawn with one call from
// one vertex buffer. Each point has a position, a velocity, an orientation
// that spins about the vertical axis, an age and a life. The pool moves the
// points under a constant acceleration and a quadratic drag, ages them, and
// writes their quads with size, colour and strip frame taken from the point
// or from curves of the normalised age t = Age / Life (0..1).
//
// Owners fill an SPointsSystemDesc, Init the pool once, emit with AddPoint,
// advance with UpdatePoints (or Update) and draw with Render. Nothing is
// allocated after Init.
#include "qelcore/RenderTypes.h"
#include "qelgame/BaseObject.h"

#include <cstdint>
#include <vector>

using PointsSizeFunc = float (*)(float t);
using PointsColorFunc = std::uint32_t (*)(float t); // ARGB
using PointsFrameFunc = int (*)(float t);

struct SPointsSystemDesc {
    static constexpr int kNameSize = 100;
    wchar_t TextureName[kNameSize] = {};
    std::int32_t Capacity = 10;
    // Positive: ages count up and a point dies past its life. Negative: ages
    // count down from 0 to Life and start again at 0 (points never die).
    float Life = 1.0f;
    qelmath::Vec3<float> Accel{};
    float Drag = 0.0f;          // applied only when above 0
    std::int32_t FrameCount = 1; // frames side by side along u
    PointsSizeFunc SizeFunc = nullptr;   // half size
    PointsSizeFunc WidthFunc = nullptr;  // half width
    PointsSizeFunc HeightFunc = nullptr; // half height
    PointsColorFunc ColorFunc = nullptr;
    PointsFrameFunc FrameFunc = nullptr;

    // Copies a name into TextureName, cut to the room there is (99 characters).
    void SetTextureName(const wchar_t* name);
};

struct SPointsSystemPoint {
    qelmath::Vec3<float> Pos{};
    qelmath::Vec3<float> Dir{}; // the quad's vertical half-axis
    qelmath::Vec3<float> Vel{};
    float Spin = 0.0f;          // radians per second about Y
    float Age = 0.0f;
    float Size = 5.0f;          // half size where Width / Height are not positive
    float Width = -5.0f;
    float Height = -5.0f;
    std::uint32_t Color = 0x55FFFFFFu;
    float Life = 1.0f;
};

// One vertex of the pool's buffer (XYZDiffuseTex1, 24 bytes).
struct SPointVertex {
    float x, y, z;
    std::uint32_t color; // ARGB
    float u, v;
};
static_assert(sizeof(SPointVertex) == 24, "point vertices are 24 bytes");

class PointsSystem : public qelgame::CBaseGeometryObject {
public:
    static constexpr int kVerticesPerPoint = 6;
    static constexpr int kBytesPerPoint = kVerticesPerPoint * static_cast<int>(sizeof(SPointVertex));
    // One draw call takes at most 65535 vertices.
    static constexpr int kMaxCapacity = 65535 / kVerticesPerPoint;

    PointsSystem();
    ~PointsSystem() override;
    PointsSystem(const PointsSystem&) = delete;
    PointsSystem& operator=(const PointsSystem&) = delete;

    // 1 on success, 0 on failure (logged); the owner deletes a pool that failed.
    int Init(const SPointsSystemDesc& desc);
    // Dropped when the pool is full.
    void AddPoint(float x, float y, float z, float vx, float vy, float vz, float startAge, float spin);
    // Swaps the last live point into the index.
    void RemovePoint(int index);
    void UpdatePoints(float dt);
    void FillVertexBuffer();
    void FreePoints();

    using CBaseGeometryObject::Load;
    int Load(qelgame::DWORD flags) override;
    int UnLoad(qelgame::DWORD flags) override;
    long Render() override;
    long Update(float dt, qelgame::CMouseCursor* cursor) override;
    void SetAlpha(float alpha) override;

    int GetCount() const { return mCount; }
    int GetCapacity() const { return mCapacity; }
    // A live record (index below GetCount()); owners may change it in place.
    SPointsSystemPoint& GetPoint(int index) { return *mPoints[static_cast<std::size_t>(index)]; }
    const SPointsSystemPoint& GetPoint(int index) const { return *mPoints[static_cast<std::size_t>(index)]; }
    const qelcore::CVertexBuffer& GetVertexBuffer() const { return mVertexBuffer; }
    const qelcore::CTexture& GetTexture() const { return mTexture; }
    int GetRenderSeting() const { return mRenderSetting; }
    void SetRenderSeting(int id) { mRenderSetting = id; }

private:
    void WritePoint(const SPointsSystemPoint& p, SPointVertex* v) const;

    // The records, and the pointers whose first mCount are the live points.
    std::vector<SPointsSystemPoint> mRecords;
    std::vector<SPointsSystemPoint*> mPoints;
    int mCount = 0;
    int mCapacity = 0;
    int mRenderSetting = -1;

    float mLife = 1.0f;
    qelmath::Vec3<float> mAccel{};
    float mDrag = 0.0f;
    int mFrameCount = 1;
    PointsSizeFunc mSizeFunc = nullptr;
    PointsSizeFunc mWidthFunc = nullptr;
    PointsSizeFunc mHeightFunc = nullptr;
    PointsColorFunc mColorFunc = nullptr;
    PointsFrameFunc mFrameFunc = nullptr;
    qelcore::CTexture mTexture;
    int mDeclaration = -1;
    qelcore::CVertexBuffer mVertexBuffer;
    void* mLocked = nullptr;
};
