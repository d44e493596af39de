/*
 * Shows queued hints one at a time in a single message box, with an optional pointer aimed at the
 * spot being explained. Load reads the box, defaults, hints and pointer from XML; SelectHint then
 * picks a name and Show queues it. Update takes the front entry through its states: -1 waiting, 0
 * fading in, 1 open, 2 fading out. A waiting entry gets its text from FillBox and its position
 * from PlaceBox, and Render draws the result. Entries share the one box and pointer, so mBoxShown
 * and mPointerShown describe the front entry.
 */
#include "HintMenu.h"

#include "EngineGlobals.h"
#include "UserProfile.h"
#include "Utils.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/AnimModels.h"
#include "qelgame/GUI.h"
#include "qelgame/GameCore.h"
#include "qelgame/SoundSystem.h"
#include "qelgame/TextManager.h"

#include <algorithm>
#include <cmath>
#include <strings.h>
#include <tinyxml.h>
#include <numbers>

// A reference into the current profile, not a copy: filling it changes the profile's own flags.
std::array<std::uint8_t, 50>& g_HintDone = g_CurrentProfile.HintDone;

namespace {

using V3 = qelmath::Vec3<float>;

// The pointer's angle about the y axis for the box's alignments; false where
// no pointer can be aimed (a box centred on its point).
bool PointerAngle(int alignH, int alignV, float& angle)
{
    // Rows are alignH 0, 1, 2 and columns are alignV 0, 4, 8, in radians. For example alignH 2
    // with alignV 4 gives 1.5707964, a quarter turn. The middle entry only fills the table; it is
    // refused below.
    static const float kAngles[3][3] = {{-2.3561945f, -1.5707964f, -0.7853982f},
                                        {-3.1415927f, 0.0f, 0.0f},
                                        {2.3561945f, 1.5707964f, 0.7853982f}};
    // Alignments come as 0, 4 and 8, so they are mapped to columns 0, 1 and 2; another value gives
    // -1 and the call fails with angle untouched.
    const int v = alignV == 0 ? 0 : alignV == 4 ? 1 : alignV == 8 ? 2 : -1;
    if (alignH < 0 || alignH > 2 || v < 0) return false;
    if (alignH == 1 && v == 1) return false;
    angle = kAngles[alignH][v];
    return true;
}

// The unit direction from the box towards its anchor for the alignments:
// x -1, 0, 1 for left, centre, right, z 1, 0, -1 for top, middle, bottom.
V3 AlignDirection(int alignH, int alignV)
{
    V3 u{alignH == 0 ? -1.0f : alignH == 2 ? 1.0f : 0.0f, 0.0f, alignV == 4 ? 0.0f : alignV == 0 ? 1.0f : -1.0f};
    // Corners are scaled to length 1 so that an offset covers the same distance in every
    // direction: left and top give about (-0.707, 0.707). The centre has length 0 and stays a zero
    // vector, which avoids a division by zero.
    const float len = std::sqrt(u.x * u.x + u.z * u.z);
    if (len > 0.0f) {
        u.x /= len;
        u.z /= len;
    }
    return u;
}

void PlaySound(const std::wstring& name)
{
    // A hint without a sound has an empty name, and there may be no sound system; both cases pass
    // silently, so callers need no test.
    if (g_SoundSystem && !name.empty()) g_SoundSystem->Play(name.c_str(), 0.0f, 1);
}

} // namespace

CHintMenu::CHintMenu(qelgame::CGameCore* core) : mCore(core), mRender(core ? core->GetRender() : nullptr) {}

CHintMenu::~CHintMenu() { Release(); }

// Returns the menu to its unloaded state. Load runs it first, so hints, defaults and pointer
// settings from an earlier XML don't mix with the new ones. The queue goes too, since its entries
// name hints that no longer exist.
void CHintMenu::Release()
{
    delete mBox;
    mBox = nullptr;
    delete mArrow;
    mArrow = nullptr;
    delete mCharacter;
    mCharacter = nullptr;
    mCharacterAnim.clear();
    mHints.clear();
    mDefault = SHintProperty();
    mPointerWidth = 0.0f;
    mPointerShown = 0;
    mBoxShown = 0;
    mCurrent = SHintQueueEntry();
    mCurrent.state = 0;
    mQueue.clear();
    mBobbing = 0;
    mBobSpeed = mBobDelta = mBobPhase = 0.0f;
    mBobDirection = mBobBase = V3{};
}

