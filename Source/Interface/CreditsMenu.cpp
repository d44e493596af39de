/*
 * Builds pages of credits lines from the form's XML and shows one page at a time. LoadProperty
 * reads the fonts and pages, then LayoutText gives each line of a page without pictures its
 * rectangle, which Render reuses until ReInit has it worked out again. Titles and texts are drawn
 * here, while logos are child controls that ShowPage switches on and off. Update either advances
 * the animation or takes input. Closing stores the next screen in g_PendingScreen, and
 * AnimateWindow passes it on once the animation reports its end.
 */
#include "Interface/CreditsMenu.h"

#include "Game.h"
#include "Interface/WindowCommon.h"
#include "Utils.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderSystem.h"

#include <tinyxml.h>

using namespace WindowCommon;

namespace {

const WindowAnim::SWindowPlaces& Places() { return WindowAnim::GetWindowPlaces(WindowAnim::eKindProfile); }

constexpr std::size_t kMaxFontName = 100;

// Only a name read from the attribute is cut to 100 characters; the fallback is returned as it is.
std::wstring ReadName(const TiXmlElement* e, const char* attribute, const std::wstring& otherwise)
{
    std::wstring value;
    if (!qelxml::ReadText(e, attribute, value)) return otherwise;
    if (value.size() > kMaxFontName) value.resize(kMaxFontName);
    return value;
}

// Folds A to Z only, so LoadProperty can match tags in any case: "EmptyLine" becomes "emptyline".
// A null element gives an empty string, which matches no tag.
std::string LowerName(const TiXmlElement* e)
{
    std::string n = e && e->Value() ? e->Value() : "";
    for (char& c : n)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return n;
}

} // namespace

// ---------------------------------------------------------------------------
// Font descriptions

void ReadFontAttributes(qelgame::SInitInfoFont& r, const TiXmlElement* e)
{
    const qelgame::SInitInfoFont& def = qelgame::GetDefInitFont();
    r = qelgame::SInitInfoFont();
    r.Name.clear();
    r.ScaleX = r.ScaleY = 1.0f;
    r.IntervalX = r.IntervalY = 1;
    r.Width = r.Height = 0;
    r.Bold = 1;
    r.MaxChar = 100;
    r.Dynamic = 0;
    r.Resource = 0;
    r.ScaleRaster = 1;
    r.RenderName = r.RenderNameShadow = r.RenderNameEffect = L"RS_FONTRENDER";
    // Without an element the reset values stand, and their empty name makes
    // CreateFontFromDescription refuse the record.
    if (!e) return;

    r.Name = ReadName(e, "Name", L"");
    if (!qelxml::ReadFloat(e, "ScaleX", r.ScaleX)) r.ScaleX = def.ScaleX;
    if (!qelxml::ReadFloat(e, "ScaleY", r.ScaleY)) r.ScaleY = def.ScaleY;
    if (!qelxml::ReadInt(e, "IntervalX", r.IntervalX)) r.IntervalX = def.IntervalX;
    if (!qelxml::ReadInt(e, "IntervalY", r.IntervalY)) r.IntervalY = def.IntervalY;
    qelxml::ReadInt(e, "Width", r.Width);
    qelxml::ReadInt(e, "Height", r.Height);
    if (!qelxml::ReadInt(e, "Bold", r.Bold)) r.Bold = def.Bold;
    std::uint32_t maxChar = 0;
    r.MaxChar = qelxml::ReadDword(e, "MaxChar", maxChar) ? maxChar : def.MaxChar;
    if (!qelxml::ReadInt(e, "Dynamic", r.Dynamic)) r.Dynamic = def.Dynamic;
    if (!qelxml::ReadInt(e, "Resource", r.Resource)) r.Resource = def.Resource;
    if (!qelxml::ReadInt(e, "ScaleRaster", r.ScaleRaster)) r.ScaleRaster = def.ScaleRaster;
    r.RenderName = ReadName(e, "RenderName", def.RenderName);
    r.RenderNameShadow = ReadName(e, "RenderNameShadow", def.RenderNameShadow);
    r.RenderNameEffect = ReadName(e, "RenderNameEffect", def.RenderNameEffect);
}

