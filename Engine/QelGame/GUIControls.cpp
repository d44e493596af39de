// The control kinds: button, background, check box, slider, list, edit field.
#include "GUIInternal.h"

#include "qelcore/InputSystem.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelXml.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"
#include "qelgame/SoundSystem.h"

#include <algorithm>
#include <cmath>

namespace qelgame {

using V3 = qelmath::Vec3<float>;
using namespace guiutil;

namespace {

// Halfway between the min and max corners of the model's bounding box: a box from (0, 0, 0) to (4,
// 2, 6) gives (2, 1, 3). A null model is accepted, so the slider and the list can call this
// without checking whether a thumb or selection model was loaded.
V3 CentreOf(const CStaticObject3D* model)
{
    if (!model) return {};
    qelmath::AABBox3<float> box = model->GetAABBox(1);
    return (box.min + box.max) * 0.5f;
}

} // namespace

// ---------------------------------------------------------------------------
// Button

long CGUIButton::LoadKind(TiXmlElement* element, DWORD)
{
    // Both names are emptied first, so loading again from an element without sounds does not keep
    // the earlier ones.
    mClickSound.clear();
    mUpSound.clear();
    // A Sounds element directly under the control wins; the one inside BaseProperty is looked up
    // only when there is none.
    TiXmlElement* sounds = Child(element, "Sounds");
    if (!sounds)
        if (TiXmlElement* base = Child(element, "BaseProperty")) sounds = Child(base, "Sounds");
    if (sounds) {
        mClickSound = Attr(Child(sounds, "Click"), "Name");
        mUpSound = Attr(Child(sounds, "Up"), "Name");
    }
    return 0;
}

void CGUIButton::OnInput(float, const SGUIInput&, int events)
{
    CGameSoundSystem* sound = mCore ? mCore->GetSound() : nullptr;
    if (!sound) return;
    // The two events are tested separately, so a call that carries both bits starts both sounds.
    // An empty name means silence for that event.
    if ((events & eGUIPressed) && !mClickSound.empty()) sound->Play(mClickSound.c_str(), 0.0f, 1);
    if ((events & eGUIClick) && !mUpSound.empty()) sound->Play(mUpSound.c_str(), 0.0f, 1);
}

// ---------------------------------------------------------------------------
// Background

void CGUIBackground::SetRenderSeting(int state, const wchar_t* name)
{
    CStaticObject3D* model = GetStateModel(state);
    if (!model || !name) return;
    qelcore::CRenderSystem* rs = RenderOf(mCore);
    // Without a render system the id is -1, and every submesh of this state's model is then given
    // -1.
    int id = rs ? rs->GetRenderSetingID(name) : -1;
    qelcore::CMesh* mesh = model->GetMesh();
    for (int part = 0; part < mesh->GetCountSubMesh(); ++part) mesh->SetRenderSeting(part, id);
}

// ---------------------------------------------------------------------------
// Check box

CGUICheckBox::CGUICheckBox(CGameCore* core, CGUIBaseObject* parent) : CGUIBaseObject(core, parent) {}
CGUICheckBox::~CGUICheckBox() = default;

long CGUICheckBox::LoadKind(TiXmlElement* element, DWORD flags)
{
    qelxml::ReadBool(element, "Check", mCheck);
    // The old mark goes before the attribute is read, so a reload without Check_LoadName leaves
    // the box with no mark.
    mMark.reset();
    std::wstring mark = Attr(element, "Check_LoadName");
    if (!mark.empty()) mMark.reset(LoadLook(mModelFile, mark, flags));
    return 0;
}

void CGUICheckBox::OnInput(float, const SGUIInput&, int events)
{
    // The state flips on the click event, not on the press.
    if (events & eGUIClick) mCheck = !mCheck;
}

long CGUICheckBox::Render()
{
    if (!IsShown()) return 0;
    CGUIBaseObject::Render();
    // The mark is drawn after the base look, at the same global alpha. Without a mark model a
    // checked box draws just its base look.
    if (mCheck && mMark) {
        PlaceModel(mMark.get());
        DrawModel(mMark.get(), GetGlobalAlpha());
    }
    return 0;
}

int CGUICheckBox::Load(DWORD flags)
{
    int ok = CGUIBaseObject::Load(flags);
    // The mark is loaded even when the base failed; either failure turns the result into 0. UnLoad
    // follows the same pattern.
    if (mMark && !mMark->Load(flags)) ok = 0;
    return ok;
}

int CGUICheckBox::UnLoad(DWORD flags)
{
    int ok = CGUIBaseObject::UnLoad(flags);
    if (mMark && !mMark->UnLoad(flags)) ok = 0;
    return ok;
}

long CGUICheckBox::ReInit()
{
    long r = CGUIBaseObject::ReInit();
    // A negative result from the mark replaces the base's result, while a mark that succeeds
    // leaves the base's result as it was.
    if (mMark && mMark->ReInit() < 0) r = kE_FAIL;
    return r;
}

long CGUICheckBox::Release(int flags)
{
    mMark.reset();
    return CGUIBaseObject::Release(flags);
}

// ---------------------------------------------------------------------------
// Slider

CGUISlider::CGUISlider(CGameCore* core, CGUIBaseObject* parent) : CGUIBaseObject(core, parent) {}
CGUISlider::~CGUISlider() = default;

void CGUISlider::SetValue(float value)
{
    // Written as a negated comparison because NaN fails every comparison: value < 0 would let it
    // through, and it would then reach the thumb's position in Render. After both lines mValue
    // lies in 0 to 1.
    if (!(value >= 0.0f)) value = 0.0f; // also NaN
    mValue = std::min(value, 1.0f);
}

long CGUISlider::LoadKind(TiXmlElement* element, DWORD flags)
{
    float v = mValue;
    // The file's value goes through SetValue, so one outside 0 to 1 is clamped as well.
    if (qelxml::ReadFloat(element, "Value", v)) SetValue(v);
    mThumb.reset();
    std::wstring thumb = Attr(element, "Thumb_LoadName");
    if (!thumb.empty()) mThumb.reset(LoadLook(mModelFile, thumb, flags));
    // Measured once per load from the thumb's model, after the reset above, so it always belongs
    // to the current thumb. Render moves the thumb relative to this centre.
    mThumbCentre = CentreOf(mThumb.get());
    return 0;
}

void CGUISlider::OnInput(float, const SGUIInput& in, int events)
{
    // A press starts the drag, and later calls go on with it without needing another event. The
    // cursor's x runs from the control's middle: with width 200, x = 50 gives 50 / 200 + 0.5 =
    // 0.75, and x = -150 gives -0.25, which SetValue clamps to 0. The held test comes last, so the
    // cursor position in the releasing call still counts.
    if (events & eGUIPressed) mDragging = true;
    if (!mDragging) return;
    if (in.hasCursor && mWidth > 0.0f) SetValue(in.local.x / mWidth + 0.5f);
    if (!in.held) mDragging = false;
}

void CGUISlider::ClearState()
{
    CGUIBaseObject::ClearState();
    // Without this a drag cut short by a state reset would go on at the next OnInput, with no new
    // press.
    mDragging = false;
}

long CGUISlider::Render()
{
    if (!IsShown()) return 0;
    CGUIBaseObject::Render();
    if (mThumb) {
        // The reverse of the mapping in OnInput: value 0.75 at width 200 puts the thumb 50 right
        // of the middle. In y and z the thumb keeps the distance from the control's centre that
        // the models were designed with.
        V3 offset((mValue - 0.5f) * mWidth, mThumbCentre.y - mDesignCentre.y, mThumbCentre.z - mDesignCentre.z);
        PlaceModelAt(mThumb.get(), mThumbCentre, offset);
        DrawModel(mThumb.get(), GetGlobalAlpha());
    }
    return 0;
}

int CGUISlider::Load(DWORD flags)
{
    int ok = CGUIBaseObject::Load(flags);
    // As with the check box's mark, the thumb is tried even if the base failed, and either failure
    // gives 0.
    if (mThumb && !mThumb->Load(flags)) ok = 0;
    return ok;
}

int CGUISlider::UnLoad(DWORD flags)
{
    int ok = CGUIBaseObject::UnLoad(flags);
    if (mThumb && !mThumb->UnLoad(flags)) ok = 0;
    return ok;
}

long CGUISlider::ReInit()
{
    long r = CGUIBaseObject::ReInit();
    if (mThumb && mThumb->ReInit() < 0) r = kE_FAIL;
    return r;
}

long CGUISlider::Release(int flags)
{
    // The thumb is freed before the base lets go of its own things.
    mThumb.reset();
    return CGUIBaseObject::Release(flags);
}

// ---------------------------------------------------------------------------
// List

CGUIList::CGUIList(CGameCore* core, CGUIBaseObject* parent) : CGUIBaseObject(core, parent) {}
CGUIList::~CGUIList() = default;

void CGUIList::Clear()
{
    mRows.clear();
    // The selection is an index into mRows, so it has to go together with the rows.
    mSelect = -1;
}

int CGUIList::AddRow(const wchar_t* text)
{
    // Null text becomes an empty row. The returned index is the new row's, and the selection is
    // left alone.
    mRows.emplace_back(text ? text : L"");
    return static_cast<int>(mRows.size()) - 1;
}

const wchar_t* CGUIList::GetRowText(int row) const
{
    // Also catches -1, which is how GetText answers with mEmpty when nothing is selected.
    // Otherwise the pointer belongs to the row's own string and does not outlive a Clear.
    if (row < 0 || row >= GetRowCount()) return mEmpty.c_str();
    return mRows[static_cast<size_t>(row)].c_str();
}

// An index outside the rows clears the selection instead of being clamped to the nearest row.
void CGUIList::SetSelect(int row) { mSelect = (row >= 0 && row < GetRowCount()) ? row : -1; }

const wchar_t* CGUIList::GetText() const { return GetRowText(mSelect); }

int CGUIList::RowAt(const V3& point) const
{
    // Guards the division below; a list without a row height has no row to hit.
    if (mRowHeight <= 0.0f) return -1;
    // The world point is taken into the list's own space, where the origin is the middle and z
    // points up. With height 100 and row height 20, z = 15 is 50 - 15 = 35 below the top, and
    // floor(35 / 20) gives row 1. A width or height of 0 switches off the limit in that direction,
    // and a point below the last row gives -1.
    V3 local = GetGlobalMatrix().Inverse().TransformPoint(point);
    if (mWidth > 0.0f && std::fabs(local.x) > mWidth * 0.5f) return -1;
    float fromTop = mHeight * 0.5f - local.z;
    if (fromTop < 0.0f || (mHeight > 0.0f && fromTop > mHeight)) return -1;
    int row = static_cast<int>(std::floor(fromTop / mRowHeight));
    return row < GetRowCount() ? row : -1;
}

long CGUIList::LoadKind(TiXmlElement* element, DWORD flags)
{
    qelxml::ReadFloat(element, "RowHeight", mRowHeight);
    qelxml::ReadFloat(element, "CommandZone", mCommandZone);
    std::uint32_t color = mSelectColor;
    // Stored only when the read succeeds, so a missing attribute keeps the present colour.
    if (qelxml::ReadDword(element, "SelectColor", color)) mSelectColor = color;
    mSelectModel.reset();
    std::wstring sel = Attr(element, "Select_LoadName");
    if (!sel.empty()) mSelectModel.reset(LoadLook(mModelFile, sel, flags));
    mSelectCentre = CentreOf(mSelectModel.get());
    // Rows are laid out one per line: vertical centring inside the row.
    mTextFormat = (mTextFormat & ~static_cast<DWORD>(eTextBottom | eTextWordBreak)) | eTextVCenter;
    return 0;
}

void CGUIList::OnInput(float, const SGUIInput& in, int events)
{
    // Any setting other than eGUIPressed makes the list react to the click, eGUIOver included;
    // with eGUIOver the row is selected but no command runs.
    int bit = mCommandEvent == eGUIPressed ? eGUIPressed : eGUIClick;
    if (!(events & bit)) return;
    int row = RowAt(in.world);
    if (row < 0) return;
    // Selected before the command runs, so whatever RunCommand triggers already finds the new row
    // selected.
    SetSelect(row);
    // The zone is a strip at the right end: with width 200 and a zone of 30 it begins at x = 70.
    // Hits left of it just select the row. A zone of 0 or less makes the whole row run the
    // command.
    bool inZone = mCommandZone <= 0.0f || in.local.x >= mWidth * 0.5f - mCommandZone;
    if (inZone && mCommandEvent != eGUIOver) RunCommand(row);
}

// Row commands are run by OnInput, with the row.
void CGUIList::FireCommand(const SGUIInput&, int) {}

long CGUIList::Render()
{
    if (!IsShown()) return 0;
    CGUIBaseObject::Render();
    float alpha = GetGlobalAlpha();
    // With a command zone at the right end (the delete mark), a row's text
    // keeps out of it with a small gap, and as far from the left end to stay
    // centred; a long one is drawn smaller.
    constexpr float kZoneGap = 6.0f;
    const bool zoned = mCommandZone > 0.0f;
    // With width 200 and a zone of 30 the text gets 200 - 2 * 36 = 128. A zone too wide for the
    // list gives 0 rather than a negative width.
    const float textWidth = zoned ? std::max(mWidth - 2.0f * (mCommandZone + kZoneGap), 0.0f) : mWidth;
    const DWORD format = zoned ? (mTextFormat | eTextShrinkToFit) : mTextFormat;
    // The small slack in the height test keeps a last row that exactly fills the list from being
    // lost to float rounding.
    for (int i = 0; i < GetRowCount(); ++i) {
        // Rows that do not fit into the list's height are not drawn.
        if (mHeight > 0.0f && (i + 1) * mRowHeight > mHeight + 0.01f) break;
        // Middle of the row, counted down from the top edge: with height 100 and row height 20,
        // row 0 is at 40 and row 1 at 20. RowAt uses the same layout, so change both together.
        float z = mHeight * 0.5f - (static_cast<float>(i) + 0.5f) * mRowHeight;
        bool selected = i == mSelect;
        if (selected && mSelectModel) {
            // Placed at the row's z and drawn before the row's text. In y it keeps its designed
            // distance from the list's centre.
            PlaceModelAt(mSelectModel.get(), mSelectCentre, V3(0.0f, mSelectCentre.y - mDesignCentre.y, z));
            DrawModel(mSelectModel.get(), alpha);
        }
        DrawText(mRows[static_cast<size_t>(i)], 0.0f, z, textWidth, mRowHeight, format,
                 selected ? mSelectColor : mTextColor, alpha);
    }
    return 0;
}

int CGUIList::Load(DWORD flags)
{
    int ok = CGUIBaseObject::Load(flags);
    if (mSelectModel && !mSelectModel->Load(flags)) ok = 0;
    return ok;
}

int CGUIList::UnLoad(DWORD flags)
{
    int ok = CGUIBaseObject::UnLoad(flags);
    if (mSelectModel && !mSelectModel->UnLoad(flags)) ok = 0;
    return ok;
}

long CGUIList::ReInit()
{
    long r = CGUIBaseObject::ReInit();
    if (mSelectModel && mSelectModel->ReInit() < 0) r = kE_FAIL;
    return r;
}

long CGUIList::Release(int flags)
{
    // The selection model goes first, then the base's part; the rows are not touched here.
    mSelectModel.reset();
    return CGUIBaseObject::Release(flags);
}

// ---------------------------------------------------------------------------
// Edit field

void CGUIEdit::SetText(const wchar_t* text)
{
    CGUIBaseObject::SetText(text);
    // The base stores the text whole and it is cut afterwards: with a limit of 8, ten characters
    // keep their first eight. A limit of 0 means no limit.
    if (mMaxLength > 0 && mText.size() > static_cast<size_t>(mMaxLength)) mText.resize(static_cast<size_t>(mMaxLength));
}

long CGUIEdit::LoadKind(TiXmlElement* element, DWORD)
{
    int len = mMaxLength;
    if (qelxml::ReadInt(element, "MaxLength", len)) SetMaxLength(len);
    qelxml::ReadBool(element, "Focus", mFocus);
    // Text the field already holds is put through SetText again, so that the limit just read
    // applies to it too.
    SetText(mText.c_str());
    // One line, from the left; smaller rather than past the field's end.
    mTextFormat = (mTextFormat & ~static_cast<DWORD>(eTextCenter | eTextRight | eTextWordBreak)) | eTextShrinkToFit;
    return 0;
}

void CGUIEdit::IgnoreTypedThisFrame()
{
    const qelcore::CInputSystem* input = mCore ? mCore->GetInput() : nullptr;
    if (!input) return;
    // Marks this frame's characters as already taken, so TakeTyped returns early until the input
    // system's frame serial changes.
    mTypedTaken = true;
    mTypedFrame = input->FrameSerial();
}

void CGUIEdit::SetFocus(bool focus)
{
    // The clock restarts only when focus is gained, which shows the caret at once; repeated calls
    // with true do not disturb the blinking.
    if (focus && !mFocus) mCaretClock = 0.0f;
    mFocus = focus;
}

bool CGUIEdit::CaretShown() const
{
    // One blink lasts two half periods and the caret shows during the first, so a clock of 0 means
    // visible.
    return mFocus && std::fmod(mCaretClock, 2.0f * kCaretHalfPeriod) < kCaretHalfPeriod;
}

long CGUIEdit::Render()
{
    if (!CaretShown()) return CGUIBaseObject::Render();
    // Drawn as the text's last character, so that it sits right after the
    // text at whatever size the text is drawn.
    std::wstring text = mText;
    // The base draws mText itself, so the caret is put into the member for the length of that
    // call. The swap afterwards brings back the copy taken before; otherwise the caret would stay
    // as part of the field's text.
    mText.push_back(kCaret);
    const long r = CGUIBaseObject::Render();
    mText.swap(text);
    return r;
}

void CGUIEdit::OnInput(float seconds, const SGUIInput& in, int events)
{
    // A press on the field takes focus and a press with the cursor elsewhere drops it. A press
    // without a cursor leaves focus as it is.
    if (events & eGUIPressed) SetFocus(true);
    else if (in.pressed && in.hasCursor && !in.over) SetFocus(false);
    if (!mFocus) return;
    // Long runs would lose the float's precision; the phase is all that counts.
    mCaretClock = std::fmod(mCaretClock + std::max(seconds, 0.0f), 2.0f * kCaretHalfPeriod);
    TakeTyped();
}

void CGUIEdit::TakeTyped()
{
    const qelcore::CInputSystem* input = mCore ? mCore->GetInput() : nullptr;
    // Typed characters are taken at most once per frame serial, so a second OnInput in the same
    // frame does not enter them twice.
    if (!input || (mTypedTaken && mTypedFrame == input->FrameSerial())) return;
    mTypedTaken = true;
    mTypedFrame = input->FrameSerial();
    const std::wstring before = mText;
    // Remembers whether Backspace came as a character, so that the key check after the loop does
    // not delete a second time for the same press.
    bool sawBackspace = false;
    // Applied in order: a, b, Backspace, c leaves "ac". Control characters and 127 are dropped. A
    // full field ignores further characters, but a Backspace earlier in the same batch makes room
    // for them.
    for (wchar_t c : input->TypedChars()) {
        if (c == 8) {
            sawBackspace = true;
            if (!mText.empty()) mText.pop_back();
        } else if (c >= 32 && c != 127) {
            if (mMaxLength == 0 || mText.size() < static_cast<size_t>(mMaxLength)) mText.push_back(c);
        }
    }
    // A device that reports Backspace only as a key (virtual key 8).
    if (!sawBackspace && input->IsVKey(8, qelcore::eKeyPressed) && !mText.empty()) mText.pop_back();
    if (mText != before) mCaretClock = 0.0f; // the caret shows where typing goes on
}

} // namespace qelgame