// Used first for the defaults and then for each hint, whose p starts as a copy of those defaults.
// A hint's own elements are therefore read over the inherited values.
void CHintMenu::ReadProperty(const TiXmlElement* e, SHintProperty& p) const
{
    qelxml::ReadText(e, "ButtonOk", p.ok);
    qelxml::ReadText(e, "ButtonCancel", p.cancel);
    qelxml::ReadText(e, "ButtonClose", p.close);
    std::wstring key;
    // Literal text wins over a text key. hasCheck is only ever set here, so a check box given in
    // the defaults appears on every hint.
    if (qelxml::ReadText(e, "CheckText", p.checkText)) {
        p.hasCheck = 1;
    } else if (qelxml::ReadText(e, "CheckNameText", key)) {
        p.checkText = mBox ? mBox->GetDefaultKeyText(key.c_str()) : L"";
        p.hasCheck = 1;
    }
    qelxml::ReadFloat(e, "MaxLenghtText", p.maxTextLength);
    qelxml::ReadFloat(e, "MaxLenghtTitle", p.maxTitleLength);
    qelxml::ReadInt(e, "PerenosText", p.textWrap);
    qelxml::ReadInt(e, "PerenosTitle", p.titleWrap);
    qelxml::ReadText(e, "SoundOpen", p.soundOpen);
    qelxml::ReadText(e, "SoundClose", p.soundClose);
}

// Loads either a still model (mArrow) or an animated one (mCharacter), so at most one of them
// exists. An Object3D element is preferred, and if its model can't be created Animation3D is not
// tried. Without either, hints still work but have no pointer.
bool CHintMenu::LoadArrow(const TiXmlElement* arrow)
{
    std::wstring name;
    if (const TiXmlElement* obj = FirstChildElementUpper(arrow, "Object3D")) {
        if (qelxml::ReadText(obj, "NameModel", name) && mBox) {
            mArrow = mBox->CreateModel(name.c_str(), 11);
            if (mArrow) {
                mArrow->SetRender2D(0);
                const qelmath::AABBox3<float> box = mArrow->GetAABBox(0);
                // The pointer's x extent becomes the gap PlacePointer leaves between the anchor
                // and the box.
                mPointerWidth = box.max.x - box.min.x;
            }
        }
    } else if (const TiXmlElement* anim = FirstChildElementUpper(arrow, "Animation3D")) {
        std::wstring file;
        if (qelxml::ReadText(anim, "FileAnim", file) && mCore && mCore->GetAnimModelManager())
            mCore->GetAnimModelManager()->Load(file.c_str());
        qelxml::ReadText(anim, "NameAnim", mCharacterAnim);
        mCharacter = new qelgame::CModelAnimation3D(mCore);
        if (mCharacter->LoadAnimation(mCharacterAnim.c_str(), 3, 2)) {
            const qelmath::AABBox3<float> box = mCharacter->GetAABBox(0);
            mPointerWidth = box.max.x - box.min.x;
            mCharacter->SetRender2D(0);
        } else {
            LOG_ERROR(L"Load hint character %ls", mCharacterAnim.c_str());
            // Dropping the failed character leaves both pointers null, which PlaceBox takes as
            // having no pointer.
            delete mCharacter;
            mCharacter = nullptr;
        }
    }
    // Read after the model was measured, so that a Width in the XML overrides the measured one.
    qelxml::ReadFloat(arrow, "Width", mPointerWidth);
    if (const TiXmlElement* move = FirstChildElementUpper(arrow, "Move")) {
        float delta = 0.0f;
        qelxml::ReadFloat(move, "Delta", delta);
        // Bobbing needs a distance: with Delta 0 or absent the pointer stands still and Speed
        // isn't read.
        if (delta != 0.0f) {
            mBobbing = 1;
            mBobDelta = delta;
            mBobSpeed = 0.0f;
            qelxml::ReadFloat(move, "Speed", mBobSpeed);
        }
    }
    return true;
}

