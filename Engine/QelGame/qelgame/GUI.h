#pragma once
// Interface forms and their controls.
//
// ---------------------------------------------------------------------------
// Form files (Data\Interface\*.xml)
//
// Element and attribute names match without regard to case; values are UTF-8.
// Interface space is 1024 x 768 seen from above: x to the right (-512..512),
// z up the screen (-384..384). A control's position is its centre.
//
//   <Form Name="MainMenu" TextSection="k_main_menu" X="0" Z="0" Width=".." Height="..">
//     <Label .../> <Button .../> <Background .../> (alias <Image .../>)
//     <CheckBox .../> <Slider .../> <List .../> <Edit .../>
//     <Form ...> nested controls </Form>
//     <MessageBox .../>
//     anything else (e.g. <Pages>) is left to the form's LoadProperty
//   </Form>
// A control that fails to load (say, a missing model) is logged with its name
// and left out; the rest of the form loads. A file whose root is not Form
// (or MessageBox) fails.
//
// Form attributes: Name; X, Z move the form (its children are placed in the
// form's frame: child world = child placement x form placement); Width and
// Height give the form a hit area of its own, centred on X, Z; TextSection is
// the text manager section of every NameText below it (nested forms inherit
// it; without one the text manager's default lookup is used).
//
// Every control:
//   Name        the name GetChild finds (exact, case matters)
//   LoadName    the object name inside its model file; its pick object in the
//               trigger file is LoadName + "_T" (override: Trigger_LoadName)
//   Command     a script command name; CommandEvent = click (default: the
//               button released over the control after being pressed on it),
//               press (the button went down over it) or hover (the cursor came
//               over it)
//   Enable="0"  starts disabled; Visible="0" starts hidden; Alpha="0.5"
//   X Y Width Height  placement in interface units, X, Y the top-left corner
//               with Y down from the top of the 1024 x 768 screen; the centre
//               becomes x = X - 512 + Width/2, z = 384 - Y - Height/2
//   <BaseProperty Default_FileName_Model="a.qelm" Default_FileName_Trigger="a.qelt"
//                 Trigger_LoadName=".." Over_LoadName=".." Down_LoadName=".."
//                 Disable_LoadName="..">
//       <TriggerMouse3D/>               (accepted; the pick object is the hit area)
//       <Transform X=".." Y=".." Z=".."/>  an offset added to the placement
//       <Sounds><Click Name=".."/><Up Name=".."/></Sounds>   (buttons)
//   </BaseProperty>
//     Without X/Y/Width/Height the control sits at the centre of its pick
//     object (or of its model when there is no trigger file) and takes that
//     box's size; with them that centre is moved there, and the model and
//     pick object go along. Moving the control later moves them too.
//     The Over/Down/Disable objects are optional looks of the same model file
//     for hover, pressed and disabled. Labels draw text only (their model
//     file is not loaded; the trigger file still places them).
//   <Font Name="Font_title" MaxChar="1024" Dynamic="1" Height="16" .../>
//     or <Property><Font><Default Name=".." .../></Font></Property>; every
//     attribute of the default font record (ScaleX, ScaleY, IntervalX,
//     IntervalY, Height, Bold, MaxChar, Dynamic, Resource, ScaleRaster,
//     RenderName...) may be given, missing ones come from GetDefInitFont().
//   <Text NameText="t_key" Value="literal" fPerenos="1" HOrientation="LEFT|CENTER|RIGHT"
//         VOrientation="TOP|CENTER|BOTTOM" Color="0xFFFFFFFF"/>   (also inside <Property>)
//     NameText is looked up in the text manager; Value is a literal text.
//     fPerenos = word wrap. Fit="1": a text too long (or, wrapped, too tall)
//     for the control's rectangle is drawn smaller so that it stays inside.
//
// Kind-specific attributes (on the control element):
//   CheckBox  Check="1" starts ticked; Check_LoadName = the tick object of the
//             model file, drawn while ticked; a completed click toggles it
//   Slider    Value="0.5" (0..1); Thumb_LoadName = the thumb object; pressed on
//             it and dragged, the value follows the cursor's x along its width
//   List      RowHeight="24" (interface units, rows from the top of the list);
//             Select_LoadName = a highlight object drawn behind the selected row;
//             CommandZone="40": only clicks in the rightmost 40 units of a row
//             run the command (elsewhere a click only selects); without it
//             every row click selects the row and runs the command (param = row)
//   Edit      MaxLength="30" (characters; 0 = no limit), Focus="1"; while it
//             has the focus (a press on it gives it, a press elsewhere takes it)
//             it takes the typed characters, character 8 (Backspace) deletes,
//             and a blinking caret follows the text. One line, from the left,
//             drawn smaller when it would run past the field.
//   MessageBox (the hint pop-up) TextSection for GetDefaultKeyText;
//             ModelFile = the model file of CreateModel; Padding, MinWidth,
//             LineHeight, ButtonHeight, CheckHeight, ButtonWidth (interface
//             units) for the layout; its own children named Back (background
//             stretched to the box), Title, Text (labels), Check (check box),
//             BOk, BCancel, BClose (buttons); missing ones are made plain.
//             The box lays these out itself to fit its texts.
//
// Drawing: models through their own Render at the control's placement and
// alpha x every parent's alpha; texts through DrawTextW with the rectangle in
// window pixels (the world transform set to identity first).
// ---------------------------------------------------------------------------
#include "qelcore/RenderTypes.h"
#include "qelgame/BaseObject.h"
#include "qelgame/GameCore.h"

