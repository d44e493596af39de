// The control base: reading a control element, placement, hit testing,
// hover/press tracking, commands and drawing of models and text.
#include "GUIInternal.h"

#include "qelcore/InputSystem.h"
#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelXml.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/ScriptFunctions.h"
#include "qelgame/TextManager.h"

#include <algorithm>
#include <cmath>

namespace qelgame {

using M4 = qelmath::Mat4<float>;
using V3 = qelmath::Vec3<float>;
using R2 = qelmath::Rect2<float>;

namespace guiutil {

std::wstring Attr(const TiXmlElement* e, const char* name)
{
    std::wstring v;
    qelxml::ReadText(e, name, v);
    return v;
}

TiXmlElement* Child(const TiXmlNode* parent, const char* name) { return qelxml::FirstChildElementUpper(parent, name); }

std::string ElementName(const TiXmlElement* e)
{
    // A null element or null value gives an empty name. The loop below lowers ASCII letters alone,
    // so the result does not depend on the locale.
    std::string n = e && e->Value() ? e->Value() : "";
    for (char& c : n)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return n;
}

qelcore::CRenderSystem* RenderOf(const CGameCore* core) { return core ? core->GetRender() : nullptr; }

std::wstring NameOf(const TiXmlElement* e)
{
    std::wstring n = Attr(e, "Name");
    return n.empty() ? std::wstring(L"(unnamed)") : n;
}

} // namespace guiutil

using namespace guiutil;

CGUIBaseObject::CGUIBaseObject(CGameCore* core, CGUIBaseObject* parent) : CBaseGeometryObject(core), mParent(parent)
{
    // Controls start in interface mode; LoadLook passes this flag on to the models it creates.
    mRender2D = true;
}

CGUIBaseObject::~CGUIBaseObject() { DeleteChildren(); }

// ---------------------------------------------------------------------------
// Children

void CGUIBaseObject::DeleteChildren()
{
    // Taken out first: a child's destructor must not find its siblings.
    std::vector<CGUIBaseObject*> children;
    children.swap(mChildren);
    for (CGUIBaseObject* c : children) delete c;
}

void CGUIBaseObject::AddChild(CGUIBaseObject* child)
{
    // The parent takes ownership, since DeleteChildren deletes what is in the list. A child must
    // therefore be added once and to one parent.
    if (!child || child == this) return;
    child->SetParent(this);
    mChildren.push_back(child);
}

CGUIBaseObject* CGUIBaseObject::GetChildAt(int index) const
{
    if (index < 0 || index >= GetChildCount()) return nullptr;
    return mChildren[static_cast<size_t>(index)];
}

CGUIBaseObject* CGUIBaseObject::GetChild(const wchar_t* name) const
{
    if (!name) return nullptr;
    // Depth first: a child's own name is compared before its subtree is searched, and a whole
    // subtree is searched before the next sibling. With duplicate names, the first one in that
    // order is returned.
    for (CGUIBaseObject* c : mChildren) {
        if (c->GetName() == name) return c;
        if (CGUIBaseObject* found = c->GetChild(name)) return found;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Loading

long CGUIBaseObject::Load(TiXmlElement* element, const wchar_t*, DWORD flags) { return Load(element, flags); }

long CGUIBaseObject::Load(TiXmlElement* element, DWORD flags)
{
    if (!element) {
        QEL_LOG_ERROR(L"control load without an element");
        return kE_FAIL;
    }
    // The common part comes first, so LoadKind can rely on models, size, position and text being
    // set. A negative result stops the load before LoadKind runs.
    long r = LoadCommon(element, flags, UsesModels());
    if (r < 0) return r;
    return LoadKind(element, flags);
}

CStaticObject3D* CGUIBaseObject::LoadLook(const std::wstring& file, const std::wstring& object, DWORD flags) const
{
    // Null stands for both a missing name and a failed load. LoadCommon skips empty names
    // beforehand, so there null means failure. A model that is returned belongs to the caller.
    if (file.empty() || object.empty()) return nullptr;
    auto* model = new CStaticObject3D(mCore);
    if (!model->LoadModel(file.c_str(), object.c_str(), flags, 0)) {
        QEL_LOG_ERROR(L"control %ls: model %ls of %ls failed", mName.c_str(), object.c_str(), file.c_str());
        delete model;
        return nullptr;
    }
    model->SetRender2D(mRender2D ? 1 : 0);
    return model;
}

V3 CGUIBaseObject::ModelCentre(const CStaticObject3D* model) const
{
    if (!model) return {};
    qelmath::AABBox3<float> box = model->GetAABBox(1);
    return (box.min + box.max) * 0.5f;
}

void CGUIBaseObject::ReadFont(TiXmlElement* f)
{
    // Starts from the default record, so a missing font element still leaves a usable description.
    // The font itself is made later by GetFont, on first use.
    mFontInfo = GetDefInitFont();
    if (f) ReadFontRecord(f, mFontInfo);
    mFontReady = false;
}

void CGUIBaseObject::SetFont(const SInitInfoFont& record)
{
    mFontInfo = record;
    mFontReady = false;
}

void CGUIBaseObject::CreateFont() const
{
    CreateFontFromRecord(mFont, mFontInfo, RenderOf(mCore));
    mFontReady = true;
}

const qelcore::CFont& CGUIBaseObject::GetFont() const
{
    // Creation is delayed until text needs the font. ReadFont and SetFont clear the flag, which
    // makes the next call here rebuild it from the new record.
    if (!mFontReady) CreateFont();
    return mFont;
}

long CGUIBaseObject::LoadCommon(TiXmlElement* e, DWORD flags, bool loadModels)
{
    // The order below matters: the models and pick object are loaded before placement because size
    // and centre come from them, and the looks are placed last, once the position is final.
    // Existing children are not touched here.
    mLoadFlags = flags;
    mName = Attr(e, "Name");
    mLoadName = Attr(e, "LoadName");

    bool b = true;
    if (qelxml::ReadBool(e, "Enable", b)) mEnabled = b;
    if (qelxml::ReadBool(e, "Visible", b)) mVisible = b;
    qelxml::ReadFloat(e, "Alpha", mAlpha);

    mCommand = Attr(e, "Command");
    mCommandEvent = eGUIClick;
    std::wstring ev = Attr(e, "CommandEvent");
    if (qelcore::EqualNoCase(ev, L"press")) mCommandEvent = eGUIPressed;
    else if (qelcore::EqualNoCase(ev, L"hover")) mCommandEvent = eGUIOver;

    // Looks and pick model.
    mModelFile.clear();
    mTriggerFile.clear();
    mText.clear();
    mTextKey.clear();
    TiXmlElement* base = Child(e, "BaseProperty");
    // The pick object's default name is the load name plus "_T", so "ok" gives "ok_T".
    // Trigger_LoadName can replace it. The over, down and disabled looks have no default name.
    std::wstring triggerName = mLoadName.empty() ? std::wstring() : mLoadName + L"_T";
    std::wstring stateNames[eStateCount] = {mLoadName, L"", L"", L""};
    if (base) {
        mModelFile = Attr(base, "Default_FileName_Model");
        mTriggerFile = Attr(base, "Default_FileName_Trigger");
        qelxml::ReadText(base, "Trigger_LoadName", triggerName);
        qelxml::ReadText(base, "Over_LoadName", stateNames[eStateOver]);
        qelxml::ReadText(base, "Down_LoadName", stateNames[eStateDown]);
        qelxml::ReadText(base, "Disable_LoadName", stateNames[eStateDisabled]);
    }

    // Old looks are dropped first, so a reload that names fewer states does not keep models from
    // the previous load.
    for (auto& m : mModels) m.reset();
    mTrigger.reset();
    mDesignCentre = V3();
    if (loadModels && !mModelFile.empty()) {
        for (int s = 0; s < eStateCount; ++s) {
            if (stateNames[s].empty()) continue;
            mModels[s].reset(LoadLook(mModelFile, stateNames[s], flags));
            // A missing normal look fails the load. The other states may be absent, because Render
            // falls back to the normal look.
            if (!mModels[s] && s == eStateNormal) return kE_FAIL;
        }
    }
    if (!mTriggerFile.empty() && !triggerName.empty()) {
        auto trigger = std::make_unique<CTriangleObject3D>(mCore);
        // Failure here is a negative result, unlike LoadLook's model, where it is zero.
        if (trigger->LoadModel(mTriggerFile.c_str(), triggerName.c_str(), 8, 0) < 0) {
            QEL_LOG_ERROR(L"control %ls: pick object %ls of %ls failed", mName.c_str(), triggerName.c_str(),
                          mTriggerFile.c_str());
            return kE_FAIL;
        }
        mTrigger = std::move(trigger);
    }

    // Placement: explicit rectangle, else the pick object, else the model.
    float x = 0, y = 0, w = 0, h = 0;
    bool hasX = qelxml::ReadFloat(e, "X", x);
    bool hasY = qelxml::ReadFloat(e, "Y", y);
    bool hasW = qelxml::ReadFloat(e, "Width", w);
    bool hasH = qelxml::ReadFloat(e, "Height", h);
    mWidth = mHeight = 0.0f;
    // The pick object outranks the model for both centre and size. Height is the extent along z
    // because controls lie in the x-z plane.
    if (mTrigger) {
        const qelmath::AABBox3<float>& box = mTrigger->GetBox();
        mDesignCentre = mTrigger->GetPosition3D();
        mWidth = std::fabs(box.max.x - box.min.x);
        mHeight = std::fabs(box.max.z - box.min.z);
    } else if (mModels[eStateNormal]) {
        qelmath::AABBox3<float> box = mModels[eStateNormal]->GetAABBox(1);
        mDesignCentre = ModelCentre(mModels[eStateNormal].get());
        mWidth = std::fabs(box.max.x - box.min.x);
        mHeight = std::fabs(box.max.z - box.min.z);
    }
    V3 pos = mDesignCentre;
    // Explicit sizes must be applied before X and Y, which use half the size to get from the top
    // left corner to the centre.
    if (hasW) mWidth = w;
    if (hasH) mHeight = h;
    // Interface coordinates run from the top left of a 1024 by 768 area, while positions are
    // measured from its middle. X 100 with width 200 gives 100 - 512 + 100 = -312.
    if (hasX) pos.x = x - 512.0f + mWidth * 0.5f;
    // z grows upwards and Y downwards, hence the subtraction: Y 50 with height 40 gives 384 - 50 -
    // 20 = 314.
    if (hasY) pos.z = 384.0f - y - mHeight * 0.5f;
    if (base) {
        // These offsets are added to the position found so far, whichever source it came from.
        if (TiXmlElement* t = Child(base, "Transform")) {
            float d = 0;
            if (qelxml::ReadFloat(t, "X", d)) pos.x += d;
            if (qelxml::ReadFloat(t, "Y", d)) pos.y += d;
            if (qelxml::ReadFloat(t, "Z", d)) pos.z += d;
        }
    }
    SetPosition3D(pos);

    // Font and text: directly under the control or inside <Property>.
    TiXmlElement* prop = Child(e, "Property");
    TiXmlElement* font = Child(e, "Font");
    if (!font && prop) {
        // Inside Property, a Default child of the Font element is preferred; without one, the Font
        // element itself is read.
        if (TiXmlElement* pf = Child(prop, "Font")) font = Child(pf, "Default") ? Child(pf, "Default") : pf;
    }
    ReadFont(font);

    TiXmlElement* text = Child(e, "Text");
    if (!text && prop) text = Child(prop, "Text");
    if (text) {
        bool wrap = false, fit = false;
        qelxml::ReadBool(text, "fPerenos", wrap);
        qelxml::ReadBool(text, "Fit", fit);
        DWORD fmt = 0;
        std::wstring ho = Attr(text, "HOrientation"), vo = Attr(text, "VOrientation");
        // A missing orientation means centred. A value that is given but not recognised sets no
        // bit, so it does not count as centred.
        if (qelcore::EqualNoCase(ho, L"CENTER")) fmt |= eTextCenter;
        else if (qelcore::EqualNoCase(ho, L"RIGHT")) fmt |= eTextRight;
        else if (ho.empty()) fmt |= eTextCenter;
        if (qelcore::EqualNoCase(vo, L"CENTER")) fmt |= eTextVCenter;
        else if (qelcore::EqualNoCase(vo, L"BOTTOM")) fmt |= eTextBottom;
        else if (vo.empty()) fmt |= eTextVCenter;
        if (wrap) fmt |= eTextWordBreak;
        if (fit) fmt |= eTextShrinkToFit;
        mTextFormat = fmt;
        std::uint32_t color = mTextColor;
        if (qelxml::ReadDword(text, "Color", color)) mTextColor = color;
        mTextKey = Attr(text, "NameText");
        std::wstring value;
        if (qelxml::ReadText(text, "Value", value)) mText = value;
        // A text key overrides Value when a text manager exists; without one, the literal value
        // stays. If no section is found up the parent chain, the key is looked up without a
        // section.
        if (!mTextKey.empty()) {
            CTextManager* tm = mCore ? mCore->GetTextManager() : nullptr;
            if (tm) {
                std::wstring section = FindTextSection();
                mText = section.empty() ? tm->GetText(mTextKey.c_str()) : tm->GetText(section.c_str(), mTextKey.c_str());
            }
        }
    }
    mEvent = 0;
    mPressedOn = mWasOver = false;
    PlaceLooks();
    return 0;
}

// The question climbs the parent chain, so a class that overrides this supplies the section for
// the controls beneath it. A root without an override gives an empty name.
std::wstring CGUIBaseObject::FindTextSection() const { return mParent ? mParent->FindTextSection() : std::wstring(); }

// ---------------------------------------------------------------------------
// Life cycle

int CGUIBaseObject::Load(DWORD flags)
{
    // A failure is noted but does not stop the loop, so the remaining models and children are
    // still loaded.
    int ok = 1;
    for (auto& m : mModels)
        if (m && !m->Load(flags)) ok = 0;
    for (CGUIBaseObject* c : mChildren)
        if (!c->Load(flags)) ok = 0;
    return ok;
}

int CGUIBaseObject::UnLoad(DWORD flags)
{
    int ok = 1;
    for (auto& m : mModels)
        if (m && !m->UnLoad(flags)) ok = 0;
    for (CGUIBaseObject* c : mChildren)
        if (!c->UnLoad(flags)) ok = 0;
    return ok;
}

long CGUIBaseObject::ReInit()
{
    long r = 0;
    for (auto& m : mModels)
        if (m && m->ReInit() < 0) r = kE_FAIL;
    // A font that has not been used yet is left alone; GetFont will create it when needed.
    if (mFontReady) CreateFont();
    for (CGUIBaseObject* c : mChildren)
        if (c->ReInit() < 0) r = kE_FAIL;
    return r;
}

long CGUIBaseObject::Release(int)
{
    // Children go along with the looks, pick object and font. Name, text and placement remain, and
    // clearing mFontReady lets the font be created again.
    DeleteChildren();
    for (auto& m : mModels) m.reset();
    mTrigger.reset();
    mFont.Release();
    mFontReady = false;
    return 0;
}

void CGUIBaseObject::SetRender2D(int on)
{
    CBaseGeometryObject::SetRender2D(on);
    for (auto& m : mModels)
        if (m) m->SetRender2D(on);
    for (CGUIBaseObject* c : mChildren) c->SetRender2D(on);
}

void CGUIBaseObject::SetAlpha(float alpha) { mAlpha = alpha; }

void CGUIBaseObject::SetVisible(bool visible)
{
    mVisible = visible;
    // Clearing reaches the whole subtree, so a control hidden during a press does not report that
    // press or its click when shown again.
    if (!visible) ClearState();
}

void CGUIBaseObject::SetEnable(bool enable)
{
    mEnabled = enable;
    if (!enable) ClearState();
}

void CGUIBaseObject::SetText(const wchar_t* text) { mText = text ? text : L""; }

void CGUIBaseObject::ClearState()
{
    mEvent = 0;
    mPressedOn = false;
    mWasOver = false;
    // Makes the next live Update count as a new appearance, which renews mAppearSerial.
    mUpdated = false;
    for (CGUIBaseObject* c : mChildren) c->ClearState();
}

void CGUIBaseObject::SetCommand(const wchar_t* name, int eventBit)
{
    mCommand = name ? name : L"";
    mCommandEvent = eventBit;
}

// The stored event is masked while this control or an ancestor is hidden or disabled, even before
// the next Update clears it.
int CGUIBaseObject::GetEvent() const { return IsLive() ? mEvent : 0; }

bool CGUIBaseObject::IsShown() const { return mVisible && (!mParent || mParent->IsShown()); }

bool CGUIBaseObject::IsLive() const { return mVisible && mEnabled && (!mParent || mParent->IsLive()); }

// Alphas multiply along the parent chain: 0.5 inside a parent of 0.5 gives 0.25.
float CGUIBaseObject::GetGlobalAlpha() const { return mAlpha * (mParent ? mParent->GetGlobalAlpha() : 1.0f); }

CStaticObject3D* CGUIBaseObject::GetStateModel(int state) const
{
    if (state < 0 || state >= eStateCount) return nullptr;
    return mModels[state].get();
}

// ---------------------------------------------------------------------------
// Placement

void CGUIBaseObject::UpdateTempMatrix()
{
    // scale and turn about the anchor, then move the anchor to the position
    M4 local = M4::Translation(-mAnchor.x, -mAnchor.y, -mAnchor.z) * M4::Scaling(mScale.x, mScale.y, mScale.z) *
               mOrientation;
    // The anchor has been moved to the origin by now, so it ends up exactly at the position. With
    // anchor x 10, scale 2 and position x 100, point 10 goes to 100 and point 15 to 110.
    local(3, 0) += mPosition.x;
    local(3, 1) += mPosition.y;
    local(3, 2) += mPosition.z;
    mTemp = local * mLocation * mWorld;
    mDirty = false;
}

M4 CGUIBaseObject::GetGlobalMatrix() const
{
    M4 m = GetTempMatrix3D();
    // The own matrix comes first because points are rows: a point passes through this control,
    // then through its ancestors in turn.
    if (mParent) m = m * mParent->GetGlobalMatrix();
    return m;
}

namespace {

// Interface point (x, z) <-> window pixel (x, y) of a viewport, as matrices
// acting on rows (x, y, z, 1).
M4 InterfaceToPixel(const R2& vp)
{
    // One factor, taken from the width, serves both axes. For a viewport 2048 wide at the origin k
    // is 2, and the top left interface point (-512, 384) maps to pixel (0, 0).
    float k = vp.width / 1024.0f;
    return M4(k, 0, 0, 0, 0, 0, 0, 0, 0, -k, 0, 0, 512.0f * k + vp.left, 384.0f * k + vp.top, 0, 1);
}

M4 PixelToInterface(const R2& vp)
{
    // The reverse mapping, with pixel y turned into -z. A viewport without width uses a factor of
    // 1 instead of dividing by zero.
    float k = vp.width > 0.0f ? 1024.0f / vp.width : 1.0f;
    return M4(k, 0, 0, 0, 0, 0, -k, 0, 0, 1, 0, 0, -vp.left * k - 512.0f, 0, 384.0f + vp.top * k, 1);
}

} // namespace

R2 CGUIBaseObject::Viewport() const
{
    qelcore::CRenderSystem* rs = RenderOf(mCore);
    R2 vp = rs ? rs->InterfaceViewport() : R2();
    // Without a render system or a usable size, the design size stands in, so the scale factors
    // become 1.
    if (vp.width <= 0.0f || vp.height <= 0.0f) vp = R2(0, 0, 1024, 768);
    return vp;
}

R2 CGUIBaseObject::GetRect() const
{
    // Uses this control's own matrix without its ancestors; GetScreenRect goes through the global
    // matrix instead.
    const M4& t = GetTempMatrix3D();
    V3 a = t.TransformPoint(V3(-mWidth * 0.5f, 0, mHeight * 0.5f));
    V3 b = t.TransformPoint(V3(mWidth * 0.5f, 0, -mHeight * 0.5f));
    // Scaling or turning can swap the two corners, so they are sorted to keep left below right and
    // top below bottom.
    float l = std::min(a.x, b.x) + 512.0f, r = std::max(a.x, b.x) + 512.0f;
    float top = 384.0f - std::max(a.z, b.z), bt = 384.0f - std::min(a.z, b.z);
    return InterfaceToScreen(R2(l, top, r, bt));
}

M4 CGUIBaseObject::GetWorldMatrix2D() const
{
    R2 vp = Viewport();
    // Read left to right: a pixel becomes an interface point, is moved by the control and its
    // ancestors, and becomes a pixel again.
    return PixelToInterface(vp) * GetGlobalMatrix() * InterfaceToPixel(vp);
}

R2 CGUIBaseObject::InterfaceToScreen(const R2& r) const
{
    R2 vp = Viewport();
    // Width and height scale separately here, so a viewport that is not 4:3 stretches rectangles
    // to fill it.
    float kx = vp.width / 1024.0f, ky = vp.height / 768.0f;
    return R2(vp.left + r.left * kx, vp.top + r.top * ky, vp.left + r.right * kx, vp.top + r.bottom * ky);
}

R2 CGUIBaseObject::LocalToScreen(float cx, float cz, float width, float height) const
{
    M4 g = GetGlobalMatrix();
    V3 a = g.TransformPoint(V3(cx - width * 0.5f, 0, cz + height * 0.5f));
    V3 b = g.TransformPoint(V3(cx + width * 0.5f, 0, cz - height * 0.5f));
    float l = std::min(a.x, b.x) + 512.0f, r = std::max(a.x, b.x) + 512.0f;
    float t = 384.0f - std::max(a.z, b.z), bt = 384.0f - std::min(a.z, b.z);
    return InterfaceToScreen(R2(l, t, r, bt));
}

R2 CGUIBaseObject::GetScreenRect() const { return LocalToScreen(0.0f, 0.0f, mWidth, mHeight); }

void CGUIBaseObject::SetPosition2D(const V3& s, int)
{
    // Moves the origin from the top left to the middle and flips y: (612, 284) becomes x 100, z
    // 100. The y position is left as it was.
    mPosition.x = s.x - 512.0f;
    mPosition.z = 384.0f - s.y;
    mDirty = true;
}

V3 CGUIBaseObject::GetPosition2D() const { return V3(mPosition.x + 512.0f, 384.0f - mPosition.z, 0.0f); }

void CGUIBaseObject::SetDirection2D(const V3& d)
{
    // A zero vector has no angle, so the current orientation is kept. Otherwise (1, 0) gives a
    // quarter turn.
    if (d.x == 0.0f && d.y == 0.0f) return;
    // (0, 1) is upright; a screen vector turns clockwise as x grows.
    SetAngleAxisY(std::atan2(d.x, d.y));
}

void CGUIBaseObject::KorectOpornPoint2D(const V3& s, int moveToAnchor, int)
{
    V3 a(s.x - 512.0f, 0.0f, 384.0f - s.y);
    // Shifting the position by the same amount as the anchor keeps an unscaled, unturned control
    // where it was. Without the shift, it would move against the anchor's change.
    if (moveToAnchor) mPosition = mPosition + (a - mAnchor);
    mAnchor = a;
    mDirty = true;
}

bool CGUIBaseObject::HitTest(const V3& point) const
{
    if (mTrigger) {
        // The pick geometry is modelled around its design centre, so that centre is moved to the
        // origin before the control's matrix applies. It is set at each test, since an ancestor
        // may have moved since the last one.
        mTrigger->SetWorldMatrix3D(M4::Translation(-mDesignCentre.x, -mDesignCentre.y, -mDesignCentre.z) *
                                   GetGlobalMatrix());
        return mTrigger->PickOrthoPointY(V3(point.x, 0.0f, point.z)) != 0;
    }
    if (mWidth <= 0.0f || mHeight <= 0.0f) return false;
    // Testing in local space lets the plain half-size comparison work for turned and scaled
    // controls too. Points exactly on the edge count as hits.
    V3 local = GetGlobalMatrix().Inverse().TransformPoint(point);
    return std::fabs(local.x) <= mWidth * 0.5f && std::fabs(local.z) <= mHeight * 0.5f;
}

// ---------------------------------------------------------------------------
// Input

SGUIInput CGUIBaseObject::ReadInput(CMouseCursor* cursor) const
{
    SGUIInput in;
    if (cursor) {
        in.hasCursor = true;
        in.world = cursor->GetPosition3D(1);
        in.world.y = 0.0f;
        in.over = HitTest(in.world);
        in.local = GetGlobalMatrix().Inverse().TransformPoint(in.world);
    }
    if (const qelcore::CInputSystem* input = mCore ? mCore->GetInput() : nullptr) {
        // Passing mAppearSerial keeps out button activity from before the control appeared, such
        // as the click that opened its window.
        in.pressed = input->IsButtonSince(0, qelcore::eKeyPressed, mAppearSerial);
        in.held = input->IsButtonSince(0, qelcore::eKeyHeld, mAppearSerial);
        in.released = input->IsButtonSince(0, qelcore::eKeyReleased, mAppearSerial);
    }
    return in;
}

void CGUIBaseObject::PlaceLooks() const
{
    for (const auto& m : mModels)
        if (m) PlaceModel(m.get());
}

long CGUIBaseObject::Update(float seconds, CMouseCursor* cursor)
{
    // Kept placed for whoever draws the models directly (overlay drawing of containers).
    PlaceLooks();
    // Children are not updated in this case; ClearState resets them along with this control.
    if (!IsLive()) {
        ClearState();
        return 0;
    }
    if (const qelcore::CInputSystem* input = mCore ? mCore->GetInput() : nullptr) {
        const std::uint32_t frame = input->FrameSerial();
        // Being skipped for a frame counts as a new appearance. With a last frame of 10, frames 10
        // and 11 keep the serial, while 12 or later takes a new one.
        if (!mUpdated || (frame != mLastFrame && frame != mLastFrame + 1)) mAppearSerial = input->FrameStartPressSerial();
        mUpdated = true;
        mLastFrame = frame;
    }
    SGUIInput in = ReadInput(cursor);
    int ev = 0;
    if (in.over) ev |= eGUIOver;
    if (in.over && in.pressed) {
        ev |= eGUIPressed;
        // Remembers that the press began on this control. Held and click both need it, so a press
        // begun elsewhere and dragged in gives neither; leaving with the button down and coming
        // back resumes held.
        mPressedOn = true;
    }
    if (mPressedOn && in.held && in.over) ev |= eGUIHeld;
    if (in.released) {
        if (mPressedOn && in.over) ev |= eGUIClick;
        mPressedOn = false;
    } else if (!in.held && !in.pressed) {
        mPressedOn = false; // the button went up without us seeing it (cleared input)
    }
    mEvent = ev;
    // Must be worked out before mWasOver is overwritten on the next line. It makes a hover command
    // run once on entry instead of in each update under the cursor.
    bool entered = in.over && !mWasOver;
    mWasOver = in.over;

    // OnInput comes before the command, so the control's own reaction is complete when the script
    // runs.
    OnInput(seconds, in, ev);
    if (!mCommand.empty()) {
        if (mCommandEvent == eGUIOver) {
            if (entered) RunCommand(0);
        } else {
            FireCommand(in, ev);
        }
    }
    // By index: a command may add children. A command that hid or disabled
    // this control stops the walk (the children then report nothing).
    for (size_t i = 0; i < mChildren.size() && IsLive(); ++i) mChildren[i]->Update(seconds, cursor);
    return 0;
}

void CGUIBaseObject::FireCommand(const SGUIInput&, int events)
{
    if (!(events & mCommandEvent)) return;
    // A click that runs a command is this control's: nothing else (the
    // window beneath, a field that asks for a released button) takes it too.
    if (events & mCommandEvent & eGUIClick) ConsumeClick();
    RunCommand(0);
}

void CGUIBaseObject::ConsumeClick() const
{
    // Clears the shared button state, so controls updated later in the same frame, children
    // included, no longer see the click.
    if (qelcore::CInputSystem* input = mCore ? mCore->GetInput() : nullptr) input->ClearStateButtons();
}

void CGUIBaseObject::RunCommand(int param)
{
    CScriptFunctions* script = mCore ? mCore->GetScript() : nullptr;
    if (!script || mCommand.empty()) return;
    // Copied: the command may change this control's binding.
    std::wstring name = mCommand;
    script->Execute(name.c_str(), this, param);
}

// ---------------------------------------------------------------------------
// Drawing

int CGUIBaseObject::CurrentState() const
{
    // The checks run from strongest to weakest: a held control is also under the cursor, so
    // testing over first would hide the down look.
    if (!IsLive()) return eStateDisabled;
    if (mEvent & eGUIHeld) return eStateDown;
    if (mEvent & eGUIOver) return eStateOver;
    return eStateNormal;
}

void CGUIBaseObject::PlaceModelAt(CStaticObject3D* model, const V3& design, const V3& offset) const
{
    if (!model) return;
    // Moves the model's design point to the origin plus the offset, in this control's local space,
    // before the global matrix applies.
    model->SetWorldMatrix3D(M4::Translation(offset.x - design.x, offset.y - design.y, offset.z - design.z) *
                            GetGlobalMatrix());
}

void CGUIBaseObject::DrawModel(CStaticObject3D* model, float alpha) const
{
    if (!model) return;
    // The model's own alpha is put back after drawing; otherwise repeated frames would multiply it
    // down towards zero.
    float own = model->GetAlpha();
    model->SetAlpha(own * alpha);
    model->Render();
    model->SetAlpha(own);
}

void CGUIBaseObject::DrawText(const std::wstring& text, float cx, float cz, float width, float height, DWORD format,
                              DWORD color, float alpha) const
{
    qelcore::CRenderSystem* rs = RenderOf(mCore);
    if (!rs || text.empty()) return;
    R2 rect = LocalToScreen(cx, cz, width, height);
    // The rectangle is in window pixels already.
    rs->SetTransform2DWorld2D(M4::Identity(), 0);
    // The colour's alpha byte is scaled and the colour bits are kept. For 0x80FFFFFF at alpha 0.5,
    // 128 becomes 64, giving 0x40FFFFFF; adding 0.5 rounds to nearest.
    float al = std::clamp(alpha, 0.0f, 1.0f) * static_cast<float>((color >> 24) & 0xFFu);
    DWORD c = (color & 0x00FFFFFFu) | (static_cast<DWORD>(al + 0.5f) << 24);
    rs->DrawTextW(GetFont(), rect, text.c_str(), format, c);
}

long CGUIBaseObject::Render()
{
    // Visibility alone decides drawing, so a disabled control is still drawn, with its disabled
    // look if it has one.
    if (!IsShown()) return 0;
    float alpha = GetGlobalAlpha();
    int state = CurrentState();
    CStaticObject3D* look = mModels[state] ? mModels[state].get() : mModels[eStateNormal].get();
    if (look) {
        PlaceModel(look);
        DrawModel(look, alpha);
    }
    DrawText(mText, 0.0f, 0.0f, mWidth, mHeight, mTextFormat, mTextColor, alpha);
    // Children are drawn after this control's model and text, in the order they were added. They
    // find the inherited alpha through GetGlobalAlpha, so none is passed down.
    for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->Render();
    return 0;
}

} // namespace qelgame