int CreateFontFromDescription(qelcore::CFont& font, const qelgame::SInitInfoFont& r, qelcore::CRenderSystem* render)
{
    if (!render || r.Name.empty()) return 0;
    // A negative result means no font was made, so none of the settings below are applied to it.
    if (render->CreateFontW(font, r.Name.c_str(), r.Height, r.Bold, r.Dynamic, r.Resource, r.MaxChar) < 0) return 0;
    font.SetRenderSetings(render->GetRenderSetingID(r.RenderName.c_str()),
                          render->GetRenderSetingID(r.RenderNameShadow.c_str()),
                          render->GetRenderSetingID(r.RenderNameEffect.c_str()));
    font.SetScaleX(r.ScaleX);
    font.SetScaleY(r.ScaleY);
    font.SetIntervalX(r.IntervalX);
    font.SetIntervalY(r.IntervalY);
    font.SetScaleRaster(r.ScaleRaster);
    return 1;
}

int LoadFontDescription(qelcore::CFont& font, const TiXmlElement* element, qelcore::CRenderSystem* render)
{
    if (!element) return 0;
    qelgame::SInitInfoFont record;
    ReadFontAttributes(record, element);
    return CreateFontFromDescription(font, record, render);
}

// ---------------------------------------------------------------------------
// The window

CCreditsMenu::CCreditsMenu(qelgame::CGameCore* core, qelgame::CGUIBaseObject* parent) : qelgame::CGUIForm(core, parent)
{
    // The OK button and Escape share this command name, so both close the window through CmdOk.
    AddCommand(core, L"CreditsBCOk", &CmdOk);
}

CCreditsMenu::~CCreditsMenu() { Release(0); }

// Base loading comes first because the GetChild lookups below search the form's children. If it
// fails, the earlier pages and spacing stay untouched.
long CCreditsMenu::LoadProperty(TiXmlElement* element)
{
    long r = qelgame::CGUIForm::LoadProperty(element);
    if (r < 0) return r;
    KorectOpornPoint2D(WindowAnim::WindowAnchor(), 1, 1);
    // A second load must start empty, or its pages would be appended to the old ones. The spacings
    // are reset too, so a file without these attributes gets 15 and 20 and not the previous file's
    // values.
    mPages.clear();
    mTextSpacing = kDefaultTextSpacing;
    mEmptyLineHeight = kDefaultEmptyLine;

    if (TiXmlElement* pages = qelxml::FirstChildElementUpper(element, "Pages")) {
        qelxml::ReadFloat(pages, "dy_text", mTextSpacing);
        qelxml::ReadFloat(pages, "dy_empty_line", mEmptyLineHeight);
        qelcore::CRenderSystem* render = GetCore() ? GetCore()->GetRender() : nullptr;
        // Both fonts must be ready before LayoutText, which measures lines by their character
        // height. A font that fails to load does not stop the pages from being read.
        LoadFontDescription(mTitleFont, qelxml::FirstChildElementUpper(pages, "FontTitle"), render);
        LoadFontDescription(mTextFont, qelxml::FirstChildElementUpper(pages, "FontText"), render);

        const std::wstring section = FindTextSection();
        auto lookUp = [&](const std::wstring& key) { return Text(*this, section.c_str(), key.c_str()); };
        for (TiXmlElement* page = qelxml::FirstChildElementUpper(pages, "Page"); page;
             page = qelxml::IterateChildrenElementUpper(pages, "Page", page)) {
            std::vector<SCreditsLine> lines;
            for (TiXmlElement* e = page->FirstChildElement(); e; e = e->NextSiblingElement()) {
                std::string tag = LowerName(e);
                std::wstring key, name;
                // An attribute that is present but empty counts as missing.
                bool hasKey = qelxml::ReadText(e, "NameText", key) && !key.empty();
                bool hasName = qelxml::ReadText(e, "Name", name) && !name.empty();
                SCreditsLine line;
                if (tag == "title" || tag == "text") {
                    // A line without a key is dropped and takes no height, unlike a key with no
                    // text behind it, which still keeps its line.
                    if (!hasKey) continue;
                    line.kind = tag == "title" ? SCreditsLine::eTitle : SCreditsLine::eText;
                    line.text = lookUp(key);
                } else if (tag == "emptyline") {
                    line.kind = SCreditsLine::eEmptyLine;
                } else if (tag == "logo") {
                    if (!hasName) continue;
                    line.kind = SCreditsLine::eLogo;
                    // The line is kept even when the child is not found, so the page still counts
                    // as one with pictures. A found child stays hidden until ShowPage reaches its
                    // page.
                    line.control = GetChild(name.c_str());
                    if (line.control) line.control->SetVisible(false);
                } else if (tag == "textlogo") {
                    if (!hasKey || !hasName) continue;
                    line.kind = SCreditsLine::eTextLogo;
                    line.text = lookUp(key);
                    line.control = GetChild(name.c_str());
                    if (line.control) {
                        line.control->SetVisible(false);
                        // The child displays this text itself; Render passes over text logos, so
                        // it is not drawn twice.
                        line.control->SetText(line.text.c_str());
                    }
                } else {
                    continue;
                }
                lines.push_back(line);
            }
            // Dropping an empty page shifts the later indices: if the second of three pages has no
            // lines, the third becomes page 1.
            if (!lines.empty()) mPages.push_back(std::move(lines));
        }
    }
    LayoutText();
    mCurrentPage = 0;
    mAnimState = WindowAnim::eAnimIdle;
    mPlus = GetChild(L"BPlus");
    mMinus = GetChild(L"BMinus");
    return r;
}