#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace qelgame {

class CStaticObject3D;
class CTriangleObject3D;

// GetEvent bits.
enum EGUIEvent : int {
    eGUIOver = 0x1,    // the cursor is over the control
    eGUIClick = 0x2,   // click completed: released over it after being pressed on it
    eGUIHeld = 0x4,    // pressed on it, still held, cursor over it
    eGUIPressed = 0x10 // the left button went down over it in this frame
};

// Text layout flags handed to the render system's DrawTextW.
enum EGUITextFormat : DWORD {
    eTextLeft = 0x0,
    eTextCenter = 0x1,
    eTextRight = 0x2,
    eTextTop = 0x0,
    eTextVCenter = 0x4,
    eTextBottom = 0x8,
    eTextWordBreak = 0x10,
    eTextShrinkToFit = 0x20, // a smaller face where the text would leave its rectangle
};

// What a control saw of the mouse in one update.
struct SGUIInput {
    bool hasCursor = false;
    bool over = false;
    bool pressed = false;  // left button went down this frame
    bool held = false;     // left button is down
    bool released = false; // left button went up this frame
    qelmath::Vec3<float> world; // the cursor's interface point
    qelmath::Vec3<float> local; // the same point in the control's own frame (centre = 0)
};

class CGUIBaseObject : public CBaseGeometryObject {
public:
    // Looks of a control's model.
    enum EState { eStateNormal = 0, eStateOver = 1, eStateDown = 2, eStateDisabled = 3, eStateCount = 4 };

    explicit CGUIBaseObject(CGameCore* core = nullptr, CGUIBaseObject* parent = nullptr);
    ~CGUIBaseObject() override;
    CGUIBaseObject(const CGUIBaseObject&) = delete;
    CGUIBaseObject& operator=(const CGUIBaseObject&) = delete;

    // Reads one control element; negative on failure (logged).
    long Load(TiXmlElement* element, DWORD flags) override;
    long Load(TiXmlElement* element, const wchar_t* path, DWORD flags) override;
    int Load(DWORD flags) override;
    int UnLoad(DWORD flags) override;
    long Render() override;
    // Hover/press tracking from the cursor and the input system; runs the
    // bound command. Returns 0.
    long Update(float seconds, CMouseCursor* cursor) override;
    // Drops the models and fonts and deletes the children.
    long Release(int flags = 0) override;
    void SetAlpha(float alpha) override;
    // Hiding also forgets hover and press state.
    void SetVisible(bool visible) override;
    long ReInit() override;
    void UpdateTempMatrix() override;
    void SetRender2D(int on) override;

