/*
 * Gives game objects do-nothing defaults for loading, updating and drawing, and builds the matrix
 * that places a geometry object. The setters for the world matrix, location matrix and orientation
 * store their part and raise mDirty. GetTempMatrix3D then rebuilds the combined matrix on the next
 * read, so several changes in a row cost one rebuild.
 */
#include "qelgame/BaseObject.h"

#include <cmath>

namespace qelgame {

using M4 = qelmath::Mat4<float>;
using V3 = qelmath::Vec3<float>;

CBaseObject::CBaseObject(CGameCore* core) : mCore(core) {}
CBaseObject::~CBaseObject() = default;

long CBaseObject::LoadProperty(TiXmlElement*) { return 0; }
int CBaseObject::Load(DWORD) { return 1; }
long CBaseObject::Load(TiXmlElement*, const wchar_t*, DWORD) { return 0; }
long CBaseObject::Load(TiXmlElement* element, DWORD flags) { return Load(element, L"", flags); }
long CBaseObject::Render() { return 0; }
long CBaseObject::Update(float, CMouseCursor*) { return 0; }
long CBaseObject::Release(int) { return 0; }
void CBaseObject::SetVisible(bool visible) { mVisible = visible; }
bool CBaseObject::GetVisible() const { return mVisible; }
const std::wstring& CBaseObject::GetName() const { return mName; }
void CBaseObject::SetName(const std::wstring& name) { mName = name; }
int CBaseObject::UnLoad(DWORD) { return 1; }
void CBaseObject::LoadTransformForMesh() {}
void CBaseObject::SetAlpha(float alpha) { mAlpha = alpha; }
float CBaseObject::GetAlpha() const { return mAlpha; }
void CBaseObject::Stop(int) {}
long CBaseObject::OnEvent(int, void*) { return 0; }

CBaseGeometryObject::CBaseGeometryObject(CGameCore* core, int) : CBaseObject(core) {}

long CBaseGeometryObject::ReInit() { return 0; }

void CBaseGeometryObject::UpdateTempMatrix()
{
    M4 scale = M4::Scaling(mScale.x, mScale.y, mScale.z);
    // Points are rows multiplied from the left, so scale acts first, then orientation. Position is
    // added to row 3 afterwards and stays unscaled: with scale 2 and position x 5, local x 1 lands
    // at 7.
    M4 local = scale * mOrientation;
    local(3, 0) += mPosition.x;
    local(3, 1) += mPosition.y;
    local(3, 2) += mPosition.z;
    mTemp = local * mLocation * mWorld;
    mDirty = false;
}

const M4& CBaseGeometryObject::GetTempMatrix3D() const
{
    if (mDirty) const_cast<CBaseGeometryObject*>(this)->UpdateTempMatrix();
    return mTemp;
}

void CBaseGeometryObject::SetWorldMatrix3D(const M4& m) { mWorld = m; mDirty = true; }
void CBaseGeometryObject::SetLocationMatrix3D(const M4& m) { mLocation = m; mDirty = true; }
void CBaseGeometryObject::SetRender2D(int on) { mRender2D = on != 0; }

void CBaseGeometryObject::RebuildOrientation()
{
    V3 z = mDirection;
    z.Normalize();
    // The up vector need not be perpendicular to the direction: it only fixes x, and y is then
    // recomputed from z and x.
    V3 y = mUp;
    V3 x = y.Cross(z);
    if (x.LengthSq() == 0.0f) x = V3(1, 0, 0);
    x.Normalize();
    y = z.Cross(x);
    mOrientation = M4(x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, 0, 0, 0, 1);
    mDirty = true;
}

void CBaseGeometryObject::SetDirection3D(const V3& d)
{
    if (d.LengthSq() == 0.0f) return;
    mDirection = d;
    RebuildOrientation();
}

void CBaseGeometryObject::SetUp3D(const V3& u)
{
    if (u.LengthSq() == 0.0f) return;
    mUp = u;
    RebuildOrientation();
}

void CBaseGeometryObject::SetOrientationMatrix3D(const M4& m)
{
    mOrientation = m;
    // Rows 2 and 1 are read back so that a later SetDirection3D or SetUp3D combines with this
    // orientation, not with older vectors.
    mDirection = V3(m(2, 0), m(2, 1), m(2, 2));
    mUp = V3(m(1, 0), m(1, 1), m(1, 2));
    mDirty = true;
}

void CBaseGeometryObject::SetAngleAxisY(float radians) { SetOrientationMatrix3D(M4::RotationY(radians)); }

// Multiplying on the right turns the object about the Y axis outside its current orientation, not
// about its own tilted one.
void CBaseGeometryObject::RotateAxisY(float radians) { SetOrientationMatrix3D(mOrientation * M4::RotationY(radians)); }

} // namespace qelgame
