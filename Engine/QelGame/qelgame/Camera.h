#pragma once
// Camera and light. The game looks straight down onto the x/z plane with an
// orthographic projection: x runs right (-512..512 in interface units), z
// runs up the screen (-384..384), y is the height above the field.
#include "qelcore/QelMath.h"
#include "qelgame/BaseObject.h"

namespace qelgame {

// View and projection follow the row-vector, left-handed convention: the
// camera looks along its direction (view +z), its up is view +y, and with the
// game's set-up world x is screen right and world z is screen up.
class CCamera {
public:
    explicit CCamera(CGameCore* core = nullptr);
    // 0 orthographic (width x height world units, times the wide factors),
    // 1 perspective (45 degrees vertical, the same aspect).
    void SetProjectionType(int type) { mType = type; }
    void SetOrthoSize(float width, float height) { mWidth = width; mHeight = height; }
    void SetWideKoef(float kx, float ky) { mKx = kx; mKy = ky; }
    void SetNearFar(float nearZ, float farZ) { mNear = nearZ; mFar = farZ; }
    void SetPosition(const qelmath::Vec3<float>& p) { mPos = p; }
    void SetDirection(const qelmath::Vec3<float>& d) { mDir = d; }
    void SetUp(const qelmath::Vec3<float>& u) { mUp = u; }
    const qelmath::Vec3<float>& GetPosition() const { return mPos; }
    // Recomputes the matrices.
    void Update(float seconds = 0.0f, CMouseCursor* cursor = nullptr);
    const qelmath::Mat4<float>& GetViewMatrix() const { return mView; }
    const qelmath::Mat4<float>& GetProjectionMatrix(int kind = 1) const { return mProj; }
    // A pixel (x, y) of a screenWidth x screenHeight screen showing the whole
    // view to the point on the plane y = 0 under it, in world units. With the
    // game's camera on a 1024 x 768 screen: x = px - 512, z = 384 - py.
    // The conversions use the current settings, Update or not.
    qelmath::Vec3<float> OrthoScreenToWorld(int screenWidth, int screenHeight, const qelmath::Vec3<float>& screen,
                                            int flags = 1) const;
    // The reverse: a world point to screen pixels (x, y) and its depth 0..1 (z).
    qelmath::Vec3<float> WorldToScreen(int screenWidth, int screenHeight, const qelmath::Vec3<float>& world) const;

private:
    void Compute(qelmath::Mat4<float>& view, qelmath::Mat4<float>& proj) const;

    CGameCore* mCore;
    int mType = 0;
    float mWidth = 1024, mHeight = 768, mKx = 1, mKy = 1, mNear = 0.1f, mFar = 1110;
    qelmath::Vec3<float> mPos{0, 1000, 0}, mDir{0, -1, 0}, mUp{0, 0, 1};
    qelmath::Mat4<float> mView = qelmath::Mat4<float>::Identity();
    qelmath::Mat4<float> mProj = qelmath::Mat4<float>::Identity();
};

struct SLightInfo {
    int Type = 3; // directional
    float Diffuse[4] = {1, 1, 1, 1};
    float Ambient[4] = {0, 0, 0, 1};
    float Specular[4] = {1, 1, 1, 1};
    qelmath::Vec3<float> Direction{0, -1, 0};
    float Range = 1000;
    float Attenuation[3] = {1, 0, 0};
    bool Enabled = true;
};

class CGameLight {
public:
    explicit CGameLight(CGameCore* core = nullptr) : mCore(core) {}
    int Init(const wchar_t* name, const SLightInfo& info) { mName = name ? name : L""; mInfo = info; return 0; }
    const SLightInfo& Info() const { return mInfo; }

private:
    CGameCore* mCore;
    std::wstring mName;
    SLightInfo mInfo;
};

} // namespace qelgame