    virtual void SetEnable(bool enable);
    bool GetEnable() const { return mEnabled; }
    virtual void SetText(const wchar_t* text);
    // Never null.
    virtual const wchar_t* GetText() const { return mText.c_str(); }
    const std::wstring& GetTextKey() const { return mTextKey; }
    // Event bits of the last update; 0 while disabled or hidden.
    int GetEvent() const;
    // The cursor is over it (event bit 0x1).
    bool GetActive() const { return (GetEvent() & eGUIOver) != 0; }
    // Forgets hover and press state.
    virtual void ClearState();
    void SetAllSmooth(int on) { mSmooth = on != 0; }
    bool GetAllSmooth() const { return mSmooth; }

    // Children (forms hold them; any control may). Update and Render drive
    // them after the control itself, in load order; deleting or releasing
    // a control deletes them.
    // First control with that exact name anywhere below (depth first), or null.
    CGUIBaseObject* GetChild(const wchar_t* name) const;
    int GetChildCount() const { return static_cast<int>(mChildren.size()); }
    CGUIBaseObject* GetChildAt(int index) const;
    // Takes ownership; the child is placed in this control's frame.
    void AddChild(CGUIBaseObject* child);

    // The bound script command.
    void SetCommand(const wchar_t* name, int eventBit = eGUIClick);
    const std::wstring& GetCommand() const { return mCommand; }
    int GetCommandEvent() const { return mCommandEvent; }

    // Placement. Children of a form are placed in the form's frame.
    CGUIBaseObject* GetParent() const { return mParent; }
    void SetParent(CGUIBaseObject* parent) { mParent = parent; }
    // Placement x every parent's placement (interface space).
    qelmath::Mat4<float> GetGlobalMatrix() const;
    float GetWidth() const { return mWidth; }
    float GetHeight() const { return mHeight; }
    void SetSize(float width, float height) { mWidth = width; mHeight = height; }
    // 2-D (window pixel) space, for drawing text in a form's frame:
    //   SetTransform2DWorld2D(form->GetWorldMatrix2D(), 0);
    //   DrawTextW(font, child->GetRect(), ...);
    // GetRect is the control's rectangle in its parent's frame, in window
    // pixels as if the parent stood unmoved; GetWorldMatrix2D maps pixels of
    // this control's frame to the window pixels where they are drawn now
    // (identity for an unmoved top-level form).
    qelmath::Rect2<float> GetRect() const;
    qelmath::Mat4<float> GetWorldMatrix2D() const;
    // The placed rectangle in window pixels (everything applied).
    qelmath::Rect2<float> GetScreenRect() const;
    // A rectangle of the control's frame (centre cx, cz; interface units) in window pixels.
    qelmath::Rect2<float> LocalToScreen(float cx, float cz, float width, float height) const;
    // The interface point (x, z) lies on the control's hit area.
    bool HitTest(const qelmath::Vec3<float>& point) const;
    float GetGlobalAlpha() const;
    // Visible, and every parent too.
    bool IsShown() const;
    // Takes input: enabled and visible, and every parent too.
    bool IsLive() const;

    // Screen placement (x right, y down, 1024 x 768): the anchor point goes to
    // the given screen point. The third component is ignored.
    void SetPosition2D(const qelmath::Vec3<float>& screen, int flags = 1);
    qelmath::Vec3<float> GetPosition2D() const;
    // Turns the control in the screen plane; (0, 1, 0) is upright.
    void SetDirection2D(const qelmath::Vec3<float>& direction);
    // Sets the anchor point (screen coordinates) about which the control
    // scales and which SetPosition2D places. With moveToAnchor the control
    // stays where it is drawn now (its position becomes the anchor).
    void KorectOpornPoint2D(const qelmath::Vec3<float>& screen, int moveToAnchor = 1, int flags = 1);
    const qelmath::Vec3<float>& GetAnchor() const { return mAnchor; }
    // Screen scale: x across, y up the screen (also scales z, the screen's
    // vertical in interface space).
    void SetScaleX(float v) { mScale.x = v; mDirty = true; }
    void SetScaleY(float v) { mScale.y = v; mScale.z = v; mDirty = true; }

