#pragma once
// The field's geometry and the mover every creature and zombie walks with.
//
// The field is a rectangle of the x/z plane (the camera looks along y, so y
// only orders depth). Its distance weighs z more than x: the field is seen at
// a slant, so a step toward the back covers more ground than one sideways.
//
// CRoamArea goes in a straight line from mFrom to mTo at mSpeed field units
// per second and, when it arrives, heads for a fresh random field point, so
// an idle mover wanders for ever. Start begins the appearing jump: one second
// on an arc whatever its length. Owners read mSegmentEnded right after Update
// to react to an arrival.
#include "qelcore/QelMath.h"

extern const qelmath::Vec3<float> g_FieldCenter; // (0, 100, -49); its y is the height of random points
extern const float g_FieldWidth;                 // 468 along x
extern const float g_FieldDepth;                 // 332 along z
extern const float g_FieldDepthScale;            // 14/39: divides z differences in the field distance
extern const float g_AppearDuration;             // 1 s: the first segment after Start

// While false, Start sends a new mover toward the right-hand middle of the
// field; the first tutorial level sets it once and it stays set.
extern bool g_RoamRandomStart;

// sqrt(dx^2 + (dz / g_FieldDepthScale)^2); dy is not used.
float FieldDistance(float dx, float dy, float dz);
// Inside the field rectangle, borders included; y is not used.
bool IsInsideField(float x, float y, float z);
// A point drawn uniformly on the field: the first draw gives z, the second x.
qelmath::Vec3<float> RandomFieldPoint();

class CRoamArea {
public:
    using Vec3 = qelmath::Vec3<float>;

    CRoamArea() = default;
    virtual ~CRoamArea() = default;
    CRoamArea(const CRoamArea&) = default;
    CRoamArea& operator=(const CRoamArea&) = default;

    virtual Vec3 ClampToField(float x, float y, float z) const;
    virtual Vec3 RandomPoint() const;
    // Where the mover will be when a shot of that speed from (x, y, z)
    // reaches it (half the straight travel time ahead on its current line).
    // A shot of speed 0 or less never gets there: the current position.
    virtual Vec3 PredictPosition(float speed, float x, float y, float z) const;
    // Runs away from the point: the offset from the threat, stretched by
    // halves while the target stays inside the field (fewer times the longer
    // the offset); keeps the current segment when no direction stays inside.
    virtual void ChooseTargetAwayFrom(float x, float y, float z);
    virtual void MoveTo(float fromX, float fromY, float fromZ, float toX, float toY, float toZ);
    virtual void Update(float dt);
    virtual void Start(float x, float y, float z);
    virtual void SetSpeed(float speed);

    // The sector 0..n-1 of the segment's direction: 0 is +x, growing toward +z.
    int GetDirectionSector(int n) const;

    bool mMoving = false;
    bool mSegmentEnded = false;
    Vec3 mFrom{};
    Vec3 mTo{};
    Vec3 mPos{};
    float mProgress = 0.0f;
    float mSpeed = 50.0f;
    float mStep = 0.0f;

private:
    void ComputeStep();
};
