#pragma once
// The credits window (screen 4): pages of lines in two fonts (titles and
// texts), centred vertically in the form's child "TextRect", and pages that
// show pictures; "BPlus" and "BMinus" page forwards and backwards, wrapping
// round. The pages, the spacing and the fonts are part of the form file:
//
//   <Pages dy_text="15" dy_empty_line="20">
//     <FontTitle Name="Font_title" Height="24" .../>   font descriptions:
//     <FontText Name="Font_interface" Height="18"/>     ReadFontAttributes
//     <Page>
//       <Title NameText="t_key"/> <Text NameText="t_key"/> <EmptyLine/>
//       <Logo Name="child"/> <TextLogo NameText="t_key" Name="child"/>
//     </Page>
//   </Pages>
//
// Texts come from the form's text section; a missing one is an empty line.
// A page without lines is not kept. The page count is the number of kept
// pages, whatever the texts say.
#include "qelcore/QelMath.h"
#include "qelcore/RenderTypes.h"
#include "qelgame/GUI.h"

#include <string>
#include <vector>

namespace qelcore { class CRenderSystem; }

struct SCreditsLine {
    enum EKind : int { eTitle = 0, eText = 1, eLogo = 2, eTextLogo = 3, eEmptyLine = 4 };
    int kind = eText;
    qelgame::CGUIBaseObject* control = nullptr; // the form child of a logo or text logo, not owned
    qelmath::Rect2<float> rect;
    std::wstring text;
};

// A font description element into a font record: the record starts from the
// reset values (empty name, no size, scales and intervals 1, bold 1, 100
// characters, "RS_FONTRENDER"); each attribute given is taken, and for a
// missing one the engine's default font record gives the value (a missing
// name, width or height stays empty or 0).
void ReadFontAttributes(qelgame::SInitInfoFont& record, const TiXmlElement* element);
// 0 without a render system, with an empty name or when the font cannot be
// made; else the font takes the record's render settings, scales,
// intervals and raster scale: 1.
int CreateFontFromDescription(qelcore::CFont& font, const qelgame::SInitInfoFont& record,
                              qelcore::CRenderSystem* render);
// A fresh record, ReadFontAttributes, CreateFontFromDescription: 1, or 0
// when the element is missing or the font cannot be made.
int LoadFontDescription(qelcore::CFont& font, const TiXmlElement* element, qelcore::CRenderSystem* render);

class CCreditsMenu : public qelgame::CGUIForm {
public:
    static constexpr float kDefaultTextSpacing = 15.0f;
    static constexpr float kDefaultEmptyLine = 20.0f;

    explicit CCreditsMenu(qelgame::CGameCore* core, qelgame::CGUIBaseObject* parent = nullptr);
    ~CCreditsMenu() override;

    long LoadProperty(TiXmlElement* element) override;
    long Update(float seconds, qelgame::CMouseCursor* cursor) override;
    long Render() override;
    long ReInit() override;
    long Release(int flags = 0) override;

    virtual void AnimateWindow(float seconds);
    // Places the title and text lines of every page without pictures; 0
    // without a "TextRect" child, else 1.
    virtual int LayoutText();
    // Hides the pictures of the old page and shows those of the new one
    // (an index outside the pages is skipped).
    virtual void ShowPage(int oldPage, int newPage);
    virtual void NextPage();
    virtual void PreviousPage();
    virtual void OpenWindow();
    virtual void CloseWindow();

    int GetPageCount() const { return static_cast<int>(mPages.size()); }
    int GetCurrentPage() const { return mCurrentPage; }
    const std::vector<SCreditsLine>& GetPage(int page) const { return mPages[static_cast<std::size_t>(page)]; }
    float GetTextSpacing() const { return mTextSpacing; }
    float GetEmptyLineHeight() const { return mEmptyLineHeight; }
    const qelcore::CFont& GetTitleFont() const { return mTitleFont; }
    const qelcore::CFont& GetTextFont() const { return mTextFont; }
    int GetAnimState() const { return mAnimState; }

    int mAnimState = 0;
    float mAnimPhase = 0.0f;

private:
    qelcore::CFont mTitleFont;
    qelcore::CFont mTextFont;
    std::vector<std::vector<SCreditsLine>> mPages;
    int mCurrentPage = 0;
    float mTextSpacing = kDefaultTextSpacing;
    float mEmptyLineHeight = kDefaultEmptyLine;
    qelgame::CGUIBaseObject* mPlus = nullptr;
    qelgame::CGUIBaseObject* mMinus = nullptr;

    static void CmdOk(qelgame::CGUIBaseObject* sender, int param);
};
