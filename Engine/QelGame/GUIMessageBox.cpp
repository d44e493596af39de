// The hint pop-up box: texts, captions, check box, layout and its result.
#include "GUIInternal.h"

#include "qelcore/QelLog.h"
#include "qelfile/QelXml.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"
#include "qelgame/TextManager.h"

#include <algorithm>
#include <cmath>

namespace qelgame {

using namespace guiutil;

namespace {

// Texts are measured without the face's metrics: a character is taken as
// half a line high, which is close for the game's proportional faces.
constexpr float kCharWidth = 0.5f;

// A default measure has zero lines, so a row with no text takes no height in the layout.
struct SMeasure {
    float width = 0.0f;
    int lines = 0;
};

// Adds up the lines of a text split at line breaks and keeps the widest one. With a line height of
// 20, 30 characters measure 300; wrapped at 200 they count as ceil(1.5) = 2 lines of width 200.
// Wrapping goes by width alone, not by words.
SMeasure Measure(const std::wstring& text, float lineHeight, float maxLength, bool wrap)
{
    SMeasure m;
    if (text.empty()) return m;
    size_t start = 0;
    // The test is <= so that a text ending in a line break still counts its last, empty line:
    // "a\n" gives 2 lines. After the last piece start is size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        float w = static_cast<float>(end - start) * lineHeight * kCharWidth;
        if (wrap && maxLength > 0.0f && w > maxLength) {
            m.lines += static_cast<int>(std::ceil(w / maxLength));
            m.width = std::max(m.width, maxLength);
        } else {
            m.lines += 1;
            m.width = std::max(m.width, w);
        }
        start = end + 1;
    }
    return m;
}

} // namespace

CGUIMessageBox::CGUIMessageBox(CGameCore* core, CGUIBaseObject* parent) : CGUIForm(core, parent) {}

// A child is reused only if both name and type fit; otherwise a new one is added under that name
// with the form's font. Load can therefore rely on these children even when the layout element
// lacks them.
template <class T>
T* CGUIMessageBox::FindOrMake(const wchar_t* name)
{
    if (auto* found = dynamic_cast<T*>(GetChild(name))) return found;
    auto* made = new T(mCore, this);
    made->SetName(name);
    made->SetFont(GetFontRecord());
    AddChild(made);
    return made;
}

long CGUIMessageBox::Load(TiXmlElement* element, DWORD flags)
{
    // The pointers are dropped before the base class loads, so after a failed load Layout finds no
    // labels and returns at once instead of using children of the earlier load.
    mBack = nullptr;
    mTitleLabel = mTextLabel = nullptr;
    mCheckBox = nullptr;
    for (auto& b : mButtons) b = nullptr;
    long r = CGUIForm::Load(element, flags);
    if (r < 0) return r;

    mModelFileBox = Attr(element, "ModelFile");
    if (mModelFileBox.empty()) mModelFileBox = mModelFile;
    qelxml::ReadFloat(element, "Padding", mPadding);
    qelxml::ReadFloat(element, "MinWidth", mMinWidth);
    qelxml::ReadFloat(element, "LineHeight", mLineHeight);
    qelxml::ReadFloat(element, "ButtonHeight", mButtonHeight);
    qelxml::ReadFloat(element, "CheckHeight", mCheckHeight);
    qelxml::ReadFloat(element, "ButtonWidth", mButtonWidth);

    // The background is optional and is not made when absent. Its size is noted before Layout
    // scales it, because Layout divides the box size by these values.
    mBack = dynamic_cast<CGUIBackground*>(GetChild(L"Back"));
    if (mBack) {
        mBackW = mBack->GetWidth();
        mBackH = mBack->GetHeight();
    }
    mTitleLabel = FindOrMake<CGUILabel>(L"Title");
    mTextLabel = FindOrMake<CGUILabel>(L"Text");
    mCheckBox = FindOrMake<CGUICheckBox>(L"Check");
    // The order of the array is part of the result: UpdateBox reports index + 1 and Button
    // subtracts 1 again, so the indexes and the eBox codes must stay in step.
    mButtons[0] = FindOrMake<CGUIButton>(L"BOk");
    mButtons[1] = FindOrMake<CGUIButton>(L"BCancel");
    mButtons[2] = FindOrMake<CGUIButton>(L"BClose");
    mCheckBox->SetTextFormat(eTextLeft | eTextVCenter);
    mBoxVisible = false;
    Layout();
    return 0;
}

