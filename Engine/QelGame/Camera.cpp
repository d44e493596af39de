/*
 * Builds left-handed view and projection matrices from the camera's fields and converts between
 * window pixels and world points. Update stores the matrices, while both conversions compute fresh
 * ones, so they reflect field changes made since the last Update.
 */
#include "qelgame/Camera.h"

#include <cmath>

namespace qelgame {

using M4 = qelmath::Mat4<float>;
using V3 = qelmath::Vec3<float>;

CCamera::CCamera(CGameCore* core) : mCore(core) { Update(); }

void CCamera::Compute(M4& view, M4& proj) const
{
    // Look-at, left-handed: z along the direction, x = up x z, y = z x x.
    V3 z = mDir;
    z.Normalize();
    V3 x = mUp.Cross(z);
    if (x.LengthSq() == 0.0f) x = V3(1, 0, 0); // up parallel to the direction
    x.Normalize();
    V3 y = z.Cross(x);
    view = M4(x.x, y.x, z.x, 0,
              x.y, y.y, z.y, 0,
              x.z, y.z, z.z, 0,
              -x.Dot(mPos), -y.Dot(mPos), -z.Dot(mPos), 1);

    // Zero extents become 1 because they are divisors below.
    float w = mWidth * mKx, h = mHeight * mKy;
    float depth = mFar - mNear;
    if (w == 0.0f) w = 1.0f;
    if (h == 0.0f) h = 1.0f;
    if (depth == 0.0f) depth = 1.0f;
    if (mType == 0) {
        // Orthographic: x and y across the view map to -1..1, and depth maps to 0 at the near
        // plane and 1 at the far plane.
        proj = M4(2.0f / w, 0, 0, 0,
                  0, 2.0f / h, 0, 0,
                  0, 0, 1.0f / depth, 0,
                  0, 0, -mNear / depth, 1);
    } else {
        // Pi/8 is half of a 45 degree vertical field of view, giving about 2.414. A 1024 by 768
        // view then has an xScale of about 1.811.
        float yScale = 1.0f / std::tan(3.14159265f / 8.0f);
        float xScale = yScale * h / w;
        proj = M4(xScale, 0, 0, 0,
                  0, yScale, 0, 0,
                  0, 0, mFar / depth, 1,
                  0, 0, -mNear * mFar / depth, 0);
    }
}

void CCamera::Update(float, CMouseCursor*) { Compute(mView, mProj); }

V3 CCamera::OrthoScreenToWorld(int screenWidth, int screenHeight, const V3& screen, int) const
{
    if (screenWidth <= 0 || screenHeight <= 0) return {};
    M4 view, proj;
    Compute(view, proj);
    M4 inverse = (view * proj).Inverse();
    float nx = 2.0f * screen.x / static_cast<float>(screenWidth) - 1.0f;
    // Pixel y grows downwards, so it is flipped: row 0 gives 1 and the bottom gives -1.
    float ny = 1.0f - 2.0f * screen.y / static_cast<float>(screenHeight);
    // The ray through the pixel, from the near plane to the far plane, meets y = 0.
    V3 a = inverse.TransformPoint({nx, ny, 0.0f});
    V3 b = inverse.TransformPoint({nx, ny, 1.0f});
    float dy = a.y - b.y;
    // A level ray has no single crossing with the ground, so the near point is dropped onto it.
    if (dy == 0.0f) return {a.x, 0.0f, a.z};
    // With a.y 10 and b.y -30, t is 10 / 40 = 0.25, a quarter of the way along.
    float t = a.y / dy;
    V3 p = a + (b - a) * t;
    p.y = 0.0f;
    return p;
}

V3 CCamera::WorldToScreen(int screenWidth, int screenHeight, const V3& world) const
{
    M4 view, proj;
    Compute(view, proj);
    V3 ndc = (view * proj).TransformPoint(world);
    return {(ndc.x + 1.0f) * 0.5f * static_cast<float>(screenWidth),
            (1.0f - ndc.y) * 0.5f * static_cast<float>(screenHeight), ndc.z};
}

} // namespace qelgame