// Builds the menu in a needed order: the box first, because text keys are resolved through it,
// then the defaults, because each hint starts as a copy of them. On failure the menu is left
// without a box, and Show then returns false.
bool CHintMenu::Load(const wchar_t* path)
{
    Release();
    TiXmlDocument doc;
    if (!path || !qelxml::LoadDocument(doc, path)) {
        LOG_ERROR(L"Load info hint menu for xml %ls", path ? path : L"");
        return false;
    }
    const TiXmlElement* root = doc.RootElement();
    if (!root || strcasecmp(root->Value(), "HintMenu") != 0) return false;

    TiXmlElement* boxElement = FirstChildElementUpper(root, "MessageBox");
    if (!boxElement) {
        LOG_ERROR(L"No find teg <MessageBox> for xml hint menu");
        return false;
    }
    mBox = new qelgame::CGUIMessageBox(mCore);
    if (mBox->Load(boxElement, 3) < 0) {
        LOG_ERROR(L"Load message box for hint menu.");
        delete mBox;
        mBox = nullptr;
        return false;
    }

    if (const TiXmlElement* def = FirstChildElementUpper(root, "DefaultProperty")) ReadProperty(def, mDefault);

    for (const TiXmlElement* e = IterateChildrenElementUpper(root, "Text", nullptr); e;
         e = IterateChildrenElementUpper(root, "Text", e)) {
        std::wstring name, key;
        if (!qelxml::ReadText(e, "Name", name)) continue;
        SHintProperty p = mDefault;
        p.text.clear();
        // Text under Value is used as it stands; otherwise NameText is a key to look up. The title
        // follows the same rule.
        if (!qelxml::ReadText(e, "Value", p.text) && qelxml::ReadText(e, "NameText", key))
            p.text = mBox->GetDefaultKeyText(key.c_str());
        if (!qelxml::ReadText(e, "Title", p.title) && qelxml::ReadText(e, "NameTitle", key))
            p.title = mBox->GetDefaultKeyText(key.c_str());
        ReadProperty(e, p);
        mHints.emplace(name, p); // a second definition of a name does not replace the first
    }

    if (const TiXmlElement* arrow = FirstChildElementUpper(root, "Arrow")) LoadArrow(arrow);
    return true;
}

void CHintMenu::ReInit()
{
    if (mBox) mBox->ReInit();
    if (mArrow) mArrow->ReInit();
    if (mCharacter) mCharacter->ReInit();
}

bool CHintMenu::SelectHint(const wchar_t* name)
{
    // Cleared before the check, so after an unknown name Show fails instead of repeating the hint
    // selected earlier.
    mCurrent.name.clear();
    if (!name || !mHints.count(name)) return false;
    mCurrent.name = name;
    return true;
}

// Changes the stored hint, which FillBox reads when the entry's turn comes. A waiting hint gets
// the new text; a box already filled keeps the old one.
void CHintMenu::SetHintText(const wchar_t* name, const std::wstring& text)
{
    if (!name) return;
    auto it = mHints.find(name);
    if (it != mHints.end()) it->second.text = text;
}

const SHintProperty* CHintMenu::FindHint(const std::wstring& name) const
{
    auto it = mHints.find(name);
    return it == mHints.end() ? nullptr : &it->second;
}

// Queues a copy of the selected entry with this placement; false means no box or no selected hint.
// The selection stays, so the same hint can be shown again without another SelectHint.
bool CHintMenu::Show(const qelmath::Vec3<float>& point, int clearQueue, int withPointer, int autoPlace, float offset,
                     float fadeSpeed, int alignH, int alignV, int playSound)
{
    if (!mBox || mCurrent.name.empty()) return false;
    if (playSound) PlaySound(L"Hint");
    if (clearQueue) mQueue.clear();
    mCurrent.anchor = point;
    mCurrent.withPointer = withPointer;
    mCurrent.autoPlace = autoPlace;
    mCurrent.offset = offset;
    mCurrent.fadeSpeed = fadeSpeed;
    mCurrent.alignH = alignH;
    mCurrent.alignV = alignV;
    // State -1 makes Update fill and place the box when this entry reaches the front, so a waiting
    // hint doesn't disturb the one on screen.
    mCurrent.state = -1;
    mCurrent.alpha = 0.0f;
    mQueue.push_back(mCurrent);
    // A hint takes only presses that begin after it came: a click under way
    // was meant for what lay there (and is not handed to it either).
    EndPressInProgress();
    // Zero time and no cursor: a hint that is first in the queue is laid out at once, ready for
    // the next Render, without taking input.
    Update(0.0f, nullptr);
    return true;
}