    // The loaded looks (null when missing).
    CStaticObject3D* GetStateModel(int state) const;
    CTriangleObject3D* GetTrigger() const { return mTrigger.get(); }
    // The font, made on first use (a control that never draws text never asks
    // the render system for one).
    const qelcore::CFont& GetFont() const;
    const SInitInfoFont& GetFontRecord() const { return mFontInfo; }
    // Takes a font description and creates its font.
    void SetFont(const SInitInfoFont& record);
    DWORD GetTextFormat() const { return mTextFormat; }
    void SetTextFormat(DWORD format) { mTextFormat = format; }
    void SetTextColor(DWORD argb) { mTextColor = argb; }
    DWORD GetTextColor() const { return mTextColor; }
    // The text section of this control's form (inherited), empty for the default lookup.
    virtual std::wstring FindTextSection() const;

    // Interface point <-> window pixel through the render system's viewport
    // (1024 x 768 without a render system).
    qelmath::Rect2<float> InterfaceToScreen(const qelmath::Rect2<float>& interfaceRect) const;
    // The interface area in window pixels.
    qelmath::Rect2<float> Viewport() const;

protected:
    // Reads what every control has; the subclasses call it first.
    long LoadCommon(TiXmlElement* element, DWORD flags, bool loadModels);
    // Called after LoadCommon for the kind's own attributes; negative = failure.
    virtual long LoadKind(TiXmlElement* element, DWORD flags) { return 0; }
    // Whether this kind draws its model file (labels do not).
    virtual bool UsesModels() const { return true; }
    // Each update with the control live: the events of the frame are known.
    virtual void OnInput(float seconds, const SGUIInput& in, int events) {}
    // Runs the bound command when its event happened.
    virtual void FireCommand(const SGUIInput& in, int events);
    void RunCommand(int param);
    // Ends the left button's press for everyone: the click was taken here.
    void ConsumeClick() const;
    // Reads the mouse for this control.
    SGUIInput ReadInput(CMouseCursor* cursor) const;
    // Puts a model of the control's design at the control's placement: the
    // design point goes to localOffset in the control's frame.
    void PlaceModelAt(CStaticObject3D* model, const qelmath::Vec3<float>& designPoint,
                      const qelmath::Vec3<float>& localOffset) const;
    void PlaceModel(CStaticObject3D* model) const { PlaceModelAt(model, mDesignCentre, qelmath::Vec3<float>()); }
    // Places every look model (done by Update and after loading).
    void PlaceLooks() const;
    // Renders a model at its own alpha x alpha.
    void DrawModel(CStaticObject3D* model, float alpha) const;
    // Draws text in a rectangle given in the control's frame (interface units, centre origin).
    void DrawText(const std::wstring& text, float cx, float cz, float width, float height, DWORD format,
                  DWORD color, float alpha) const;
    // Loads one object of a model file; null on failure (logged).
    CStaticObject3D* LoadLook(const std::wstring& file, const std::wstring& object, DWORD flags) const;
    void ReadFont(TiXmlElement* fontElement);
    void CreateFont() const;
    int CurrentState() const;
    qelmath::Vec3<float> ModelCentre(const CStaticObject3D* model) const;

    void DeleteChildren();

    CGUIBaseObject* mParent = nullptr;
    std::vector<CGUIBaseObject*> mChildren; // owned, in load order
    bool mEnabled = true;
    bool mSmooth = true;
    std::wstring mText;
    std::wstring mTextKey;
    std::wstring mLoadName;
    std::wstring mModelFile;
    std::wstring mTriggerFile;
    std::wstring mCommand;
    int mCommandEvent = eGUIClick;
    float mWidth = 0.0f, mHeight = 0.0f;
    qelmath::Vec3<float> mAnchor{};    // interface units; scaling and 2-D placement pivot
    std::unique_ptr<CStaticObject3D> mModels[eStateCount];
    std::unique_ptr<CTriangleObject3D> mTrigger;
    // The point of the model and pick files that is the control's centre at
    // load (the pick object's centre, else the model's); models and pick
    // object are drawn and tested moved by -mDesignCentre x placement.
    qelmath::Vec3<float> mDesignCentre{};
    mutable qelcore::CFont mFont;
    SInitInfoFont mFontInfo;
    mutable bool mFontReady = false;
    DWORD mTextFormat = eTextCenter | eTextVCenter;
    DWORD mTextColor = 0xFFFFFFFFu;
    DWORD mLoadFlags = 0;

