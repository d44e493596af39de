#pragma once
// The field's geometry. Stand-in: the field rectangle and its random point;
// the mover of creatures and zombies comes with them.
#include "qelcore/QelMath.h"

extern const qelmath::Vec3<float> g_FieldCenter; // (0, 100, -49)
extern const float g_FieldWidth;                 // 468
extern const float g_FieldDepth;                 // 332

// A point drawn uniformly on the field: the first draw gives z, the second x.
qelmath::Vec3<float> RandomFieldPoint();

// The point lies on the field (the bounds inclusive); y is not used.
bool IsInsideField(float x, float y, float z);