void CHintMenu::MarkAllDoneWhenChecked()
{
    // Ticking the box's check marks all hints as done. It counts only while mBoxShown is set, so
    // callers run this before they clear that flag.
    if (mBoxShown && mBox && mBox->HasCheck() && mBox->GetCheck()) g_HintDone.fill(1);
}

void CHintMenu::RemoveFirst()
{
    if (!mQueue.empty()) mQueue.erase(mQueue.begin());
}

// Closes the front hint, or drops the whole queue at once when all is set. With a positive
// fadeSpeed the front entry stays queued in state 2 until Update has faded it out; otherwise it
// goes immediately and the next one can follow.
void CHintMenu::Close(int all, float fadeSpeed)
{
    if (all) {
        mQueue.clear();
        if (mBox) mBox->CloseBox();
    } else if (!mQueue.empty()) {
        if (fadeSpeed > 0.0f) {
            mQueue.front().state = 2;
            mQueue.front().fadeSpeed = fadeSpeed;
        } else {
            RemoveFirst();
            if (mBox) mBox->CloseBox();
        }
    }
    MarkAllDoneWhenChecked();
    mBoxShown = 0;
}

void CHintMenu::SetPointerAlpha(float alpha)
{
    if (mArrow) mArrow->SetAlpha(alpha);
    // The character's alpha is set for a named animation, so the name from LoadArrow must be kept.
    if (mCharacter) mCharacter->SetAlpha(alpha, mCharacterAnim.c_str());
}

// Advances the front entry by dt seconds and returns kNothingQueued for an empty queue, the box's
// result bits while the hint is open, and 0 during layout and fades.
int CHintMenu::Update(float dt, qelgame::CMouseCursor* cursor)
{
    if (mQueue.empty()) {
        MarkAllDoneWhenChecked();
        mBoxShown = 0;
        mPointerShown = 0;
        return kNothingQueued;
    }
    SHintQueueEntry& e = mQueue.front();
    if (e.state == -1) {
        if (!FillBox(e)) {
            // The erased entry is the one e refers to, so the function must return right after
            // each RemoveFirst. The next hint is laid out on the following call.
            RemoveFirst();
            return 0;
        }
        if (!PlaceBox(e.anchor, e.withPointer, e.autoPlace, e.offset, e.alignH, e.alignV)) {
            RemoveFirst();
            return 0;
        }
        PlaySound(e.soundOpen);
        // A fade speed of zero or less means no fade: the hint opens at full alpha. Otherwise
        // alpha grows by fadeSpeed per second, so a speed of 4 takes a quarter of a second.
        if (e.fadeSpeed <= 0.0f) {
            e.state = 1;
            e.alpha = 1.0f;
        } else {
            e.state = 0;
            e.alpha = 0.0f;
        }
        mBox->SetAlpha(e.alpha);
        SetPointerAlpha(e.alpha);
        return 0;
    }
    if (e.state == 0) {
        e.alpha += e.fadeSpeed * dt;
        if (e.alpha >= 1.0f) {
            e.alpha = 1.0f;
            e.state = 1;
        }
        mBox->SetAlpha(e.alpha);
        SetPointerAlpha(e.alpha);
    } else if (e.state == 2) {
        e.alpha -= e.fadeSpeed * dt;
        if (e.alpha <= 0.0f) {
            mBox->SetAlpha(0.0f);
            SetPointerAlpha(0.0f);
            RemoveFirst();
            return 0;
        }
        mBox->SetAlpha(e.alpha);
        SetPointerAlpha(e.alpha);
    }
    // A closing hint has mBoxShown cleared already, so while it fades its pointer stands still and
    // its buttons take no clicks.
    if (!mBoxShown) return 0;

    if (mPointerShown) {
        if (mCharacter) mCharacter->Update(dt, cursor);
        if (mBobbing && e.state != -1) {
            mBobPhase += mBobSpeed * dt;
            if (mBobPhase > 1.0f) mBobPhase -= 1.0f;
            // k swings between 0 and mBobDelta, and mBobBase lies mBobDelta short of the anchor,
            // so the tip touches the anchor but doesn't pass it. With a delta of 20, phase 0.25
            // gives 20, at the anchor, and phase 0.75 gives 0, farthest back.
            const float k = mBobDelta * (std::sin(2.0f * std::numbers::pi_v<float> * mBobPhase) + 1.0f) * 0.5f;
            const V3 p{mBobBase.x + k * mBobDirection.x, mBobBase.y + k * mBobDirection.y,
                       mBobBase.z + k * mBobDirection.z};
            if (mArrow) mArrow->SetPosition3D(p);
            if (mCharacter) mCharacter->SetPosition3D(p);
        }
    }

    // Buttons respond only once the fade-in is complete.
    if (e.state != 1) return 0;
    const int result = mBox->UpdateBox(dt, cursor);
    // Bit 0x80 of the result means that the box was closed by this update.
    if (result & 0x80) {
        // The click that closed the hint was for the hint only.
        EndPressInProgress();
        MarkAllDoneWhenChecked();
        mBoxShown = 0;
        PlaySound(e.soundClose);
        if (e.fadeSpeed > 0.0f) e.state = 2;
    }
    return result;
}