    // Event tracking.
    int mEvent = 0;
    bool mPressedOn = false;
    bool mWasOver = false;
    // A control that appears (updated again after a frame without, or live
    // again) notes the input's press serial: a press that began before it
    // appeared was meant for what lay there, and this control ignores it.
    bool mUpdated = false;
    std::uint32_t mLastFrame = 0;
    std::uint32_t mAppearSerial = 0;
};

// A text.
class CGUILabel : public CGUIBaseObject {
public:
    explicit CGUILabel(CGameCore* core = nullptr, CGUIBaseObject* parent = nullptr) : CGUIBaseObject(core, parent) {}

protected:
    bool UsesModels() const override { return false; }
};

// A label with a look and click sounds.
class CGUIButton : public CGUILabel {
public:
    explicit CGUIButton(CGameCore* core = nullptr, CGUIBaseObject* parent = nullptr) : CGUILabel(core, parent) {}
    const std::wstring& GetClickSound() const { return mClickSound; }
    const std::wstring& GetUpSound() const { return mUpSound; }

protected:
    bool UsesModels() const override { return true; }
    long LoadKind(TiXmlElement* element, DWORD flags) override;
    void OnInput(float seconds, const SGUIInput& in, int events) override;

    std::wstring mClickSound, mUpSound;
};

// A picture (a model), e.g. a panel or an icon.
class CGUIBackground : public CGUIBaseObject {
public:
    explicit CGUIBackground(CGameCore* core = nullptr, CGUIBaseObject* parent = nullptr) : CGUIBaseObject(core, parent) {}
    // The model of a look (0 normal, 1 over, 2 pressed, 3 disabled), or null.
    CStaticObject3D* GetModel(int state) const { return GetStateModel(state); }
    // Gives every part of that look's model the named render setting.
    void SetRenderSeting(int state, const wchar_t* name);
};

class CGUICheckBox : public CGUIBaseObject {
public:
    explicit CGUICheckBox(CGameCore* core = nullptr, CGUIBaseObject* parent = nullptr);
    ~CGUICheckBox() override;
    bool GetCheck() const { return mCheck; }
    void SetCheck(bool check) { mCheck = check; }
    long Render() override;
    int Load(DWORD flags) override;
    int UnLoad(DWORD flags) override;
    long ReInit() override;
    long Release(int flags = 0) override;
    using CGUIBaseObject::Load;

protected:
    long LoadKind(TiXmlElement* element, DWORD flags) override;
    void OnInput(float seconds, const SGUIInput& in, int events) override;

    bool mCheck = false;
    std::unique_ptr<CStaticObject3D> mMark;
};

class CGUISlider : public CGUIBaseObject {
public:
    explicit CGUISlider(CGameCore* core = nullptr, CGUIBaseObject* parent = nullptr);
    ~CGUISlider() override;
    float GetValue() const { return mValue; }
    void SetValue(float value);
    bool IsDragging() const { return mDragging; }
    long Render() override;
    int Load(DWORD flags) override;
    int UnLoad(DWORD flags) override;
    long ReInit() override;
    long Release(int flags = 0) override;
    void ClearState() override;
    using CGUIBaseObject::Load;

protected:
    long LoadKind(TiXmlElement* element, DWORD flags) override;
    void OnInput(float seconds, const SGUIInput& in, int events) override;

    float mValue = 0.0f;
    bool mDragging = false;
    std::unique_ptr<CStaticObject3D> mThumb;
    qelmath::Vec3<float> mThumbCentre{};
};

// Rows of text; one may be selected.
class CGUIList : public CGUIBaseObject {
public:
    explicit CGUIList(CGameCore* core = nullptr, CGUIBaseObject* parent = nullptr);
    ~CGUIList() override;
    void Clear();
    int AddRow(const wchar_t* text); // the new row's index
    int GetRowCount() const { return static_cast<int>(mRows.size()); }
    // Never null; empty for a row that does not exist.
    const wchar_t* GetRowText(int row) const;
    // -1 = none; a row outside the list selects none.
    void SetSelect(int row);
    int GetSelect() const { return mSelect; }
    // The row under an interface point, or -1.
    int RowAt(const qelmath::Vec3<float>& point) const;
    float GetRowHeight() const { return mRowHeight; }
    // The text of the selected row (empty when none).
    const wchar_t* GetText() const override;
    long Render() override;
    int Load(DWORD flags) override;
    int UnLoad(DWORD flags) override;
    long ReInit() override;
    long Release(int flags = 0) override;
    using CGUIBaseObject::Load;

protected:
    long LoadKind(TiXmlElement* element, DWORD flags) override;
    // A click on a row selects it and runs the command with the row.
    void OnInput(float seconds, const SGUIInput& in, int events) override;
    void FireCommand(const SGUIInput& in, int events) override;

