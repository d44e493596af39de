// The credits window: pages read from the form file, paging round, the
// pictures of a page, the layout and the font descriptions.
#include "Interface/CreditsMenu.h"
#include "Interface/WindowsFixture.h"
#include "Utils.h"
#include "device/Devices.h"
#include "qelcore/RenderSystem.h"
#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "qelfile/QelXml.h"

#include <tinyxml.h>

namespace {

class WindowsCredits : public WindowsFixture {
protected:
    // Wraps the body in the smallest form the tests need: TextRect is the box the lines are
    // centred in, and Pic is a picture that a page can name in its Logo tag. The body normally
    // holds the Pages element, and an empty body gives a window without pages.
    std::unique_ptr<CCreditsMenu> LoadText(const std::string& body)
    {
        return LoadWindowText<CCreditsMenu>("<Form Name=\"C\" TextSection=\"k_credits_menu\">"
                                            "<Label Name=\"TextRect\" X=\"0\" Y=\"100\" Width=\"400\" Height=\"300\"/>"
                                            "<Background Name=\"Pic\" X=\"10\" Y=\"10\" Width=\"50\" Height=\"50\"/>" +
                                            body + "</Form>");
    }
};

TEST_F(WindowsCredits, PagesWrapRoundAndShowTheirPictures)
{
    auto credits = LoadWindow<CCreditsMenu>(L"Data\\Interface\\CreditsMenu.xml");
    const int count = credits->GetPageCount();
    ASSERT_EQ(count, 5);
    qelgame::CGUIBaseObject* logo = credits->GetChild(L"LogoMoon");
    qelgame::CGUIBaseObject* textLogo = credits->GetChild(L"LFreeSoftware");
    ASSERT_TRUE(logo && textLogo);
    EXPECT_FALSE(logo->GetVisible()) << "pictures wait for their page";
    EXPECT_EQ(std::wstring(textLogo->GetText()), L"Made with free software");
    EXPECT_EQ(credits->GetPage(0)[0].text, L"Duskhallow");

    credits->OpenWindow();
    Settle(*credits);
    EXPECT_EQ(credits->GetCurrentPage(), 0);
    credits->PreviousPage();
    EXPECT_EQ(credits->GetCurrentPage(), count - 1) << "backward from the first shows the last";
    credits->NextPage();
    EXPECT_EQ(credits->GetCurrentPage(), 0) << "forward from the last shows the first";
    // Three steps from page 0 lead to page 3, the one that owns both the moon logo and the free
    // software label.
    for (int i = 0; i < 3; ++i) credits->NextPage();
    EXPECT_TRUE(logo->GetVisible());
    EXPECT_TRUE(textLogo->GetVisible());
    credits->NextPage();
    EXPECT_FALSE(logo->GetVisible()) << "the old page's pictures go";

    // Reopening starts again at the first page, without the pictures.
    credits->PreviousPage();
    // The step back from page 4 has brought page 3 and its pictures up again, so reopening really
    // has something to hide.
    credits->OpenWindow();
    EXPECT_EQ(credits->GetCurrentPage(), 0);
    EXPECT_FALSE(logo->GetVisible());

    Settle(*credits);
    Command(*credits, L"CreditsBCOk");
    EXPECT_EQ(g_PendingScreen, eScreenMainMenu);
}

// A key the text tables lack is an empty line; the pages stay the pages of
// the file, and paging comes round after exactly that many steps.
TEST_F(WindowsCredits, AMissingTextIsEmptyAndTheCountStays)
{
    // Four Page elements are written but the last has no lines, which leaves 3. The second page
    // keeps only its title: a Text without NameText, a Logo without Name and an unknown tag are
    // passed over. A key that is not found still makes a line, so the first page stays.
    auto credits = LoadText("<Pages><FontText Name=\"Font_interface\"/>"
                            "<Page><Text NameText=\"t_no_such_key\"/></Page>"
                            "<Page><Title NameText=\"t_thanks\"/><Text/><Logo/><Unknown/></Page>"
                            "<Page><Text NameText=\"t_also_missing\"/><EmptyLine/></Page>"
                            "<Page/></Pages>");
    ASSERT_EQ(credits->GetPageCount(), 3) << "a page without lines is not kept";
    EXPECT_EQ(credits->GetPage(0)[0].text, L"");
    EXPECT_EQ(credits->GetPage(1).size(), 1u) << "lines without their attribute and other tags add nothing";
    // The pages go 0, 1, 2 and back to 0, so the dropped page must not take part in the wrapping.
    for (int i = 0; i < 3; ++i) credits->NextPage();
    EXPECT_EQ(credits->GetCurrentPage(), 0);

    // No pages at all: paging stays on page 0.
    auto empty = LoadText("");
    EXPECT_EQ(empty->GetPageCount(), 0);
    // With a count of 0 there is no last page to wrap to, so neither direction may leave index 0.
    empty->NextPage();
    empty->PreviousPage();
    EXPECT_EQ(empty->GetCurrentPage(), 0);
}

TEST_F(WindowsCredits, LinesAreCentredWithTheDefaultSpacing)
{
    auto credits = LoadText("<Pages><FontTitle Name=\"Font_title\" Height=\"24\"/>"
                            "<FontText Name=\"Font_interface\" Height=\"18\"/>"
                            "<Page><Title NameText=\"t_thanks\"/><EmptyLine/><Text NameText=\"t_back\"/></Page>"
                            "<Page><Logo Name=\"Pic\"/><Text NameText=\"t_back\"/></Page></Pages>");
    // The Pages element names neither spacing, so these are the defaults in interface units,
    // before scaling by the interface factor.
    EXPECT_FLOAT_EQ(credits->GetTextSpacing(), 15.0f);
    EXPECT_FLOAT_EQ(credits->GetEmptyLineHeight(), 20.0f);
    const float kh = qelgame::GetKH();
    const qelmath::Rect2<float> box = credits->GetChild(L"TextRect")->GetRect();
    // A text line takes its font height plus the spacing, an empty line only its own height: 39 +
    // 20 + 33 = 92 units, times kh. Half of that goes above the middle of the box. The spacing
    // after the last line counts too, so the visible text sits slightly above the true centre.
    const float height = (24 + 15) * kh + 20 * kh + (18 + 15) * kh;
    const float top = box.top + box.height / 2 - height / 2;
    const auto& page = credits->GetPage(0);
    EXPECT_FLOAT_EQ(page[0].rect.top, RoundToNearest(top));
    // Both edges are rounded on their own, so the height is the difference of two rounded numbers
    // and not a rounded height. With a top of 10.4 and a height of 24.3 the edges become 10 and
    // 35, which makes 25 and not 24.
    EXPECT_FLOAT_EQ(page[0].rect.bottom - page[0].rect.top, RoundToNearest(top + 24 * kh) - RoundToNearest(top));
    // The third line starts below the title with its spacing and the empty line, 59 units from the
    // top of the block.
    EXPECT_FLOAT_EQ(page[2].rect.top, RoundToNearest(top + (24 + 15 + 20) * kh));
    EXPECT_FLOAT_EQ(page[2].rect.left, RoundToNearest(box.left));
    EXPECT_FLOAT_EQ(page[2].rect.right, RoundToNearest(box.right));
    EXPECT_FLOAT_EQ(credits->GetPage(1)[1].rect.height, 0.0f) << "a page with a picture is not laid out";
}

// A render device that keeps the texts it is given.
class CTextRecorder final : public qeldevice::IRenderDevice {
public:
    bool Init(qeldevice::IWindowDevice*, int, int) override { return true; }
    void Shutdown() override {}
    void SetViewProjection(const qelmath::Mat4<float>&, const qelmath::Mat4<float>&) override {}
    void Clear(std::uint32_t) override {}
    void Present() override {}
    std::uint32_t CreateTexture(int, int, const std::uint32_t*) override { return 1; }
    void UpdateTexture(std::uint32_t, int, int, const std::uint32_t*) override {}
    void DeleteTexture(std::uint32_t) override {}
    void Draw(const qeldevice::SDrawBatch&) override {}
    bool ReadPixels(std::vector<std::uint8_t>&, int&, int&) override { return false; }
    // Each description is copied, so the list can be looked through after Render has returned.
    void DrawText(const qeldevice::STextDraw& t) override { texts.push_back(t); }
    std::vector<qeldevice::STextDraw> texts;
};

class WindowsCreditsDrawn : public WindowsCredits {
protected:
    CTextRecorder recorder; // outlives the core, which draws into it
};

// At 1280 x 1024 the 4:3 interface area is as wide as the window allows
// (1280 x 960), so the interface factor and the faces both grow by 1.25: a
// line is the face as drawn, in window pixels, and the spacing follows the
// interface factor.
TEST_F(WindowsCreditsDrawn, LinesAreTheDrawnFacePlusTheSpacingAndDrawnFromTheLeft)
{
    qelcore::CRenderSystem* rs = core->GetRender();
    // The recorder and the window size are set before the form is loaded, because the expected
    // line positions are those of a layout made at the larger factor.
    rs->AttachDevices(&recorder, nullptr);
    rs->GetParams().Width = 1280;
    rs->GetParams().Height = 1024;
    auto credits = LoadText("<Pages dy_text=\"6\" dy_empty_line=\"9\"><FontTitle Name=\"Font_title\" Height=\"24\"/>"
                            "<FontText Name=\"Font_interface\" Height=\"16\" ScaleY=\"1.5\"/>"
                            "<Page><Title NameText=\"t_thanks\"/><EmptyLine/><Text NameText=\"t_back\"/></Page></Pages>");
    const float kh = qelgame::GetKH();
    ASSERT_FLOAT_EQ(kh, 1.25f);
    // The title is 24 * 1.25 and the text 16 * 1.5 * 1.25, so both faces come to 30 pixels and one
    // number serves for the two drawn lines below.
    EXPECT_FLOAT_EQ(credits->GetTitleFont().GetMaxHChar(), 30.0f);
    EXPECT_FLOAT_EQ(credits->GetTextFont().GetMaxHChar(), 30.0f);

    const qelmath::Rect2<float> box = credits->GetChild(L"TextRect")->GetRect();
    // The faces are already in window pixels and must not be scaled again; only the spacings take
    // kh. The sum is 37.5 + 11.25 + 37.5 = 86.25.
    const float height = (30 + 6 * kh) + 9 * kh + (30 + 6 * kh);
    const float top = box.top + box.height / 2 - height / 2;
    const auto& page = credits->GetPage(0);
    EXPECT_FLOAT_EQ(page[0].rect.top, RoundToNearest(top));
    // A line's box holds the face alone; the spacing lies between the boxes.
    EXPECT_FLOAT_EQ(page[0].rect.height, 30.0f);
    EXPECT_FLOAT_EQ(page[2].rect.top, RoundToNearest(top + 30 + 6 * kh + 9 * kh));

    credits->Render();
    // The page has three lines but the empty one only takes up room, so two texts reach the
    // device.
    ASSERT_EQ(recorder.texts.size(), 2u);
    for (const qeldevice::STextDraw& t : recorder.texts) {
        EXPECT_EQ(t.hAlign, qeldevice::STextDraw::Left);
        EXPECT_EQ(t.vAlign, qeldevice::STextDraw::Top);
        EXPECT_FALSE(t.wordWrap);
        EXPECT_EQ(t.pixelHeight, 30) << "the line is as tall as the face drawn in it";
    }

    // The height follows the window the font is drawn in.
    rs->GetParams().Width = 1024;
    // At this size the factor is 1 again. The form is not reloaded, so the font must work out its
    // height at the time it is asked.
    rs->GetParams().Height = 768;
    EXPECT_FLOAT_EQ(credits->GetTitleFont().GetMaxHChar(), 24.0f);
}

TEST_F(WindowsCredits, FontDescriptions)
{
    TiXmlDocument doc;
    ASSERT_TRUE(qelxml::ParseDocument(doc, "<F Name=\"Font_title\" ScaleX=\"2.5\" Height=\"30\"/>"));
    qelgame::SInitInfoFont record;
    // Attributes that are present win, and the scale and last character that are absent come from
    // the default font record.
    ReadFontAttributes(record, doc.RootElement());
    EXPECT_FLOAT_EQ(record.ScaleX, 2.5f);
    EXPECT_FLOAT_EQ(record.ScaleY, qelgame::GetDefInitFont().ScaleY) << "a missing scale is the default font's";
    EXPECT_EQ(record.Height, 30);
    EXPECT_EQ(record.Width, 0);
    EXPECT_EQ(record.MaxChar, qelgame::GetDefInitFont().MaxChar);

    qelcore::CFont font;
    // The result is 1 when a font was made and 0 when it was not, unlike a form's Load, where
    // failure is a negative code.
    EXPECT_EQ(LoadFontDescription(font, doc.RootElement(), core->GetRender()), 1);
    EXPECT_FLOAT_EQ(font.GetScaleX(), 2.5f);
    EXPECT_EQ(font.GetHeight(), 30);

    TiXmlDocument nameless;
    ASSERT_TRUE(qelxml::ParseDocument(nameless, "<F Height=\"30\"/>"));
    EXPECT_EQ(LoadFontDescription(font, nameless.RootElement(), core->GetRender()), 0) << "no name, no font";
    EXPECT_EQ(LoadFontDescription(font, nullptr, core->GetRender()), 0);
    // This is the element that loaded above, so the null render system alone causes the failure.
    EXPECT_EQ(LoadFontDescription(font, doc.RootElement(), nullptr), 0);
}

} // namespace

namespace {

// The player, options and credits forms of the data set load with their
// models and fonts: nothing is logged as an error or a warning on the way.
class WindowsData : public WindowsFixture {};

TEST_F(WindowsData, FormsLoadWhole)
{
    // The check at the end reads the whole journal, so whatever the fixture logged while setting
    // up has to go first.
    qelcore::ClearDebugJournal();
    const wchar_t* files[] = {L"UserMenu", L"UserNameMenu", L"UserDeleteMenu", L"UserExistMenu", L"UserDestroyMenu",
                              L"OptionsMenu", L"SaveOptionsMenu", L"CreditsMenu"};
    for (const wchar_t* f : files) {
        // Each form lives for one round of the loop, so it is destroyed before the next one loads.
        qelgame::CGUIForm form(core.get());
        EXPECT_GE(form.Load((std::wstring(L"Data\\Interface\\") + f + L".xml").c_str(), 1), 0) << f;
    }
    // A form may return success and still have logged a missing model or font, which is why the
    // result code alone is not enough.
    for (const qelcore::SLogEntry& e : qelcore::DebugJournal())
        EXPECT_EQ(e.level, qelcore::ELogLevel::Info) << qelcore::WideToUtf8(e.message);
}

} // namespace
