#pragma once
// The mouse cursor: its shapes from the cursor list, its place in window
// pixels and in interface space, drawn by the game each frame.
#include "qelgame/BaseObject.h"

#include <map>
#include <memory>
#include <string>

namespace qelgame {

class CCamera;
class CStaticObject3D;

// The cursor list is our XML:
//   <Cursors>
//     <Cursor Name="cur_def" File="cursors.qelm" Model="cur_def" Override="0"/>
//   </Cursors>
// File is a model file (found beside the list, else as written), Model the
// object in it drawn as that shape; Override="1" draws the shape even while
// the system cursor is shown.

class CMouseCursor : public CBaseGeometryObject {
public:
    explicit CMouseCursor(CGameCore* core = nullptr);
    ~CMouseCursor() override;
    CMouseCursor(const CMouseCursor&) = delete;
    CMouseCursor& operator=(const CMouseCursor&) = delete;
    // Reads "Data\Cursors\Cursors.xml"; negative on failure (logged).
    long Load(const wchar_t* file);
    using CBaseGeometryObject::Load;
    void SetCursor(const wchar_t* name, int flags = 0);
    const std::wstring& GetCursorName() const { return mShape; }
    // Shows the system cursor (1) instead of the drawn one (0).
    void SetWindowsCursor(int on);
    bool GetWindowsCursor() const { return mWindows; }
    // Reads the position from the input system.
    void UpdatePosition();
    void SetPosition(int x, int y);
    long Update(float seconds, CMouseCursor* cursor = nullptr) override;
    // Draws the current shape's model at the cursor (nothing when hidden or
    // when the shape has no model).
    long Render() override;
    // The hint part shown beside the system cursor; our shapes have none.
    long RenderHint();
    long Release(int flags = 0) override;
    // True when the current shape must be drawn even over the system cursor.
    bool HasOwnOverride() const;
    // As (x, y, 0): flags 0 in window pixels; flags 1 the same point on a
    // 1024 x 768 screen, the one the game hands to
    // CCamera::OrthoScreenToWorld(1024, 768, point, 1).
    qelmath::Vec3<float> GetPosition(int flags = 0) const;
    // The point in interface/field space under the cursor (x, z; y = 0).
    // Through the camera when one is set; else through the 1024 x 768
    // interface area as the render system places it in the window
    // (InterfaceViewport: scaled uniformly and centred).
    qelmath::Vec3<float> GetPosition3D(int flags = 1) const;
    void SetCamera(const CCamera* camera) { mCamera = camera; }
    bool HasShape(const std::wstring& name) const { return mShapes.count(name) > 0; }
    // The window size the cursor's pixels refer to.
    void GetScreenSize(int& width, int& height) const;

private:
    struct SShape { std::wstring model; std::wstring file; bool overrideSystem = false; };
    CGameCore* Core() const;
    CStaticObject3D* ShapeModel() const;

    std::map<std::wstring, SShape> mShapes;
    std::map<std::wstring, std::unique_ptr<CStaticObject3D>> mModels; // shape name -> its loaded model
    std::wstring mUnknownLogged; // last unknown shape named, logged once
    std::wstring mShape;
    bool mWindows = false;
    int mX = 0, mY = 0;
    const CCamera* mCamera = nullptr;
};

} // namespace qelgame
