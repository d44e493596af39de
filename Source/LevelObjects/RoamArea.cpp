#include "LevelObjects/RoamArea.h"

#include "GameRandom.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

const qelmath::Vec3<float> g_FieldCenter{0.0f, 100.0f, -49.0f};
const float g_FieldWidth = 468.0f;
const float g_FieldDepth = 332.0f;
const float g_FieldDepthScale = 14.0f / 39.0f;
const float g_AppearDuration = 1.0f;

bool g_RoamRandomStart = false;

float FieldDistance(float dx, float, float dz)
{
    const float sz = dz / g_FieldDepthScale;
    return std::sqrt(dx * dx + sz * sz);
}

bool IsInsideField(float x, float, float z)
{
    return x >= g_FieldCenter.x - g_FieldWidth * 0.5f && x <= g_FieldCenter.x + g_FieldWidth * 0.5f &&
           z >= g_FieldCenter.z - g_FieldDepth * 0.5f && z <= g_FieldCenter.z + g_FieldDepth * 0.5f;
}

qelmath::Vec3<float> RandomFieldPoint()
{
    const float r1 = RandomFloat();
    const float r2 = RandomFloat();
    return {g_FieldCenter.x + g_FieldWidth * (0.5f - r2), g_FieldCenter.y, g_FieldCenter.z + g_FieldDepth * (0.5f - r1)};
}

CRoamArea::Vec3 CRoamArea::ClampToField(float x, float y, float z) const
{
    const float hw = g_FieldWidth * 0.5f;
    const float hd = g_FieldDepth * 0.5f;
    return {std::clamp(x, g_FieldCenter.x - hw, g_FieldCenter.x + hw), y,
            std::clamp(z, g_FieldCenter.z - hd, g_FieldCenter.z + hd)};
}

CRoamArea::Vec3 CRoamArea::RandomPoint() const { return RandomFieldPoint(); }

CRoamArea::Vec3 CRoamArea::PredictPosition(float speed, float x, float, float z) const
{
    if (!(speed > 0.0f)) return mPos;
    const Vec3 d = Vec3{x, mTo.y, z} - mPos;
    const float length = std::sqrt(d.Dot(d));
    const float t = 0.5f * length / speed;
    if (!std::isfinite(mStep)) return mPos;
    return mPos + (mTo - mFrom) * (mStep * t);
}

void CRoamArea::ChooseTargetAwayFrom(float px, float, float pz)
{
    const float dx = mPos.x - px;
    const float dz = mPos.z - pz;
    const float length = std::sqrt(dx * dx + dz * dz);
    float ux = dx;
    float uz = dz;
    if (!IsInsideField(px + 1.5f * dx, 10.0f, pz + 1.5f * dz)) {
        bool found = false;
        const float full = 2.0f * std::numbers::pi_v<float>;
        for (float a = 0.0f; a < full; a += 0.1f) {
            ux = std::cos(a) * length;
            uz = std::sin(a) * length;
            if (IsInsideField(px + 1.5f * ux, 10.0f, pz + 1.5f * uz)) {
                found = true;
                break;
            }
        }
        if (!found) return;
    }
    // Stretch the offset by halves while the target stays inside, up to an
    // offset of about 70. A threat at (or almost at) the mover's own point
    // gives an offset too short to stretch that far: its steps count as if one
    // unit long, so the stretching still ends.
    const float squared = std::max(ux * ux + uz * uz, 1.0f);
    float k = 1.5f;
    for (int i = 0;; ++i) {
        const float next = k + 0.5f;
        if (!IsInsideField(px + next * ux, 10.0f, pz + next * uz)) break;
        if (squared * static_cast<float>(i) >= 4900.0f) break;
        k = next;
    }
    MoveTo(mPos.x, mPos.y, mPos.z, px + k * ux, 10.0f, pz + k * uz);
}

void CRoamArea::ComputeStep()
{
    const Vec3 d = mTo - mFrom;
    const float distance = FieldDistance(d.x, d.y, d.z);
    // A segment of no length ends at the next update.
    mStep = distance > 0.0f ? mSpeed / distance : std::numeric_limits<float>::infinity();
}

void CRoamArea::MoveTo(float fromX, float fromY, float fromZ, float toX, float toY, float toZ)
{
    mMoving = true;
    mFrom = {fromX, fromY, fromZ};
    mTo = {toX, toY, toZ};
    mPos = mFrom;
    mProgress = 0.0f;
    ComputeStep();
}

void CRoamArea::Update(float dt)
{
    // An infinite step times a frame of no time would be no number at all.
    if (std::isinf(mStep))
        mProgress = 1.0f;
    else
        mProgress += dt * mStep;
    if (mProgress >= 1.0f || !std::isfinite(mProgress)) {
        mSegmentEnded = true;
        mProgress = 0.0f;
        mMoving = true;
        mFrom = mTo;
        mTo = RandomPoint();
        mPos = mFrom;
        ComputeStep();
    } else {
        mSegmentEnded = false;
    }
    mPos = mFrom * (1.0f - mProgress) + mTo * mProgress;
    if (!mMoving) {
        const float h = 600.0f * mProgress * (1.0f - mProgress);
        mPos += Vec3{h, h, h};
    }
}

void CRoamArea::Start(float x, float y, float z)
{
    mMoving = false;
    mFrom = {x, y, z};
    if (g_RoamRandomStart)
        mTo = RandomPoint();
    else
        mTo = {g_FieldCenter.x + 0.47f * g_FieldWidth, g_FieldCenter.y, g_FieldCenter.z};
    mPos = mFrom;
    mStep = 1.0f / g_AppearDuration;
    mProgress = 0.0f;
}

void CRoamArea::SetSpeed(float speed)
{
    mSpeed = speed;
    ComputeStep();
}

int CRoamArea::GetDirectionSector(int n) const
{
    if (n <= 0) return 0;
    const float full = 2.0f * std::numbers::pi_v<float>;
    float a = std::atan2(mTo.z - mFrom.z, mTo.x - mFrom.x);
    if (a < 0.0f) a += full;
    int sector = static_cast<int>(std::trunc(a * static_cast<float>(n) / full + 0.5f));
    if (sector >= n) sector = 0;
    return sector;
}