// Takes the same codes UpdateBox reports. Codes outside the range give null, and so does a valid
// code before Load has filled the array.
CGUIButton* CGUIMessageBox::Button(int which) const
{
    if (which < eBoxOk || which > eBoxClose) return nullptr;
    return mButtons[which - 1];
}

// Only the contents are reset. Wrap modes, width limits and label fonts stay as they were for the
// next text. The empty captions make Layout hide OK and Cancel.
void CGUIMessageBox::Clear()
{
    mBoxText.clear();
    mTitle.clear();
    for (auto& c : mCaptions) c.clear();
    mCheckText.clear();
    mHasCheck = false;
    if (mCheckBox) mCheckBox->SetCheck(false);
    Layout();
}

// Null counts as an empty text, and a maxLength of zero or less keeps the earlier limit. Only the
// font's name is replaced in the label's record, so its size and scales stay. Text set before Load
// is kept and shown by the Layout call there, but a font needs the label to exist. The last
// parameter is ignored.
void CGUIMessageBox::SetText(const wchar_t* text, int wrapMode, const wchar_t* font, float maxLength, int)
{
    mBoxText = text ? text : L"";
    mTextWrap = wrapMode;
    if (maxLength > 0.0f) mTextMax = maxLength;
    if (font && *font && mTextLabel) {
        SInitInfoFont rec = mTextLabel->GetFontRecord();
        rec.Name = font;
        mTextLabel->SetFont(rec);
    }
    Layout();
}

void CGUIMessageBox::SetTitle(const wchar_t* title, int wrapMode, const wchar_t* font, float maxLength, int)
{
    mTitle = title ? title : L"";
    mTitleWrap = wrapMode;
    if (maxLength > 0.0f) mTitleMax = maxLength;
    if (font && *font && mTitleLabel) {
        SInitInfoFont rec = mTitleLabel->GetFontRecord();
        rec.Name = font;
        mTitleLabel->SetFont(rec);
    }
    Layout();
}

// An empty or null caption hides OK or Cancel. The close button only gets its text here; Layout
// leaves its visibility alone.
void CGUIMessageBox::SetButtonProperty(const wchar_t* ok, const wchar_t* cancel, const wchar_t* close)
{
    mCaptions[0] = ok ? ok : L"";
    mCaptions[1] = cancel ? cancel : L"";
    mCaptions[2] = close ? close : L"";
    Layout();
}

void CGUIMessageBox::SetCheckProperty(int hasCheck, const wchar_t* text)
{
    mHasCheck = hasCheck != 0;
    mCheckText = text ? text : L"";
    // Taking the check box away also unticks it, so an old tick does not come back when a later
    // message has a check box again.
    if (mCheckBox && !mHasCheck) mCheckBox->SetCheck(false);
    Layout();
}

bool CGUIMessageBox::GetCheck() const { return mHasCheck && mCheckBox && mCheckBox->GetCheck(); }

// Searches the box's own text section if it has one, else looks up the key alone. Without a text
// manager or a key the result is an empty string, not null.
const wchar_t* CGUIMessageBox::GetDefaultKeyText(const wchar_t* key) const
{
    CTextManager* tm = mCore ? mCore->GetTextManager() : nullptr;
    if (!tm || !key) return L"";
    std::wstring section = FindTextSection();
    return section.empty() ? tm->GetText(key) : tm->GetText(section.c_str(), key);
}

