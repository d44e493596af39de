// Text: the render system hands DrawTextW to the device with the layout its
// format bits ask for and the 2-D world transform; the FreeType engine lays
// it out in the rectangle.
#include "TextEngine.h"
#include "device/Devices.h"
#include "qelcore/RenderSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <limits>

namespace {

// Keeps the texts it is asked to draw.
class CTextRecorder final : public qeldevice::IRenderDevice {
public:
    // Apart from DrawText, the overrides keep nothing and give fixed answers: Init succeeds,
    // CreateTexture returns the non-zero id 1, and ReadPixels fails without touching its outputs.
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
    // The copied struct still holds the caller's text pointer, which may not outlive the call. The
    // characters are therefore copied as well, by length, so no terminator is needed.
    void DrawText(const qeldevice::STextDraw& t) override
    {
        texts.push_back(t);
        strings.emplace_back(t.text, t.length);
    }
    // An index means the same call in both vectors as long as they are cleared together. Compare
    // the characters through strings, not through the text pointers kept here.
    std::vector<qeldevice::STextDraw> texts;
    std::vector<std::wstring> strings;
};

struct SBox {
    // Starts inside out, so the first vertex sets all four sides; with no vertices the width stays
    // negative. The initialisers read left, which must stay declared first.
    float left = std::numeric_limits<float>::max(), top = left, right = -left, bottom = -left;
};

// Takes in the vertices of every page, since the glyphs of one text may be spread over several. y
// grows downwards, so top is the minimum.
SBox Bounds(const sdldevice::CTextEngine::SQuads& q)
{
    SBox b;
    for (const auto& [page, vertices] : q.byPage)
        for (const auto& v : vertices) {
            b.left = std::min(b.left, v.x);
            b.right = std::max(b.right, v.x);
            b.top = std::min(b.top, v.y);
            b.bottom = std::max(b.bottom, v.y);
        }
    return b;
}

std::size_t Glyphs(const sdldevice::CTextEngine::SQuads& q)
{
    std::size_t n = 0;
    // A glyph is two triangles, six vertices.
    for (const auto& [page, vertices] : q.byPage) n += vertices.size() / 6;
    return n;
}

} // namespace

