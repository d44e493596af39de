/*
 * Loads three kinds of model from model files: drawn meshes, triangles for picking a height, and
 * named sets of points. Each loader finds its object through FindModelObject, copies what it needs
 * and then moves itself to the transform stored with the object. Drawing, boxes, picking and
 * points afterwards go through the object's current matrix, so a model can be moved freely after
 * loading. The render system supplies the file cache and does the drawing.
 */
#include "qelgame/Models.h"

#include "qelcore/ModelFile.h"
#include "qelcore/QelLog.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelXml.h"
#include "qelgame/GameCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qelgame {

namespace {

using M4 = qelmath::Mat4<float>;
using V3 = qelmath::Vec3<float>;
using Box = qelmath::AABBox3<float>;
namespace model = qelcore::model;

// The engine's failure code (the 32-bit one, negative).
constexpr long kFail = qelcore::kE_FAIL;

// Falls back to the active render system for objects without a core or whose core has no renderer.
// The result can still be null, so callers check it.
qelcore::CRenderSystem* RenderOf(CGameCore* core)
{
    if (core && core->GetRender()) return core->GetRender();
    return qelcore::GetActiveRenderSystem();
}

// The object of a model file by name (objectIndex < 0) or by index; logged
// with its names when missing.
const model::SModelObject* FindModelObject(CGameCore* core, const wchar_t* file, const wchar_t* objectName,
                                           int objectIndex, const wchar_t* extension,
                                           std::shared_ptr<const model::SModelFile>& holder)
{
    qelcore::CRenderSystem* rs = RenderOf(core);
    model::CModelFileCache* cache = rs ? &rs->Models() : nullptr;
    if (objectIndex < 0) return model::FindObject(cache, file, objectName, extension, holder);
    // The returned object lies inside the file that holder keeps alive, so the pointer is good
    // only as long as the caller holds on to it.
    holder.reset();
    if (!file || !*file) {
        QEL_LOG_ERROR(L"model object %i: no model file named", objectIndex);
        return nullptr;
    }
    // Without a render system there is no cache, and the file is read directly.
    holder = cache ? cache->Get(file, extension) : model::ReadModelFile(file, extension);
    if (!holder) return nullptr;
    if (static_cast<size_t>(objectIndex) >= holder->objects.size()) {
        QEL_LOG_ERROR(L"model file %ls has no object %i", file, objectIndex);
        return nullptr;
    }
    return &holder->objects[static_cast<size_t>(objectIndex)];
}

// Scene element attributes naming the model: File/FileModel (default: path), Name/Model/NameModel.
void ReadModelNames(TiXmlElement* element, const wchar_t* path, std::wstring& file, std::wstring& name)
{
    file = path ? path : L"";
    name.clear();
    if (!element) return;
    // The first attribute present wins, so File goes before FileModel, and the path stays when
    // neither is given. A missing name leaves name empty, which the Load methods treat as an
    // error.
    for (const char* a : {"File", "FileModel"})
        if (qelxml::ReadText(element, a, file)) break;
    for (const char* a : {"Name", "Model", "NameModel"})
        if (qelxml::ReadText(element, a, name)) break;
}

// The box of the eight corners of `box` through m.
Box TransformBox(const Box& box, const M4& m)
{
    // The box starts inside out, so the first corner sets both ends.
    V3 lo(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    V3 hi = -lo;
    for (int i = 0; i < 8; ++i) {
        // The three bits of i choose min or max per axis: i = 5 is max x, min y, max z.
        V3 c((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y, (i & 4) ? box.max.z : box.min.z);
        V3 p = m.TransformPoint(c);
        lo = V3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = V3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    return {lo, hi};
}

// Places an object at the translation of a stored transform, its rotation
// taken from the transform (none for our files).
void PlaceAt(CBaseGeometryObject& object, const M4& stored)
{
    // The translation lies in row 3. It is cleared from the rotation because SetPosition3D carries
    // it, and it would otherwise count twice.
    M4 rotation = stored;
    rotation(3, 0) = rotation(3, 1) = rotation(3, 2) = 0.0f;
    object.SetOrientationMatrix3D(rotation);
    object.SetPosition3D(stored(3, 0), stored(3, 1), stored(3, 2));
}

} // namespace

// --- static models -------------------------------------------------------------

CStaticObject3D::CStaticObject3D(CGameCore* core) : CBaseGeometryObject(core) {}
CStaticObject3D::~CStaticObject3D() = default;

// The checks come before the mesh is touched, so a failed load leaves the earlier model in place.
bool CStaticObject3D::LoadObject(const wchar_t* file, const wchar_t* objectName, int objectIndex, DWORD flags)
{
    std::shared_ptr<const model::SModelFile> holder;
    const model::SModelObject* object = FindModelObject(mCore, file, objectName, objectIndex, L".qelm", holder);
    if (!object) return false;
    if (object->parts.empty()) {
        QEL_LOG_ERROR(L"model file %ls: object %ls has no triangles", file, object->name.c_str());
        return false;
    }
    model::BuildMesh(RenderOf(mCore), *holder, *object, mMesh);
    mMesh.SetRender2D(mRender2D);
    mMesh.Load(flags);
    mFile = file;
    // A name set beforehand, or taken from an earlier model, is kept.
    if (mName.empty()) mName = object->name;
    // The stored transform replaces any position and rotation set before loading, so callers place
    // the object afterwards.
    LoadTransformForMesh();
    return true;
}

// Returns 1 for success and 0 for failure, the opposite sense of the overload by index, which
// returns 0 for success and a negative code for failure.
int CStaticObject3D::LoadModel(const wchar_t* file, const wchar_t* objectName, DWORD flags, int)
{
    return LoadObject(file, objectName, -1, flags) ? 1 : 0;
}

long CStaticObject3D::LoadModel(const wchar_t* file, int objectIndex, DWORD flags, int)
{
    // A negative index would make LoadObject search by name, and there is none here, so the first
    // object is taken.
    if (objectIndex < 0) objectIndex = 0;
    return LoadObject(file, nullptr, objectIndex, flags) ? 0 : kFail;
}

int CStaticObject3D::Load(DWORD flags) { return mMesh.Empty() ? 0 : mMesh.Load(flags); }

int CStaticObject3D::UnLoad(DWORD flags) { return mMesh.UnLoad(flags); }

long CStaticObject3D::Load(TiXmlElement* element, const wchar_t* path, DWORD flags)
{
    std::wstring file, name;
    ReadModelNames(element, path, file, name);
    if (name.empty()) {
        QEL_LOG_ERROR(L"model element of %ls names no model", file.c_str());
        return kFail;
    }
    return LoadModel(file.c_str(), name.c_str(), flags, 0) ? 0 : kFail;
}

long CStaticObject3D::Render()
{
    if (!mVisible || mMesh.Empty()) return 0;
    qelcore::CRenderSystem* rs = RenderOf(mCore);
    if (!rs) return 0;
    // The object's alpha and the mesh's own are multiplied: 0.5 and 0.5 draw at 0.25.
    rs->DrawMesh(mMesh, GetTempMatrix3D(), mAlpha * mMesh.GetAlpha(), false, mMesh.GetRender2D());
    return 0;
}

// Draws the mesh once more in the same place in overlay mode. The strength stands in for the
// object's alpha, so a faded object does not weaken its overlay.
long CStaticObject3D::RenderAsOverlay(float strength)
{
    if (!mVisible || mMesh.Empty()) return 0;
    qelcore::CRenderSystem* rs = RenderOf(mCore);
    if (!rs) return 0;
    rs->DrawMesh(mMesh, GetTempMatrix3D(), strength * mMesh.GetAlpha(), true, mMesh.GetRender2D());
    return 0;
}

long CStaticObject3D::RenderTruncateTexture()
{
    if (!mVisible || mMesh.Empty()) return 0;
    qelcore::CRenderSystem* rs = RenderOf(mCore);
    if (!rs) return 0;
    // The x scale says how much is shown, not how wide it is.
    M4 m = M4::Scaling(1.0f, mScale.y, mScale.z) * mOrientation;
    // The matrix is put together by hand, since GetTempMatrix3D would include the x scale. Rows 3
    // take the position after scaling and rotation, so neither affects it; location and world
    // follow.
    m(3, 0) += mPosition.x;
    m(3, 1) += mPosition.y;
    m(3, 2) += mPosition.z;
    m = m * mLocation * mWorld;
    // The x scale is passed as the share to show, limited to 0 to 1, so 0.25 shows a quarter and 2
    // shows the whole.
    rs->DrawMeshTruncated(mMesh, m, mAlpha * mMesh.GetAlpha(), std::clamp(mScale.x, 0.0f, 1.0f),
                          mMesh.GetRender2D());
    return 0;
}

long CStaticObject3D::Update(float, CMouseCursor*) { return 0; }

long CStaticObject3D::ReInit()
{
    // The device copies of the textures this model holds are made again.
    for (auto& part : mMesh.Parts())
        for (int stage = 0; stage < 2; ++stage) {
            qelcore::CTexture& t = part->Texture(stage);
            // Textures that were not loaded are left so, rather than being loaded here for the
            // first time.
            if (!t.IsLoaded()) continue;
            t.UnLoad();
            t.Load();
        }
    return 0;
}

void CStaticObject3D::SetAlpha(float alpha) { mAlpha = alpha; }

void CStaticObject3D::LoadTransformForMesh()
{
    if (!mMesh.Empty()) PlaceAt(*this, mMesh.GetTransform());
}

// The flag is kept in the object as well as in the mesh, so one set before loading is passed on to
// the mesh by LoadObject.
void CStaticObject3D::SetRender2D(int on)
{
    CBaseGeometryObject::SetRender2D(on);
    mMesh.SetRender2D(on);
}

// The transformed box is again aligned to the axes, built around the turned corners, so for a
// rotated model it can be larger than the model itself.
qelmath::AABBox3<float> CStaticObject3D::GetAABBox(int transformed) const
{
    if (!transformed) return mMesh.GetBox();
    return TransformBox(mMesh.GetBox(), GetTempMatrix3D());
}

// --- pick models -----------------------------------------------------------------

CTriangleObject3D::CTriangleObject3D(CGameCore* core) : CBaseGeometryObject(core) {}
CTriangleObject3D::~CTriangleObject3D() = default;

// Unlike the drawn model, an object without triangles loads successfully; picking on it then never
// hits.
long CTriangleObject3D::LoadModel(const wchar_t* file, const wchar_t* objectName, DWORD, int)
{
    std::shared_ptr<const model::SModelFile> holder;
    const model::SModelObject* object = FindModelObject(mCore, file, objectName, -1, L".qelt", holder);
    if (!object) return kFail;
    // Indices are resolved into a flat list, three corners per triangle across all parts, so
    // picking needs neither parts nor the file. Index remainders of fewer than three are dropped.
    std::vector<V3> triangles;
    triangles.reserve(object->TriangleCount() * 3);
    for (const model::SModelPart& part : object->parts)
        for (size_t i = 0; i + 2 < part.indices.size(); i += 3)
            for (size_t k = 0; k < 3; ++k) {
                const qelcore::SVertex& v = part.vertices[part.indices[i + k]];
                triangles.emplace_back(v.x, v.y, v.z);
            }
    mTriangles = std::move(triangles);
    mBox = object->box;
    mStored = object->Transform();
    mFile = file;
    if (mName.empty()) mName = object->name;
    LoadTransformForMesh();
    return 0;
}

long CTriangleObject3D::Load(TiXmlElement* element, const wchar_t* path, DWORD flags)
{
    std::wstring file, name;
    ReadModelNames(element, path, file, name);
    if (name.empty()) {
        QEL_LOG_ERROR(L"pick model element of %ls names no model", file.c_str());
        return kFail;
    }
    // This LoadModel reports failure as a negative code, so the test differs from that of the
    // drawn model.
    return LoadModel(file.c_str(), name.c_str(), flags, 0) < 0 ? kFail : 0;
}

void CTriangleObject3D::LoadTransformForMesh() { PlaceAt(*this, mStored); }

// Looks along the Y axis at the point's x and z and gives the highest surface there. The point's
// own y is not used, so surfaces above it count too. Returns 1 on a hit; otherwise 0, and value is
// left untouched.
int CTriangleObject3D::PickOrthoPointY(const V3& point, float& value) const
{
    if (mTriangles.empty()) return 0;
    const M4& m = GetTempMatrix3D();
    const double px = point.x, pz = point.z;
    bool hit = false;
    double best = 0.0;
    for (size_t i = 0; i + 2 < mTriangles.size(); i += 3) {
        // The corners are transformed on each call, so the pick follows the object wherever it has
        // been moved, at a cost that grows with the number of triangles.
        const V3 a = m.TransformPoint(mTriangles[i]);
        const V3 b = m.TransformPoint(mTriangles[i + 1]);
        const V3 c = m.TransformPoint(mTriangles[i + 2]);
        const double ax = a.x, az = a.z, bx = b.x, bz = b.z, cx = c.x, cz = c.z;
        // Twice the signed area in the view; its sign is the winding.
        const double area = (bx - ax) * (cz - az) - (cx - ax) * (bz - az);
        const double extent = std::max({std::abs(bx - ax), std::abs(cx - ax), std::abs(bz - az), std::abs(cz - az)});
        // Skips triangles seen edge-on, such as vertical walls, whose area would be a divisor near
        // zero. The limit grows with the square of the extent, so it works alike for small and
        // large triangles: at extent 10 it is 1e-7.
        if (extent == 0.0 || std::abs(area) <= 1e-9 * extent * extent) continue;
        // Barycentric weights of the point; a small tolerance keeps points on
        // a shared edge inside both triangles after rounding.
        const double wa = ((bx - px) * (cz - pz) - (cx - px) * (bz - pz)) / area;
        const double wb = ((cx - px) * (az - pz) - (ax - px) * (cz - pz)) / area;
        const double wc = ((ax - px) * (bz - pz) - (bx - px) * (az - pz)) / area;
        constexpr double kEdge = 1e-6;
        // Dividing by the signed area makes the weights positive inside for either winding, so
        // triangles are hit from both sides. For corners (0,0), (4,0), (0,4) and point (1,1) they
        // are 0.5, 0.25 and 0.25; corner heights 0, 4 and 8 then give y = 3.
        if (wa < -kEdge || wb < -kEdge || wc < -kEdge) continue;
        const double y = (wa * a.y + wb * b.y + wc * c.y) / (wa + wb + wc);
        if (!hit || y > best) best = y;
        hit = true;
    }
    if (!hit) return 0;
    value = static_cast<float>(best);
    return 1;
}

// --- point models ------------------------------------------------------------------

CPointObject3D::CPointObject3D(CGameCore* core) : CBaseGeometryObject(core) {}

// Returns 0 on success and a negative code on failure. An object without points is refused, and
// the earlier points stay.
long CPointObject3D::LoadModel(const wchar_t* file, const wchar_t* objectName, DWORD, int)
{
    std::shared_ptr<const model::SModelFile> holder;
    const model::SModelObject* object = FindModelObject(mCore, file, objectName, -1, L".qelp", holder);
    if (!object) return kFail;
    if (object->points.empty()) {
        QEL_LOG_ERROR(L"model file %ls: object %ls has no points", file, object->name.c_str());
        return kFail;
    }
    model::BuildPoints(*object, mPoints);
    if (mName.empty()) mName = object->name;
    LoadTransformForMesh();
    return 0;
}

// Without points there is no stored transform to apply, so the object keeps its place.
void CPointObject3D::LoadTransformForMesh()
{
    if (!mPoints.Empty()) PlaceAt(*this, mPoints.GetTransform());
}

qelmath::Vec3<float> CPointObject3D::GetPoint(int index, bool transformed) const
{
    // The point is read without its stored transform, because loading has already put that into
    // the object's own placement. The object's matrix then applies it together with any later
    // movement.
    V3 p = mPoints.GetPoint(index, false);
    return transformed ? GetTempMatrix3D().TransformPoint(p) : p;
}

} // namespace qelgame