// Measures the contents, derives the box size from them, then places the children row by row from
// the top. Positions are relative to the anchor, with z growing upwards. The setters each call it,
// so it has to work with any part still empty.
void CGUIMessageBox::Layout()
{
    if (!mTitleLabel || !mTextLabel || !mCheckBox) return;
    const float pad = mPadding, lh = mLineHeight;
    SMeasure title = Measure(mTitle, lh, mTitleMax, mTitleWrap != 0);
    SMeasure text = Measure(mBoxText, lh, mTextMax, mTextWrap != 0);
    SMeasure check = Measure(mHasCheck ? mCheckText : std::wstring(), lh, 0.0f, false);

    CGUIButton* bottom[2] = {nullptr, nullptr};
    int nBottom = 0;
    for (int i = 0; i < 2; ++i) {
        bool shown = mButtons[i] && !mCaptions[i].empty();
        if (mButtons[i]) {
            mButtons[i]->SetVisible(shown);
            mButtons[i]->SetText(mCaptions[i].c_str());
        }
        // Shown buttons are packed to the front, so a lone Cancel is centred like a lone OK.
        if (shown) bottom[nBottom++] = mButtons[i];
    }
    if (mButtons[2]) mButtons[2]->SetText(mCaptions[2].c_str());

    float titleH = static_cast<float>(title.lines) * lh;
    float textH = static_cast<float>(text.lines) * lh;
    float checkH = mHasCheck ? mCheckHeight : 0.0f;
    float buttonsH = nBottom ? mButtonHeight : 0.0f;
    // Padding goes between the buttons only: two of width 100 with a padding of 10 make a row of
    // 210.
    float rowW = nBottom ? static_cast<float>(nBottom) * mButtonWidth + static_cast<float>(nBottom - 1) * pad : 0.0f;
    float contentW = std::max({title.width, text.width, rowW, mHasCheck ? check.width + mCheckHeight : 0.0f});
    mBoxW = std::max(mMinWidth, contentW + 2.0f * pad);
    // The half padding separates title and text, so it is dropped when either is empty.
    float gap = (title.lines && text.lines) ? pad * 0.5f : 0.0f;
    mBoxH = pad + titleH + gap + textH + checkH + buttonsH + pad;

    // The box's centre relative to its anchor (its position).
    float cx = mAlignH == 0 ? mBoxW * 0.5f : (mAlignH == 2 ? -mBoxW * 0.5f : 0.0f);
    // Alignment 0 puts the box below its anchor and 8 above it; otherwise it is centred on it. For
    // a height of 200 the centre is at -100, 100 or 0. GetRenderRect repeats both formulas and
    // must change along with them.
    float cz = mAlignV == 0 ? -mBoxH * 0.5f : (mAlignV == 8 ? mBoxH * 0.5f : 0.0f);
    float top = cz + mBoxH * 0.5f;
    float innerW = mBoxW - 2.0f * pad;

    if (mBack) {
        mBack->SetPosition3D(cx, 0.0f, cz);
        // The scale is relative to the loaded size: a background 200 wide in a box 300 wide gets
        // 1.5. Without a usable loaded size the division is impossible, so the size is set
        // directly.
        if (mBackW > 0.0f && mBackH > 0.0f) mBack->SetScale({mBoxW / mBackW, 1.0f, mBoxH / mBackH});
        else mBack->SetSize(mBoxW, mBoxH);
    }
    // From here y is the top edge of the next row. Children are placed by their centre, hence the
    // half heights, and y then drops by the full row.
    float y = top - pad;
    mTitleLabel->SetText(mTitle.c_str());
    mTitleLabel->SetSize(innerW, titleH);
    mTitleLabel->SetPosition3D(cx, 0.0f, y - titleH * 0.5f);
    mTitleLabel->SetTextFormat(eTextCenter | eTextVCenter | (mTitleWrap ? eTextWordBreak : 0u));
    y -= titleH + gap;
    mTextLabel->SetText(mBoxText.c_str());
    mTextLabel->SetSize(innerW, textH);
    mTextLabel->SetPosition3D(cx, 0.0f, y - textH * 0.5f);
    mTextLabel->SetTextFormat(eTextCenter | eTextVCenter | (mTextWrap ? eTextWordBreak : 0u));
    y -= textH;
    mCheckBox->SetVisible(mHasCheck);
    mCheckBox->SetText(mCheckText.c_str());
    // A size the check box already has is kept; only a missing one is filled in. The buttons below
    // follow the same rule.
    if (mCheckBox->GetWidth() <= 0.0f || mCheckBox->GetHeight() <= 0.0f) mCheckBox->SetSize(innerW, mCheckHeight);
    mCheckBox->SetPosition3D(cx, 0.0f, y - checkH * 0.5f);
    y -= checkH;
    // The centre of the first button. For a row of 210 with buttons of 100 around cx = 0 this is
    // -55, and the step of 110 puts the second at 55.
    float x = cx - rowW * 0.5f + mButtonWidth * 0.5f;
    for (int i = 0; i < nBottom; ++i) {
        if (bottom[i]->GetWidth() <= 0.0f || bottom[i]->GetHeight() <= 0.0f)
            bottom[i]->SetSize(mButtonWidth, mButtonHeight * 0.8f);
        bottom[i]->SetPosition3D(x, 0.0f, y - buttonsH * 0.5f);
        x += mButtonWidth + pad;
    }
    // The close button sits inside the top right corner, flush with both edges, and takes no part
    // in the box's size.
    if (CGUIButton* close = mButtons[2]) {
        float s = mButtonHeight * 0.6f;
        if (close->GetWidth() <= 0.0f || close->GetHeight() <= 0.0f) close->SetSize(s, s);
        close->SetPosition3D(cx + mBoxW * 0.5f - close->GetWidth() * 0.5f, 0.0f, top - close->GetHeight() * 0.5f);
    }
}