// Loads the shared box with the entry's hint; false when the name is unknown, and Update then
// drops the entry. The sounds are copied into the entry for Update to play at opening and closing.
bool CHintMenu::FillBox(SHintQueueEntry& entry)
{
    entry.soundOpen.clear();
    entry.soundClose.clear();
    const SHintProperty* p = FindHint(entry.name);
    if (!p || !mBox) return false;
    mBox->Clear();
    mBox->SetText(p->text.c_str(), p->textWrap, L"", p->maxTextLength, 1);
    mBox->SetTitle(p->title.c_str(), p->titleWrap, L"", p->maxTitleLength, 1);
    mBox->SetButtonProperty(p->ok.c_str(), p->cancel.c_str(), p->close.c_str());
    mBox->SetCheckProperty(p->hasCheck, p->checkText.c_str());
    entry.soundOpen = p->soundOpen;
    entry.soundClose = p->soundClose;
    return true;
}

// On a wide screen the side panels are drawn over everything beyond the
// 4:3 middle, so a box there would be hidden: the middle is all a box has,
// whatever the shape of the window.
float CHintMenu::HalfWidth() const { return 512.0f; }
float CHintMenu::HalfHeight() const { return 384.0f; }

// Aims the pointer at the anchor and puts the box behind it. Needs mBox and one of the two
// pointers; callers make sure of that through their pointer flag.
void CHintMenu::PlacePointer(const qelmath::Vec3<float>& anchor, float angle)
{
    qelgame::CBaseGeometryObject* pointer = mArrow ? static_cast<qelgame::CBaseGeometryObject*>(mArrow)
                                                   : static_cast<qelgame::CBaseGeometryObject*>(mCharacter);
    pointer->SetPosition3D(anchor);
    // The angle must be set before GetDirection3D is read, because the box's place and the bobbing
    // line both follow from that direction.
    pointer->SetAngleAxisY(angle);
    if (mCharacter) mCharacter->PlayLoop(mCharacterAnim.c_str());
    // The pointer's forward direction points from its tip at the anchor
    // towards the box; dir is its reverse: from the box to the anchor.
    const V3 f = pointer->GetDirection3D();
    V3 dir{-f.x, 0.0f, -f.z};
    const float len = std::sqrt(dir.x * dir.x + dir.z * dir.z);
    if (len > 0.0f) {
        dir.x /= len;
        dir.z /= len;
    }
    mBobDirection = dir;
    mBobBase = {anchor.x - mBobDelta * dir.x, anchor.y, anchor.z - mBobDelta * dir.z};
    mBobPhase = 0.0f;
    if (mBobbing) pointer->SetPosition3D(mBobBase);
    // Measured from the anchor and not from the bobbing pointer, so the box keeps still. With a
    // width of 60 and dir (-1, 0, 0) the box goes 60 to the right of the anchor.
    mBox->SetPosition3D(anchor.x - mPointerWidth * dir.x, anchor.y, anchor.z - mPointerWidth * dir.z);
    mPointerShown = 1;
}

// Places the box for given alignments without choosing them. With a pointer that can be aimed, the
// pointer's width sets the distance and offset is ignored; otherwise the box is moved offset away
// from the anchor.
void CHintMenu::PlaceAligned(const qelmath::Vec3<float>& anchor, bool pointer, float offset, int alignH, int alignV)
{
    float angle = 0.0f;
    mPointerShown = 0;
    if (pointer && PointerAngle(alignH, alignV, angle)) {
        PlacePointer(anchor, angle);
    } else if (offset == 0.0f) {
        mBox->SetPosition3D(anchor);
    } else {
        const V3 u = AlignDirection(alignH, alignV);
        // u points from the box to the anchor, so it is subtracted. Offset 40 with alignH 0 and
        // alignV 4 puts the box 40 to the right.
        mBox->SetPosition3D(anchor.x - offset * u.x, anchor.y, anchor.z - offset * u.z);
    }
}