TEST(DeviceText, RenderSystemPassesFormatSizeAndTheTwoDWorldTransform)
{
    // Declared before rs, which is given its address, so it is destroyed after rs.
    CTextRecorder device;
    qelcore::CRenderSystem rs;
    rs.AttachDevices(&device, nullptr);
    qelcore::SDevInitParams params;
    params.Width = 2048; // twice the interface: faces grow with it
    params.Height = 1536;
    ASSERT_GE(rs.Init(nullptr, params), 0);
    qelcore::CFont font;
    ASSERT_GE(rs.CreateFontW(font, L"Font_unknown", 20, 1, 1, 0, 256), 0);
    // Left, top, right, bottom. The rectangle reaches the device unscaled (right is still 210)
    // although the font height is doubled from 20 to 40.
    const qelmath::Rect2<float> rect(10, 20, 210, 60);

    // The bits combine: 0x1 centres and 0x2 aligns right, 0x4 centres vertically and 0x8 aligns to
    // the bottom, 0x10 wraps and 0x20 shrinks to fit. With none set, the text goes top left. 0x15
    // is therefore centred both ways and wrapped.
    struct { unsigned format; qeldevice::STextDraw::EHAlign h; qeldevice::STextDraw::EVAlign v; bool wrap; } cases[] = {
        {0x0, qeldevice::STextDraw::Left, qeldevice::STextDraw::Top, false},
        {0x1, qeldevice::STextDraw::HCenter, qeldevice::STextDraw::Top, false},
        {0x2, qeldevice::STextDraw::Right, qeldevice::STextDraw::Top, false},
        {0x4, qeldevice::STextDraw::Left, qeldevice::STextDraw::VCenter, false},
        {0x8, qeldevice::STextDraw::Left, qeldevice::STextDraw::Bottom, false},
        {0x10 | 0x1 | 0x4, qeldevice::STextDraw::HCenter, qeldevice::STextDraw::VCenter, true},
        {0x20 | 0x1, qeldevice::STextDraw::HCenter, qeldevice::STextDraw::Top, false},
    };
    for (const auto& c : cases) {
        // Both are emptied so that index 0 below belongs to this case.
        device.texts.clear();
        device.strings.clear();
        ASSERT_GE(rs.DrawTextW(font, rect, L"Hello", c.format, 0x80FF0000u), 0);
        ASSERT_EQ(device.texts.size(), 1u) << c.format;
        const qeldevice::STextDraw& t = device.texts[0];
        EXPECT_EQ(t.hAlign, c.h) << c.format;
        EXPECT_EQ(t.vAlign, c.v) << c.format;
        EXPECT_EQ(t.wordWrap, c.wrap) << c.format;
        EXPECT_EQ(t.shrinkToFit, (c.format & 0x20) != 0) << c.format;
        EXPECT_EQ(device.strings[0], L"Hello");
        EXPECT_EQ(t.pixelHeight, 40);
        EXPECT_TRUE(t.bold);
        EXPECT_EQ(t.font, 0u); // an unknown font: the device's default face
        EXPECT_EQ(t.argb, 0x80FF0000u);
        EXPECT_FLOAT_EQ(t.rect.right, 210.0f);
        // The translation sits in row 3 of the matrix: (3, 0) is x and (3, 1) is y. No 2-D matrix
        // has been set yet, so it is zero.
        EXPECT_FLOAT_EQ(t.transform(3, 0), 0.0f);
    }

    // The form's 2-D matrix goes along until the world transform is set again;
    // a text that cannot be seen is not sent.
    rs.SetTransform2DWorld2D(qelmath::Mat4<float>::Translation(30, 40, 0), 0);
    device.texts.clear();
    rs.DrawTextW(font, rect, L"moved", 0, 0xFFFFFFFFu);
    // The top byte of the colour is the alpha; at zero the text is dropped, so the count below
    // stays at one.
    rs.DrawTextW(font, rect, L"invisible", 0, 0x00FFFFFFu);
    ASSERT_EQ(device.texts.size(), 1u);
    EXPECT_FLOAT_EQ(device.texts[0].transform(3, 0), 30.0f);
    EXPECT_FLOAT_EQ(device.texts[0].transform(3, 1), 40.0f);
    rs.SetTransformIdentity();
    rs.DrawTextW(font, rect, L"plain", 0, 0xFFFFFFFFu);
    // texts was not cleared after the moved text, so the plain one is the second entry.
    ASSERT_EQ(device.texts.size(), 2u);
    EXPECT_FLOAT_EQ(device.texts[1].transform(3, 0), 0.0f);
}