// Unknown alignments fall back to 1 and 4, which centre the box. They are stored before Layout
// runs because the offsets of all children depend on them.
void CGUIMessageBox::VisibleBox(int alignH, int alignV)
{
    mAlignH = (alignH >= 0 && alignH <= 2) ? alignH : 1;
    mAlignV = (alignV == 0 || alignV == 4 || alignV == 8) ? alignV : 4;
    Layout();
    ClearState();
    mBoxVisible = true;
}

void CGUIMessageBox::CloseBox()
{
    mBoxVisible = false;
    ClearState();
}

// Returns 0 while the box is hidden or nothing was clicked, else eBoxClosed combined with the
// button's code, so OK gives eBoxClosed | 1. The box is already closed on return, and the next
// call gives 0 until VisibleBox is called again. If several buttons report a click, the lowest
// index wins.
int CGUIMessageBox::UpdateBox(float seconds, CMouseCursor* cursor)
{
    if (!mBoxVisible) return 0;
    CGUIForm::Update(seconds, cursor);
    for (int i = 0; i < 3; ++i) {
        if (mButtons[i] && (mButtons[i]->GetEvent() & eGUIClick)) {
            CloseBox();
            return eBoxClosed | (i + 1);
        }
    }
    return 0;
}

long CGUIMessageBox::Render()
{
    if (!mBoxVisible) return 0;
    return RenderAlways();
}

// Draws the form whatever mBoxVisible says; Render is the variant that respects it.
long CGUIMessageBox::RenderAlways() { return CGUIForm::Render(); }

// Uses the box size of the last Layout, so it is current after any setter, even while the box is
// hidden.
qelmath::Rect2<float> CGUIMessageBox::GetRenderRect() const
{
    float cx = mAlignH == 0 ? mBoxW * 0.5f : (mAlignH == 2 ? -mBoxW * 0.5f : 0.0f);
    float cz = mAlignV == 0 ? -mBoxH * 0.5f : (mAlignV == 8 ? mBoxH * 0.5f : 0.0f);
    return LocalToScreen(cx, cz, mBoxW, mBoxH);
}

// Makes a new model from the box's model file, which Load takes from the ModelFile attribute or
// else from the form's own file. The caller gets the only pointer and has to delete it. Failures
// are logged and give null.
CStaticObject3D* CGUIMessageBox::CreateModel(const wchar_t* name, DWORD flags) const
{
    if (!name || !*name || mModelFileBox.empty()) {
        QEL_LOG_ERROR(L"message box %ls: no model file for %ls", mName.c_str(), name ? name : L"");
        return nullptr;
    }
    auto* model = new CStaticObject3D(mCore);
    if (!model->LoadModel(mModelFileBox.c_str(), name, flags, 0)) {
        QEL_LOG_ERROR(L"message box %ls: model %ls of %ls failed", mName.c_str(), name, mModelFileBox.c_str());
        delete model;
        return nullptr;
    }
    return model;
}

} // namespace qelgame