// Makes two passes over a page: the first adds up the heights, the second places the lines
// downwards from the centred start. Two texts of height 18 with spacing 15 and kh 1 take 66; in a
// box with top 100 and height 400 they start at 100 + 200 - 33 = 267 and at 300. The spacing after
// the last line is counted, so the visible text sits half a spacing above the exact centre.
int CCreditsMenu::LayoutText()
{
    qelgame::CGUIBaseObject* area = GetChild(L"TextRect");
    if (!area) return 0;
    const qelmath::Rect2<float> box = area->GetRect();
    // Scales the spacings from the form file; the font heights are used as the fonts report them.
    const float kh = qelgame::GetKH();
    for (std::vector<SCreditsLine>& page : mPages) {
        float height = 0.0f;
        bool pictures = false;
        for (const SCreditsLine& line : page) {
            switch (line.kind) {
            case SCreditsLine::eTitle: height += mTitleFont.GetMaxHChar() + kh * mTextSpacing; break;
            case SCreditsLine::eText: height += mTextFont.GetMaxHChar() + kh * mTextSpacing; break;
            case SCreditsLine::eEmptyLine: height += kh * mEmptyLineHeight; break;
            default: pictures = true; break;
            }
        }
        // A single logo or text logo takes the whole page out of the layout, so its titles and
        // texts get no rectangle here.
        if (pictures) continue;
        float y = box.top + box.height / 2.0f - height / 2.0f;
        for (SCreditsLine& line : page) {
            if (line.kind == SCreditsLine::eEmptyLine) {
                y += kh * mEmptyLineHeight;
                continue;
            }
            const float h = (line.kind == SCreditsLine::eTitle ? mTitleFont : mTextFont).GetMaxHChar();
            // Only the stored edges are rounded. The running y keeps its fraction, so rounding
            // errors do not add up down the page.
            line.rect = qelmath::Rect2<float>(RoundToNearest(box.left), RoundToNearest(y), RoundToNearest(box.right),
                                              RoundToNearest(y + h));
            line.rect.scaleX = line.rect.scaleY = 1.0f;
            y += h + kh * mTextSpacing;
        }
    }
    return 1;
}

void CCreditsMenu::ShowPage(int oldPage, int newPage)
{
    auto show = [this](int page, bool visible) {
        if (page < 0 || page >= GetPageCount()) return;
        for (const SCreditsLine& line : mPages[static_cast<std::size_t>(page)])
            if ((line.kind == SCreditsLine::eLogo || line.kind == SCreditsLine::eTextLogo) && line.control)
                line.control->SetVisible(visible);
    };
    // Hiding comes before showing: with a single page both indices are equal, and the other order
    // would leave its pictures hidden.
    show(oldPage, false);
    show(newPage, true);
}

// Steps past the last page to 0: with three pages, 2 becomes 3 and then 0. Without pages the index
// also returns to 0.
void CCreditsMenu::NextPage()
{
    const int old = mCurrentPage;
    ++mCurrentPage;
    if (mCurrentPage >= GetPageCount()) mCurrentPage = 0;
    ShowPage(old, mCurrentPage);
}

