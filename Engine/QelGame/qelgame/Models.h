#pragma once
// Models: a named object of a model file (OBJ text under our .qelm name),
// pick models (.qelt) tested by orthographic picking, point models (.qelp).
//
// A loaded object stands at its pivot (the centre of its bounding box in the
// file) with its vertices relative to it, so it draws where it was authored;
// LoadTransformForMesh puts it back there with no rotation. Models draw on
// their core's render system (without a core, on the last one made).
//
// Scene elements (Load(element, path, flags)) name the model with the
// attributes File (or FileModel; default: the path given) and Name (or Model,
// NameModel).
#include "qelcore/RenderTypes.h"
#include "qelgame/BaseObject.h"

namespace qelgame {

class CStaticObject3D : public CBaseGeometryObject {
public:
    explicit CStaticObject3D(CGameCore* core = nullptr);
    ~CStaticObject3D() override;

    // Loads object `objectName` of `file` (null or empty: its first object);
    // nonzero = success. On failure the object keeps what it had.
    virtual int LoadModel(const wchar_t* file, const wchar_t* objectName, DWORD flags = 0, int extra = 0);
    // Loads the file's object number objectIndex (0 = the first); negative on failure.
    long LoadModel(const wchar_t* file, int objectIndex, DWORD flags, int extra = 0);

    int Load(DWORD flags) override;
    int UnLoad(DWORD flags) override;
    long Load(TiXmlElement* element, const wchar_t* path, DWORD flags) override;
    long Render() override;
    long Update(float seconds, CMouseCursor* cursor) override;
    long ReInit() override;
    void SetAlpha(float alpha) override;
    void LoadTransformForMesh() override;
    void SetRender2D(int on) override;

    // Additive second pass at the given strength (times the mesh alpha).
    long RenderAsOverlay(float strength);
    // Draws the part of the model left of its x scale (0..1 of its width)
    // at full width, the texture cut with it (progress bars).
    long RenderTruncateTexture();
    // The bounding box, in the object's own space (0) or placed (1).
    qelmath::AABBox3<float> GetAABBox(int transformed = 0) const;
    qelcore::CMesh* GetMesh() { return &mMesh; }
    const qelcore::CMesh* GetMesh() const { return &mMesh; }
    const std::wstring& GetModelFile() const { return mFile; }

protected:
    bool LoadObject(const wchar_t* file, const wchar_t* objectName, int objectIndex, DWORD flags);

    qelcore::CMesh mMesh;
    std::wstring mFile;
};

class CTriangleObject3D : public CBaseGeometryObject {
public:
    explicit CTriangleObject3D(CGameCore* core = nullptr);
    ~CTriangleObject3D() override;

    // Negative on failure, 0 on success. The object's position is the centre of its box.
    virtual long LoadModel(const wchar_t* file, const wchar_t* objectName, DWORD flags = 0, int extra = 0);
    long Load(TiXmlElement* element, const wchar_t* path, DWORD flags) override;
    void LoadTransformForMesh() override;
    // Casts a vertical ray through (point.x, point.z) at the triangles as
    // placed by GetTempMatrix3D(); on a hit returns 1 and the height of the
    // highest point hit, else 0 with value untouched. Either winding counts,
    // a point on an edge hits, triangles flat in the view never do.
    int PickOrthoPointY(const qelmath::Vec3<float>& point, float& value) const;
    int PickOrthoPointY(const qelmath::Vec3<float>& point) const { float v; return PickOrthoPointY(point, v); }

    const std::vector<qelmath::Vec3<float>>& Triangles() const { return mTriangles; }
    const qelmath::AABBox3<float>& GetBox() const { return mBox; }
    const qelmath::Mat4<float>& GetStoredTransform() const { return mStored; }
    const std::wstring& GetModelFile() const { return mFile; }

protected:
    std::vector<qelmath::Vec3<float>> mTriangles; // three corners each, in model space
    qelmath::AABBox3<float> mBox;
    qelmath::Mat4<float> mStored = qelmath::Mat4<float>::Identity();
    std::wstring mFile;
};

class CPointObject3D : public CBaseGeometryObject {
public:
    explicit CPointObject3D(CGameCore* core = nullptr);
    // 0 on success, nonzero on failure. The points are the object's "p"
    // elements, else its vertices.
    long LoadModel(const wchar_t* file, const wchar_t* objectName, DWORD flags = 0, int extra = 0);
    void LoadTransformForMesh() override;
    int GetCountPoint() const { return mPoints.GetCountPoint(); }
    // Relative to the pivot, or placed by GetTempMatrix3D().
    qelmath::Vec3<float> GetPoint(int index, bool transformed) const;
    qelcore::CMeshPoint& GetMeshPoint() { return mPoints; }

private:
    qelcore::CMeshPoint mPoints;
};

} // namespace qelgame