    std::vector<std::wstring> mRows;
    int mSelect = -1;
    float mRowHeight = 24.0f;
    float mCommandZone = 0.0f;
    DWORD mSelectColor = 0xFFFFD060u;
    std::unique_ptr<CStaticObject3D> mSelectModel;
    qelmath::Vec3<float> mSelectCentre{};
    std::wstring mEmpty;
};

// A one-line text field fed by the typed characters while it has the focus.
class CGUIEdit : public CGUIBaseObject {
public:
    explicit CGUIEdit(CGameCore* core = nullptr, CGUIBaseObject* parent = nullptr) : CGUIBaseObject(core, parent) {}
    void SetText(const wchar_t* text) override; // cut to the maximal length
    void SetFocus(bool focus);
    bool GetFocus() const { return mFocus; }
    void SetMaxLength(int length) { mMaxLength = length < 0 ? 0 : length; }
    int GetMaxLength() const { return mMaxLength; }
    // The text and, while the field has the focus, the caret after it (on
    // for half a second, off for half a second, on again at every change).
    long Render() override;
    bool CaretShown() const;
    // Adds the characters typed in this frame (and takes Backspace). The
    // field's update does it while it has the focus; a window that does not
    // pass input to its controls yet (while it opens) can call it itself so
    // that nothing typed is lost. A frame's characters are taken once.
    void TakeTyped();
    // What was typed in this frame was meant for something else (the field
    // was emptied for a new entry): it is not taken.
    void IgnoreTypedThisFrame();

    static constexpr float kCaretHalfPeriod = 0.5f;
    static constexpr wchar_t kCaret = L'|';

protected:
    long LoadKind(TiXmlElement* element, DWORD flags) override;
    void OnInput(float seconds, const SGUIInput& in, int events) override;

    bool mFocus = false;
    int mMaxLength = 0; // 0 = no limit
    float mCaretClock = 0.0f; // seconds since the caret last came on
    bool mTypedTaken = false;
    std::uint32_t mTypedFrame = 0; // the input frame whose characters were taken
};

class CGUIForm : public CGUIBaseObject {
public:
    explicit CGUIForm(CGameCore* core = nullptr, CGUIBaseObject* parent = nullptr);
    ~CGUIForm() override;
    // Update, Render, ReInit, Load(flags), UnLoad(flags), ClearState and the
    // child lookups are the base's: every control drives its children.

    using CGUIBaseObject::Load;
    // Loads a form file; negative on failure (a missing or malformed file is
    // logged with its name). Children that fail to load are logged and left out.
    virtual long Load(const wchar_t* file, DWORD flags);
    // Loads from a Form element (the file's root or a nested one).
    long Load(TiXmlElement* element, DWORD flags) override;
    // Called with the form's own element after its children loaded; negative
    // makes the load fail. The base reads nothing and returns 0.
    long LoadProperty(TiXmlElement* element) override;
    // Called for every child, in load order, right after it loaded; the base returns 1.
    virtual int LoadObjectTag(TiXmlElement* childElement, CGUIBaseObject* child);

    const std::wstring& GetTextSection() const { return mTextSection; }
    void SetTextSection(const std::wstring& section) { mTextSection = section; }
    std::wstring FindTextSection() const override;
    const std::wstring& GetFileName() const { return mFile; }

    // A new control for a child element name (Label, Button, ...), or null for
    // names that are not controls.
    virtual CGUIBaseObject* CreateControl(const std::string& elementName);

protected:
    long LoadForm(TiXmlElement* element, DWORD flags);
    long LoadChildren(TiXmlElement* element, DWORD flags);

