/*
 * Holds the field as a rectangle about a centre point, x from -234 to 234 and z from -215 to 117,
 * and draws or tests points by those same bounds.
 */
#include "LevelObjects/RoamArea.h"

#include "GameRandom.h"

const qelmath::Vec3<float> g_FieldCenter{0.0f, 100.0f, -49.0f};
const float g_FieldWidth = 468.0f;
const float g_FieldDepth = 332.0f;

qelmath::Vec3<float> RandomFieldPoint()
{
    const float r1 = RandomFloat();
    const float r2 = RandomFloat();
    return {g_FieldCenter.x + g_FieldWidth * (0.5f - r2), g_FieldCenter.y, g_FieldCenter.z + g_FieldDepth * (0.5f - r1)};
}

bool IsInsideField(float x, float, float z)
{
    return x >= g_FieldCenter.x - g_FieldWidth / 2 && x <= g_FieldCenter.x + g_FieldWidth / 2 &&
           z >= g_FieldCenter.z - g_FieldDepth / 2 && z <= g_FieldCenter.z + g_FieldDepth / 2;
}
