#pragma once
// Base classes of every engine object the game draws: scene objects, models,
// effects and GUI controls. Game classes derive from them and override the
// virtual operations, which keep the order below.
#include "qelcore/QelMath.h"

#include <string>

class TiXmlElement;

namespace qelgame {

class CGameCore;
class CMouseCursor;

using DWORD = unsigned int;
constexpr long kE_FAIL = static_cast<long>(static_cast<int>(0x80004005u)); // negative, as every failure code

class CBaseObject {
public:
    explicit CBaseObject(CGameCore* core = nullptr);
    CBaseObject(const CBaseObject&) = default;
    CBaseObject& operator=(const CBaseObject&) = default;

    // Reads engine properties of an object element; 0 = success.
    virtual long LoadProperty(TiXmlElement* element);
    // (Re)creates device resources; nonzero = success.
    virtual int Load(DWORD flags);
    // Loads from a scene or form element; negative = failure.
    virtual long Load(TiXmlElement* element, const wchar_t* path, DWORD flags);
    virtual long Load(TiXmlElement* element, DWORD flags);
    virtual long Render();
    virtual long Update(float seconds, CMouseCursor* cursor);
    virtual long Release(int flags = 0);
    virtual void SetVisible(bool visible);
    virtual bool GetVisible() const;
    virtual const std::wstring& GetName() const;
    virtual void SetName(const std::wstring& name);
    // Drops device resources; nonzero = success.
    virtual int UnLoad(DWORD flags);
    virtual void LoadTransformForMesh();
    virtual void SetAlpha(float alpha);
    virtual float GetAlpha() const;
    virtual void Stop(int flags = 0);
    virtual long OnEvent(int event, void* data);
    virtual ~CBaseObject();

    CGameCore* GetCore() const { return mCore; }

protected:
    CGameCore* mCore;
    std::wstring mName;
    bool mVisible = true;
    float mAlpha = 1.0f;
};

// Adds placement. The combined ("temporary") matrix is
//   scale * orientation * translation(position) * location * world
// in the row-vector convention (points are transformed as p * M).
class CBaseGeometryObject : public CBaseObject {
public:
    explicit CBaseGeometryObject(CGameCore* core = nullptr, int kind = 0);

    // Re-creates what a device loss destroyed; negative = failure.
    virtual long ReInit();
    virtual void UpdateTempMatrix();
    virtual void SetWorldMatrix3D(const qelmath::Mat4<float>& m);
    virtual void SetLocationMatrix3D(const qelmath::Mat4<float>& m);
    // Interface (2-D, 1024 x 768) drawing instead of field drawing.
    virtual void SetRender2D(int on);

    void SetLocationMatrix3D(const qelmath::Mat4<float>* m) { SetLocationMatrix3D(m ? *m : qelmath::Mat4<float>::Identity()); }
    const qelmath::Mat4<float>& GetWorldMatrix3D() const { return mWorld; }
    const qelmath::Mat4<float>& GetLocationMatrix3D() const { return mLocation; }
    const qelmath::Mat4<float>& GetTempMatrix3D() const;
    bool GetRender2D() const { return mRender2D; }

    void SetPosition3D(const qelmath::Vec3<float>& p) { mPosition = p; mDirty = true; }
    void SetPosition3D(float x, float y, float z) { SetPosition3D({x, y, z}); }
    const qelmath::Vec3<float>& GetPosition3D() const { return mPosition; }
    void SetPositionX3D(float v) { mPosition.x = v; mDirty = true; }
    void SetPositionY3D(float v) { mPosition.y = v; mDirty = true; }
    void SetPositionZ3D(float v) { mPosition.z = v; mDirty = true; }
    void AddPositionX3D(float v) { mPosition.x += v; mDirty = true; }
    void AddPositionY3D(float v) { mPosition.y += v; mDirty = true; }
    void AddPositionZ3D(float v) { mPosition.z += v; mDirty = true; }

    void SetScale(const qelmath::Vec3<float>& s) { mScale = s; mDirty = true; }
    void SetScale(float s) { SetScale({s, s, s}); }
    const qelmath::Vec3<float>& GetScale() const { return mScale; }
    void SetScaleX(float v) { mScale.x = v; mDirty = true; }
    void SetScaleY(float v) { mScale.y = v; mDirty = true; }
    void SetScaleZ(float v) { mScale.z = v; mDirty = true; }

    // Orientation: direction (local +z) and up (local +y).
    void SetDirection3D(const qelmath::Vec3<float>& d);
    const qelmath::Vec3<float>& GetDirection3D() const { return mDirection; }
    void SetUp3D(const qelmath::Vec3<float>& u);
    const qelmath::Vec3<float>& GetUp3D() const { return mUp; }
    void SetOrientationMatrix3D(const qelmath::Mat4<float>& m);
    const qelmath::Mat4<float>& GetOrientationMatrix3D() const { return mOrientation; }
    void SetAngleAxisY(float radians); // absolute
    void RotateAxisY(float radians);   // added to the current orientation

protected:
    void RebuildOrientation();

    qelmath::Vec3<float> mPosition{};
    qelmath::Vec3<float> mScale{1.0f, 1.0f, 1.0f};
    qelmath::Vec3<float> mDirection{0.0f, 0.0f, 1.0f};
    qelmath::Vec3<float> mUp{0.0f, 1.0f, 0.0f};
    qelmath::Mat4<float> mOrientation = qelmath::Mat4<float>::Identity();
    qelmath::Mat4<float> mWorld = qelmath::Mat4<float>::Identity();
    qelmath::Mat4<float> mLocation = qelmath::Mat4<float>::Identity();
    mutable qelmath::Mat4<float> mTemp = qelmath::Mat4<float>::Identity();
    mutable bool mDirty = true;
    bool mRender2D = false;
};

} // namespace qelgame