    std::wstring mTextSection;
    std::wstring mFile;
};

// The hint pop-up: a title, a text, up to three buttons and a check box,
// laid out to fit the texts and anchored at its position.
class CGUIMessageBox : public CGUIForm {
public:
    // UpdateBox results: 0x80 | the button that closed the box.
    enum EResult { eBoxClosed = 0x80, eBoxOk = 1, eBoxCancel = 2, eBoxClose = 3 };

    explicit CGUIMessageBox(CGameCore* core = nullptr, CGUIBaseObject* parent = nullptr);

    using CGUIForm::Load;
    long Load(TiXmlElement* element, DWORD flags) override;

    // Empties the texts and captions, unticks and hides the check box.
    void Clear();
    using CGUIForm::SetText;
    // wrapMode 1 wraps words at maxLength (interface units); 0 keeps one line.
    // font names a font for the text ("" keeps the box's).
    void SetText(const wchar_t* text, int wrapMode, const wchar_t* font, float maxLength, int flag);
    void SetTitle(const wchar_t* title, int wrapMode, const wchar_t* font, float maxLength, int flag);
    const std::wstring& GetBoxText() const { return mBoxText; }
    const std::wstring& GetTitle() const { return mTitle; }
    // Captions; an OK or Cancel button without a caption is hidden, the
    // close button always shows.
    void SetButtonProperty(const wchar_t* ok, const wchar_t* cancel, const wchar_t* close);
    void SetCheckProperty(int hasCheck, const wchar_t* text);
    bool GetCheck() const;
    bool HasCheck() const { return mHasCheck; }
    // A key of the box's text section; never null.
    const wchar_t* GetDefaultKeyText(const wchar_t* key) const;
    // Shows the box with its position as the left (0), centre (1) or right (2)
    // edge and the top (0), middle (4) or bottom (8) edge.
    void VisibleBox(int alignH, int alignV);
    void CloseBox();
    bool IsBoxVisible() const { return mBoxVisible; }
    // 0x80 | button when a button closed the box in this update, else 0.
    int UpdateBox(float seconds, CMouseCursor* cursor);
    // Draws while the box is shown.
    long Render() override;
    // Draws whether shown or not (fading out).
    long RenderAlways();
    // The box in window pixels.
    qelmath::Rect2<float> GetRenderRect() const;
    float GetBoxWidth() const { return mBoxW; }
    float GetBoxHeight() const { return mBoxH; }
    // A new model of the box's model file; the caller owns it. Null on failure.
    CStaticObject3D* CreateModel(const wchar_t* name, DWORD flags = 11) const;

    CGUILabel* TitleLabel() const { return mTitleLabel; }
    CGUILabel* TextLabel() const { return mTextLabel; }
    CGUIButton* Button(int which) const; // eBoxOk, eBoxCancel, eBoxClose
    CGUICheckBox* CheckBox() const { return mCheckBox; }

private:
    void Layout();
    template <class T> T* FindOrMake(const wchar_t* name);

    std::wstring mBoxText, mTitle, mCaptions[3], mCheckText;
    float mTextMax = 400.0f, mTitleMax = 300.0f;
    int mTextWrap = 0, mTitleWrap = 0;
    bool mHasCheck = false;
    bool mBoxVisible = false;
    int mAlignH = 1, mAlignV = 4;
    float mBoxW = 0.0f, mBoxH = 0.0f;
    float mBackW = 0.0f, mBackH = 0.0f; // the background's own size
    float mPadding = 20.0f, mMinWidth = 200.0f, mLineHeight = 22.0f, mButtonHeight = 40.0f, mCheckHeight = 30.0f,
          mButtonWidth = 100.0f;
    std::wstring mModelFileBox;
    CGUIBackground* mBack = nullptr;
    CGUILabel* mTitleLabel = nullptr;
    CGUILabel* mTextLabel = nullptr;
    CGUICheckBox* mCheckBox = nullptr;
    CGUIButton* mButtons[3] = {nullptr, nullptr, nullptr};
};

// The default text section set by LoadDefaultInitText (empty when none).
const std::wstring& GetDefaultTextSection();

} // namespace qelgame