// Returns the shift that would bring the box back on the screen, zero on an axis where it fits. A
// box 300 wide, left-aligned at x 300, ends at 600, so d.x is 512 - 600 = -88. z grows upwards, so
// the top edge has the larger value.
qelmath::Vec3<float> CHintMenu::Overflow(int alignH, int alignV) const
{
    // The box's edges as VisibleBox lays it out around its position.
    const float W = HalfWidth(), H = HalfHeight();
    const float w = mBox->GetBoxWidth(), bh = mBox->GetBoxHeight();
    // Unknown alignments count as centred.
    const int h = (alignH >= 0 && alignH <= 2) ? alignH : 1;
    const int v = (alignV == 0 || alignV == 4 || alignV == 8) ? alignV : 4;
    const V3 p = mBox->GetPosition3D();
    const float left = p.x - (h == 0 ? 0.0f : h == 1 ? w / 2 : w);
    const float top = p.z + (v == 0 ? 0.0f : v == 4 ? bh / 2 : bh);
    V3 d{};
    // A box bigger than the screen keeps its left and top edges on it.
    if (left < -W || w > 2 * W) d.x = -W - left;
    else if (left + w > W) d.x = W - (left + w);
    if (top > H || bh > 2 * H) d.z = H - top;
    else if (top - bh < -H) d.z = -H - (top - bh);
    return d;
}

// Tries the gentlest correction first: mirror the box to the other side of its anchor,
// horizontally and then vertically, and slide it only if it still sticks out. alignH and alignV
// return the alignments finally used, and the caller must lay the box out again if they changed.
void CHintMenu::KeepBoxOnScreen(const qelmath::Vec3<float>& anchor, bool pointer, float offset, int& alignH,
                                int& alignV)
{
    V3 d = Overflow(alignH, alignV);
    if (d.x != 0.0f && (alignH == 0 || alignH == 2)) {
        PlaceAligned(anchor, pointer, offset, 2 - alignH, alignV);
        // The mirrored side is kept only if it fits fully on this axis; otherwise the box goes
        // back. Left-aligned at x 300 a box 300 wide ends at 600, but right-aligned it spans 0 to
        // 300 and fits.
        if (Overflow(2 - alignH, alignV).x == 0.0f) alignH = 2 - alignH;
        else PlaceAligned(anchor, pointer, offset, alignH, alignV);
    }
    d = Overflow(alignH, alignV);
    if (d.z != 0.0f && (alignV == 0 || alignV == 8)) {
        PlaceAligned(anchor, pointer, offset, alignH, 8 - alignV);
        if (Overflow(alignH, 8 - alignV).z == 0.0f) alignV = 8 - alignV;
        else PlaceAligned(anchor, pointer, offset, alignH, alignV);
    }
    d = Overflow(alignH, alignV);
    if (d.x != 0.0f || d.z != 0.0f) {
        const V3 p = mBox->GetPosition3D();
        // Only the box slides here; a pointer stays aimed at its anchor.
        mBox->SetPosition3D(p.x + d.x, p.y, p.z + d.z);
    }
}

