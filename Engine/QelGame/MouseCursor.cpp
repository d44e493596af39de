/*
 * Keeps the pointer's position and the shape the game has chosen, and draws that shape as a 3D
 * model when the cursor list gives it one. Load fills two maps under the shape's name: the list
 * entry, and the model where one could be loaded. SetCursor stores just the name, and drawing
 * looks the model up by it each time, so a new list takes effect without choosing the shape again.
 * UpdatePosition or SetPosition stores window pixels; GetPosition and GetPosition3D convert them
 * on demand, and Update and Render place the model with the result.
 */
#include "qelgame/MouseCursor.h"

#include "qelcore/Core.h"
#include "qelcore/InputSystem.h"
#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderSystem.h"
#include "qelcore/WindowSystem.h"
#include "qelfile/QelFile.h"
#include "qelfile/QelXml.h"
#include "qelgame/Camera.h"
#include "qelgame/GameCore.h"
#include "qelgame/Models.h"

#include <algorithm>

namespace qelgame {

using V3 = qelmath::Vec3<float>;

namespace {

// The interface is laid out in 1024 x 768 units whatever the window's size; the conversions below
// go from window pixels to these units.
constexpr float kInterfaceW = 1024.0f;
constexpr float kInterfaceH = 768.0f;

// "Data\Cursors\Cursors.xml" -> "Data\Cursors\" (empty without a folder).
std::wstring FolderOf(const std::wstring& file)
{
    std::size_t slash = file.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : file.substr(0, slash + 1);
}

} // namespace

CMouseCursor::CMouseCursor(CGameCore* core) : CBaseGeometryObject(core) {}
CMouseCursor::~CMouseCursor() = default;

// An object made without a core falls back to the active one, which may also be null, so callers
// test the result.
CGameCore* CMouseCursor::Core() const { return mCore ? mCore : GetActiveCore(); }

long CMouseCursor::Load(const wchar_t* file)
{
    std::wstring name = file ? file : L"";
    TiXmlDocument doc;
    if (name.empty() || !qelxml::LoadDocument(doc, name)) {
        QEL_LOG_ERROR(L"Cursor list %ls: missing or not XML.", name.c_str());
        return -1;
    }
    TiXmlElement* root = doc.RootElement();
    if (!root || !qelcore::EqualNoCase(std::string_view(root->Value()), std::string_view("Cursors"))) {
        QEL_LOG_ERROR(L"Cursor list %ls: the root element is not Cursors.", name.c_str());
        return -1;
    }

    // The former list is dropped only after the new one has parsed and its root has matched, so a
    // failed load keeps the old shapes.
    mShapes.clear();
    mModels.clear();
    const std::wstring folder = FolderOf(name);
    const qelfile::CFileSystem* fs = qelfile::GetFileSystem();
    for (TiXmlElement* e = qelxml::IterateChildrenElementUpper(root, "Cursor", nullptr); e;
         e = qelxml::IterateChildrenElementUpper(root, "Cursor", e)) {
        std::wstring shapeName;
        SShape shape;
        qelxml::ReadText(e, "Name", shapeName);
        qelxml::ReadText(e, "File", shape.file);
        qelxml::ReadText(e, "Model", shape.model);
        qelxml::ReadBool(e, "Override", shape.overrideSystem);
        if (shapeName.empty()) {
            QEL_LOG_WARNING(L"Cursor list %ls: a cursor without a name is skipped.", name.c_str());
            continue;
        }
        if (mShapes.count(shapeName)) continue; // the first of a name stays

        // A model needs both its file and its name. An entry with one of them missing is still
        // recorded below, so SetCursor knows the shape and HasOwnOverride can answer for it, but
        // nothing is drawn for it.
        if (!shape.file.empty() && !shape.model.empty()) {
            // A bare file name is looked for beside the list first.
            std::wstring path = shape.file;
            if (!folder.empty() && fs && fs->FileExist((folder + shape.file).c_str())) path = folder + shape.file;
            shape.file = path;
            auto model = std::make_unique<CStaticObject3D>(mCore);
            if (model->LoadModel(path.c_str(), shape.model.c_str()))
                mModels[shapeName] = std::move(model);
            else
                QEL_LOG_WARNING(L"Cursor %ls: model %ls of %ls not loaded.", shapeName.c_str(), shape.model.c_str(),
                                path.c_str());
        }
        mShapes[shapeName] = shape;
    }
    return 0;
}

void CMouseCursor::SetCursor(const wchar_t* name, int)
{
    if (!name) name = L"";
    if (mShape == name) return; // the game sets its shape every frame: most frames keep it
    mShape = name;
    if (!mShape.empty() && !mShapes.count(mShape) && mUnknownLogged != mShape) {
        // The game sets its shape every frame; say it once per name.
        mUnknownLogged = mShape;
        QEL_LOG_WARNING(L"Cursor shape %ls is not in the cursor list.", mShape.c_str());
    }
}

void CMouseCursor::SetWindowsCursor(int on)
{
    // The choice is remembered even when there is no window to pass it to.
    mWindows = on != 0;
    CGameCore* core = Core();
    if (core && core->GetWindow()) core->GetWindow()->SetWindowsCursor(mWindows);
}

void CMouseCursor::UpdatePosition()
{
    CGameCore* core = Core();
    if (!core || !core->GetInput()) return;
    mX = core->GetInput()->GetMouseX();
    mY = core->GetInput()->GetMouseY();
}

void CMouseCursor::SetPosition(int x, int y)
{
    mX = x;
    mY = y;
}

void CMouseCursor::GetScreenSize(int& width, int& height) const
{
    // Sources are tried in turn: the window device, the render system, then 1024 x 768. Both
    // results are therefore above zero, and GetPosition can divide by them.
    width = height = 0;
    CGameCore* core = Core();
    if (core && core->GetCore() && core->GetCore()->GetWindowDevice()) {
        width = core->GetCore()->GetWindowDevice()->Width();
        height = core->GetCore()->GetWindowDevice()->Height();
    }
    if ((width <= 0 || height <= 0) && core && core->GetRender()) {
        width = core->GetRender()->GetWidth();
        height = core->GetRender()->GetHeight();
    }
    if (width <= 0 || height <= 0) {
        width = static_cast<int>(kInterfaceW);
        height = static_cast<int>(kInterfaceH);
    }
}

V3 CMouseCursor::GetPosition(int flags) const
{
    // Bit 0 of the flags asks for interface units; without it the raw window pixels come back.
    if (!(flags & 1)) return {static_cast<float>(mX), static_cast<float>(mY), 0.0f};
    // Through the field's place in the window, as the render system draws
    // it: bars beside or above a 4:3 field are outside 0..1024 x 0..768.
    CGameCore* core = Core();
    qelcore::CRenderSystem* render = core ? core->GetRender() : nullptr;
    qelmath::Rect2<float> field;
    if (render) field = render->FieldViewport();
    // With a field 960 pixels wide starting at 160, pixel 640 becomes (640 - 160) * 1024 / 960 =
    // 512, the middle of the interface.
    if (field.width > 0.0f && field.height > 0.0f)
        return {(static_cast<float>(mX) - field.left) * kInterfaceW / field.width,
                (static_cast<float>(mY) - field.top) * kInterfaceH / field.height, 0.0f};
    int w, h;
    GetScreenSize(w, h);
    return {static_cast<float>(mX) * kInterfaceW / static_cast<float>(w),
            static_cast<float>(mY) * kInterfaceH / static_cast<float>(h), 0.0f};
}

V3 CMouseCursor::GetPosition3D(int) const
{
    // The camera does its own conversion from interface units, hence GetPosition(1) and the 1024 x
    // 768 screen size.
    if (mCamera)
        return mCamera->OrthoScreenToWorld(static_cast<int>(kInterfaceW), static_cast<int>(kInterfaceH), GetPosition(1), 1);

    int w, h;
    GetScreenSize(w, h);
    // The interface area in window pixels: where the render system draws it,
    // else (no render system) uniformly scaled and centred, the same rule.
    float left, top, width, height;
    CGameCore* core = Core();
    qelcore::CRenderSystem* render = core ? core->GetRender() : nullptr;
    qelmath::Rect2<float> vp;
    if (render) vp = render->InterfaceViewport();
    if (vp.width > 0.0f && vp.height > 0.0f) {
        left = vp.left;
        top = vp.top;
        width = vp.width;
        height = vp.height;
    } else {
        // The smaller ratio keeps the whole area inside the window. For 1920 x 1080 the scale is
        // min(1.875, 1.40625) = 1.40625, giving an area of 1440 x 1080 with left = 240 and top =
        // 0.
        float s = std::min(static_cast<float>(w) / kInterfaceW, static_cast<float>(h) / kInterfaceH);
        width = kInterfaceW * s;
        height = kInterfaceH * s;
        left = (static_cast<float>(w) - width) * 0.5f;
        top = (static_cast<float>(h) - height) * 0.5f;
    }
    // The origin moves to the middle of the area and z grows upwards while pixels grow downwards:
    // the top edge gives z = 384, the bottom edge -384. In the 1920 x 1080 case pixel x 960 gives
    // 512 - 512 = 0.
    float x = (static_cast<float>(mX) - left) * kInterfaceW / width - kInterfaceW * 0.5f;
    float z = kInterfaceH * 0.5f - (static_cast<float>(mY) - top) * kInterfaceH / height;
    return {x, 0.0f, z};
}

CStaticObject3D* CMouseCursor::ShapeModel() const
{
    // Null for an empty or unknown shape and for one whose model is absent or failed to load.
    auto it = mModels.find(mShape);
    return it == mModels.end() ? nullptr : it->second.get();
}

long CMouseCursor::Update(float seconds, CMouseCursor*)
{
    V3 p = GetPosition3D(1);
    SetPosition3D(p);
    if (CStaticObject3D* model = ShapeModel()) {
        model->SetRender2D(1);
        model->SetPosition3D(p);
        model->Update(seconds, this);
    }
    return 0;
}

long CMouseCursor::Render()
{
    if (!mVisible) return 0;
    CStaticObject3D* model = ShapeModel();
    if (!model) return 0;
    model->SetRender2D(1);
    // Placed again from the stored pixels, so a pointer moved since the last Update is drawn where
    // it is now.
    model->SetPosition3D(GetPosition3D(1));
    model->SetAlpha(mAlpha);
    return model->Render();
}

long CMouseCursor::RenderHint() { return 0; }

bool CMouseCursor::HasOwnOverride() const
{
    auto it = mShapes.find(mShape);
    return it != mShapes.end() && it->second.overrideSystem;
}

long CMouseCursor::Release(int)
{
    mModels.clear();
    mShapes.clear();
    // With the name emptied, the next SetCursor gets past its same-name test and checks the shape
    // against the list loaded by then.
    mShape.clear();
    return 0;
}

} // namespace qelgame