TEST(DeviceText, FreeTypeLayoutAlignsWrapsAndTransforms)
{
    sdldevice::CTextEngine engine;
    // Data that is no font gives id 0, and the engine still lays text out with its default face
    // afterwards.
    EXPECT_EQ(engine.AddFace({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}), 0u);
    const std::wstring text = L"One two three";
    qeldevice::STextDraw t;
    // The struct borrows the characters, so text has to live as long as t is laid out.
    t.text = text.c_str();
    t.length = text.size();
    t.pixelHeight = 20;
    t.rect = qelmath::Rect2<float>(100, 50, 500, 150); // 400 x 100

    sdldevice::CTextEngine::SQuads q;
    ASSERT_TRUE(engine.Layout(t, q)) << "no default face (fonts-dejavu-core)";
    EXPECT_EQ(Glyphs(q), 11u); // spaces draw nothing
    // Kept as the reference for the transform checks at the end. The first glyph may start a few
    // pixels inside the rectangle, hence the range 100 to 104.
    const SBox left = Bounds(q);
    EXPECT_GE(left.left, 100.0f);
    EXPECT_LT(left.left, 104.0f);
    EXPECT_GE(left.top, 50.0f);
    EXPECT_LT(left.bottom, 80.0f);
    const float width = left.right - left.left;

    t.hAlign = qeldevice::STextDraw::Right;
    t.vAlign = qeldevice::STextDraw::Bottom;
    ASSERT_TRUE(engine.Layout(t, q));
    SBox b = Bounds(q);
    EXPECT_LE(b.right, 500.0f);
    EXPECT_GT(b.right, 496.0f);
    EXPECT_LE(b.bottom, 150.0f);
    // None of these letters reaches below the baseline, so the ink may end well above the
    // rectangle's bottom; up to 15 pixels are allowed.
    EXPECT_GT(b.bottom, 135.0f);

    t.hAlign = qeldevice::STextDraw::HCenter;
    t.vAlign = qeldevice::STextDraw::VCenter;
    ASSERT_TRUE(engine.Layout(t, q));
    b = Bounds(q);
    // The rectangle's centre is (100 + 500) / 2 = 300 across and (50 + 150) / 2 = 100 down. The
    // vertical limit is wider because the ink need not be centred within its line.
    EXPECT_NEAR((b.left + b.right) * 0.5f, 300.0f, 2.0f);
    EXPECT_NEAR((b.top + b.bottom) * 0.5f, 100.0f, 6.0f);

    // Wrapped into a rectangle narrower than the line: one word a line.
    t.rect = qelmath::Rect2<float>(100, 50, 100 + width * 0.45f, 150);
    t.hAlign = qeldevice::STextDraw::Left;
    t.vAlign = qeldevice::STextDraw::Top;
    t.wordWrap = true;
    ASSERT_TRUE(engine.Layout(t, q));
    b = Bounds(q);
    // Still 11 although q has been through earlier layouts: Layout replaces its contents instead
    // of adding to them.
    EXPECT_EQ(Glyphs(q), 11u);
    EXPECT_LT(b.right, 100.0f + width * 0.45f);
    EXPECT_GT(b.bottom - b.top, 2.5f * 20.0f); // three lines
    t.wordWrap = false;
    ASSERT_TRUE(engine.Layout(t, q));
    EXPECT_NEAR(Bounds(q).right - Bounds(q).left, width, 0.5f); // without wrap the line runs over

    // A 2-D world transform: scaled by 2 and moved.
    t.transform = qelmath::Mat4<float>::Scaling(2, 2, 1) * qelmath::Mat4<float>::Translation(-100, 10, 0);
    // Points are scaled first and then moved: x becomes 2x - 100 and y becomes 2y + 10, so the
    // corner 100, 50 lands on 100, 110. The rectangle is narrower than at first but has the same
    // left and top, so the first layout's bounds still serve as the reference.
    ASSERT_TRUE(engine.Layout(t, q));
    b = Bounds(q);
    EXPECT_NEAR(b.left, left.left * 2 - 100, 0.5f);
    EXPECT_NEAR(b.right - b.left, width * 2, 1.0f);
    EXPECT_NEAR(b.top, left.top * 2 + 10, 0.5f);
    EXPECT_FALSE(engine.Pages().empty());
}