void CCreditsMenu::PreviousPage()
{
    const int old = mCurrentPage;
    --mCurrentPage;
    // Without pages there is no last page to wrap to: stay at 0.
    if (mCurrentPage < 0) mCurrentPage = GetPageCount() > 0 ? GetPageCount() - 1 : 0;
    ShowPage(old, mCurrentPage);
}

// Until AnimateForm reports the end, the screen chosen by CmdOk waits in g_PendingScreen.
void CCreditsMenu::AnimateWindow(float seconds)
{
    if (AnimateForm(*this, mAnimState, mAnimPhase, seconds, Places())) g_NextScreen = g_PendingScreen;
}

void CCreditsMenu::OpenWindow()
{
    ClearState();
    SetPosition2D(Places().openPosition, 1);
    mAnimState = WindowAnim::eAnimOpening;
    // Must run before mCurrentPage is reset, since it needs the page left open last time to hide
    // that page's pictures.
    ShowPage(mCurrentPage, 0);
    mAnimPhase = 0.0f;
    mCurrentPage = 0;
    PlayWindowSound(*this, L"Otkrytie_okna");
}

// Only starts the animation; the caller chooses the screen that follows.
void CCreditsMenu::CloseWindow()
{
    ClearState();
    PlayWindowSound(*this, L"Zakrytie_okna");
    WindowAnim::BeginWindowAnim(mAnimState, mAnimPhase, WindowAnim::eAnimClosing);
}

long CCreditsMenu::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    // The form is not updated while the window moves, so no button or key is taken.
    if (mAnimState != WindowAnim::eAnimIdle) {
        AnimateWindow(seconds);
        return 0;
    }
    long r = qelgame::CGUIForm::Update(seconds, cursor);
    // A command run by the base update may have started the closing; page clicks and Escape must
    // then be ignored for this frame.
    if (mAnimState != WindowAnim::eAnimIdle) return r;
    if (mPlus && (mPlus->GetEvent() & qelgame::eGUIClick)) NextPage();
    if (mMinus && (mMinus->GetEvent() & qelgame::eGUIClick)) PreviousPage();
    if (EscapePressed(*this)) RunFormCommand(*this, L"CreditsBCOk");
    return r;
}

long CCreditsMenu::Render()
{
    RenderDimmer();
    qelgame::CGUIForm::Render();
    qelcore::CRenderSystem* render = GetCore() ? GetCore()->GetRender() : nullptr;
    // The dimmer and the form are already drawn at this point; only the lines need a valid page.
    // With no pages, index 0 fails the count test.
    if (!render || !GetVisible() || mCurrentPage < 0 || mCurrentPage >= GetPageCount()) return 0;
    // The rectangles are laid out once, so the form's matrix is what carries the text along as the
    // window moves.
    render->SetTransform2DWorld2D(GetWorldMatrix2D(), 0);
    const qelcore::DWORD colour = 0xFFFFFFFFu;
    for (const SCreditsLine& line : mPages[static_cast<std::size_t>(mCurrentPage)]) {
        if (line.text.empty()) continue;
        if (line.kind == SCreditsLine::eTitle)
            render->DrawTextW(mTitleFont, line.rect, line.text.c_str(), 0, colour, 2,
                              colour, 5);
        else if (line.kind == SCreditsLine::eText)
            render->DrawTextW(mTextFont, line.rect, line.text.c_str(), 0, colour, 2,
                              colour, 5);
    }
    return 0;
}

// The layout is repeated after the base call because the text area, the scale and the font heights
// it relies on may have changed.
long CCreditsMenu::ReInit()
{
    long r = qelgame::CGUIForm::ReInit();
    LayoutText();
    return r;
}

// The pages and the two button pointers refer to children this class does not own, so they are
// dropped before the base class releases the form.
long CCreditsMenu::Release(int flags)
{
    mTitleFont.Release();
    mTextFont.Release();
    mPages.clear();
    mPlus = mMinus = nullptr;
    return qelgame::CGUIForm::Release(flags);
}

// A window that is already closing ignores the command, so the animation and its sound do not
// start again.
void CCreditsMenu::CmdOk(qelgame::CGUIBaseObject* sender, int)
{
    CCreditsMenu* menu = FormOf(sender, g_CreditsMenu);
    if (!menu || WindowAnim::IsClosing(menu->mAnimState)) return;
    menu->CloseWindow();
    g_PendingScreen = eScreenMainMenu;
}