// Chooses the alignments when autoPlace is set, otherwise takes the given ones, then places the
// box and corrects it to fit. Both shown flags are cleared first, so an earlier hint's pointer
// doesn't stay visible.
bool CHintMenu::PlaceBox(const qelmath::Vec3<float>& point, int withPointer, int autoPlace, float offset, int alignH,
                         int alignV)
{
    if (!mBox) return false;
    mPointerShown = 0;
    mBoxShown = 0;
    // Both kept as half extents: the anchor and the box are measured from the
    // interface's centre, so its edges lie at +-W and +-H.
    const float W = HalfWidth();
    const float H = HalfHeight();
    const bool pointer = withPointer && (mArrow || mCharacter);
    float angle = 0.0f;
    int h = alignH, v = alignV;
    // The anchor and offset the box was placed from, for moving it back on the screen.
    V3 fitAnchor = point;
    float fitOffset = offset;

    if (autoPlace) {
        mBox->VisibleBox(1, 4);
        const float w = mBox->GetBoxWidth();
        const float bh = mBox->GetBoxHeight();
        // An anchor outside the middle area is pulled to its edge, so the room computed from it is
        // never negative.
        V3 a{std::clamp(point.x, -W, W), point.y, std::clamp(point.z, -H, H)};
        const bool below = a.z < 0.0f;
        if (pointer) {
            // The room on the side of the middle the box goes to.
            const float room = below ? H - a.z : H + a.z;
            // The box goes to the roomier half: over an anchor below the middle (bottom-aligned,
            // 8), under one above it (top-aligned, 0).
            v = below ? 8 : 0;
            if (a.x <= 0.0f) {
                // For an anchor at (-200, -100), a 300 by 200 box and a pointer width of 60, 260
                // fits the room of 484 and 360 fits the 712 to the right, so the box goes up and
                // right. Too little width centres it horizontally; too little height puts it
                // beside the anchor.
                if (bh + mPointerWidth <= room) h = (W - a.x >= w + mPointerWidth) ? 0 : 1;
                else h = 0, v = 4;
            } else {
                if (bh + mPointerWidth <= room) h = (W + a.x >= w + mPointerWidth) ? 2 : 1;
                else h = 2, v = 4;
            }
            if (PointerAngle(h, v, angle)) PlacePointer(a, angle);
            else mBox->SetPosition3D(a);
            fitAnchor = a;
            fitOffset = 0.0f;
        } else if (offset == 0.0f) {
            // A centred box kept whole on the screen.
            if (a.x - w / 2 < -W) a.x = w / 2 - W;
            if (a.x + w / 2 > W) a.x = W - w / 2;
            if (a.z - bh / 2 < -H) a.z = bh / 2 - H;
            if (a.z + bh / 2 > H) a.z = H - bh / 2;
            // Centred alignments have no side to mirror, so KeepBoxOnScreen can only slide this
            // box and fitAnchor isn't needed.
            h = 1;
            v = 4;
            mBox->SetPosition3D(a);
        } else {
            const bool aboveShort = bh + offset > H + a.z; // no room under a point above the middle
            const bool belowShort = bh + offset > H - a.z; // no room over a point below the middle
            // Same choice as with a pointer, but offset takes the place of its width. Too little
            // height comes first and puts the box beside the point; too little width then centres
            // it over or under the point.
            if (a.x <= 0.0f) {
                h = (w + offset > W - a.x) ? 1 : 0;
                if (below) {
                    if (belowShort) v = 4, h = 0;
                    else v = 8;
                } else {
                    if (aboveShort) v = 4, h = 0;
                    else v = 0;
                }
            } else {
                const bool sideShort = w + offset > W + a.x;
                if (below) {
                    if (belowShort) h = 2, v = 4;
                    else if (sideShort) h = 1, v = 8;
                    else h = 2, v = 8;
                } else {
                    if (aboveShort) h = 2, v = 4;
                    else if (sideShort) h = 1, v = 0;
                    else h = 2, v = 0;
                }
            }
            const V3 u = AlignDirection(h, v);
            mBox->SetPosition3D(a.x - offset * u.x, a.y, a.z - offset * u.z);
            fitAnchor = a;
        }
    } else {
        PlaceAligned(point, pointer, offset, h, v);
    }
    mBox->VisibleBox(h, v);
    // Whatever the placement, the whole box stays on the screen; one that
    // already fits keeps its place.
    const int placedH = h, placedV = v;
    // Works from the anchor and offset used above, since mirroring places the box anew instead of
    // moving it from where it is.
    KeepBoxOnScreen(fitAnchor, pointer, fitOffset, h, v);
    if (h != placedH || v != placedV) mBox->VisibleBox(h, v);
    mBoxShown = 1;
    return true;
}

void CHintMenu::Render()
{
    if (mQueue.empty() || !mBox) return;
    const bool fadingOut = mQueue.front().state == 2;
    // A closed hint that is fading has mBoxShown at 0 but must stay visible until its alpha runs
    // out, hence RenderAlways. Any other hint that isn't shown is not drawn, and neither is its
    // pointer.
    if (mBoxShown) mBox->Render();
    else if (fadingOut) mBox->RenderAlways();
    else return;
    if (mPointerShown) {
        if (mArrow) mArrow->Render();
        if (mCharacter) mCharacter->Render();
    }
}