TEST(DeviceText, ShrinkToFitKeepsALongNameInsideItsBox)
{
    // The main menu's greeting: 30 wide letters in a 300 x 34 box.
    sdldevice::CTextEngine engine;
    const std::wstring name(30, L'W');
    qeldevice::STextDraw t;
    t.text = name.c_str();
    t.length = name.size();
    t.pixelHeight = 26;
    t.bold = true;
    t.rect = qelmath::Rect2<float>(362, 69, 662, 103);
    t.hAlign = qeldevice::STextDraw::HCenter;
    t.vAlign = qeldevice::STextDraw::VCenter;
    sdldevice::CTextEngine::SQuads q;
    ASSERT_TRUE(engine.Layout(t, q)) << "no default face (fonts-dejavu-core)";
    // shrinkToFit is not set yet. This shows that the name really is too wide, without which the
    // cases below would prove nothing.
    EXPECT_GT(Bounds(q).right - Bounds(q).left, 300.0f); // as it was: past the box

    // One word on one line, the same word with wrapping on, where there is no space to break at,
    // and a name of several words that can wrap but must then also fit the height of 34.
    struct { bool wrap; const wchar_t* text; } cases[] = {
        {false, name.c_str()}, {true, name.c_str()}, {true, L"Wilhelmina Wolfgang Wuthering Winterbottom"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "wrap " << c.wrap);
        t.text = c.text;
        t.length = std::wcslen(c.text);
        t.wordWrap = c.wrap;
        t.shrinkToFit = true;
        ASSERT_TRUE(engine.Layout(t, q));
        const SBox b = Bounds(q);
        EXPECT_GE(b.left, 362.0f);
        EXPECT_LE(b.right, 662.0f);
        EXPECT_GE(b.top, 69.0f);
        EXPECT_LE(b.bottom, 103.0f);
        // The box checks alone would also pass for tiny text, so a least width is asked for.
        EXPECT_GT(b.right - b.left, 200.0f); // smaller, not vanished
        EXPECT_NEAR((b.left + b.right) * 0.5f, 512.0f, 3.0f);
    }
    // A text that fits is drawn at its own size.
    const std::wstring shortName = L"Mina";
    // The wrap flag and alignment carry over from the last case, equally for both layouts, so the
    // two widths differ through shrinkToFit alone if at all.
    t.text = shortName.c_str();
    t.length = shortName.size();
    t.shrinkToFit = false;
    ASSERT_TRUE(engine.Layout(t, q));
    const SBox plain = Bounds(q);
    t.shrinkToFit = true;
    ASSERT_TRUE(engine.Layout(t, q));
    EXPECT_FLOAT_EQ(Bounds(q).right - Bounds(q).left, plain.right - plain.left);
}

TEST(DeviceText, LettersTheFaceLacksComeFromAFallbackFaceAtTheSameSize)
{
    // A player's name in Chinese with a bat: DejaVu has none of these, so
    // without a fallback each would be the same empty box.
    sdldevice::CTextEngine engine;
    const std::wstring name = L"Mina \u5438\u8840\u9b3c\U0001F987";
    qeldevice::STextDraw t;
    t.text = name.c_str();
    t.length = name.size();
    t.pixelHeight = 24;
    t.rect = qelmath::Rect2<float>(0, 0, 600, 40);
    sdldevice::CTextEngine::SQuads q;
    ASSERT_TRUE(engine.Layout(t, q)) << "no default face (fonts-dejavu-core)";
    // Glyphs are grouped by page, not in reading order, so a box is taken for each six vertices
    // and the boxes are sorted by left edge below.
    std::vector<SBox> glyphs;
    for (const auto& [page, vertices] : q.byPage)
        for (std::size_t i = 0; i + 6 <= vertices.size(); i += 6) {
            SBox b;
            for (std::size_t k = i; k < i + 6; ++k) {
                b.left = std::min(b.left, vertices[k].x);
                b.right = std::max(b.right, vertices[k].x);
                b.top = std::min(b.top, vertices[k].y);
                b.bottom = std::max(b.bottom, vertices[k].y);
            }
            glyphs.push_back(b);
        }
    // Four Latin letters, three Chinese ones and the bat; the space draws nothing. After sorting
    // they are at 0 to 3, 4 to 6 and 7.
    ASSERT_EQ(glyphs.size(), 8u) << "fonts-wqy-microhei and fonts-symbola (scripts/install-deps.sh)";
    std::sort(glyphs.begin(), glyphs.end(), [](const SBox& a, const SBox& b) { return a.left < b.left; });
    // The three Chinese letters: full width at the text's size, each its own shape.
    for (int i = 4; i < 7; ++i) {
        // At 24 pixels the limits are more than 18 wide and less than 31.2 high.
        EXPECT_GT(glyphs[i].right - glyphs[i].left, 0.75f * 24) << i;
        EXPECT_LT(glyphs[i].bottom - glyphs[i].top, 1.3f * 24) << i;
    }
    auto same = [](const SBox& a, const SBox& b) {
        return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
    };
    // Fails when the last four boxes all have exactly the same size, as one repeated empty box
    // would give.
    EXPECT_FALSE(same(glyphs[4], glyphs[5]) && same(glyphs[5], glyphs[6]) && same(glyphs[6], glyphs[7]));
    // On the line of the Latin letters.
    EXPECT_NEAR(glyphs[4].bottom, glyphs[0].bottom, 0.3f * 24);
}
