/*
 * Turns wide text into textured quads, rasterising letters with FreeType the first time they are
 * needed. Layout resolves the font handle to a face, measures and breaks the lines through
 * GlyphOf, then emits six vertices per visible glyph, grouped by atlas page. GlyphOf caches its
 * results per handle, pixel height and weight, and copies new bitmaps to wherever Place finds
 * room. Pages only gain glyphs and are flagged dirty when they do, so a caller has to run Layout
 * before it uploads the pages that its quads refer to.
 */
#include "TextEngine.h"

#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sdldevice {

namespace {

// The face that stands in for a font the game names but we cannot use.
constexpr const char* kDefaultFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Where a letter the text's face lacks is looked for, in this order (a player
// may type a name in any script): the default face, then Debian's small
// faces for Chinese, Japanese and Korean and for symbols and emoji
// (scripts/install-deps.sh installs the first of each kind). Files that are
// not there are passed over.
constexpr const char* kFallbackFaces[] = {
    kDefaultFace,
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf",
    "/usr/share/fonts/truetype/unifont/unifont.ttf",
};

// Replaces the contents of out with the whole file, read in 64 KiB pieces. An empty file counts as
// a failure, just like one that cannot be opened, so callers never hand FreeType a null buffer.
bool ReadFile(const char* path, std::vector<std::uint8_t>& out)
{
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    out.clear();
    std::uint8_t buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0) out.insert(out.end(), buffer, buffer + n);
    std::fclose(f);
    return !out.empty();
}

// Looks only at the terms that affect x, y and w of a point with z = 0, since glyph corners all
// lie in that plane. The comparison is exact: a scale of 1.0001 already counts as scaled.
bool IsTranslationOnly(const qelmath::Mat4<float>& m)
{
    return m(0, 0) == 1.0f && m(0, 1) == 0.0f && m(1, 0) == 0.0f && m(1, 1) == 1.0f && m(0, 3) == 0.0f &&
           m(1, 3) == 0.0f && m(3, 3) == 1.0f;
}

} // namespace

struct CTextEngine::SFace {
    // FreeType reads the face from the file's bytes for its whole life: the
    // default face's own, or those of the file handed over (kept by owner).
    std::vector<std::uint8_t> bytes;
    std::shared_ptr<const void> owner;
    FT_Face face = nullptr;
    ~SFace()
    {
        // The destructor body runs before the members are destroyed, so FreeType lets go of the
        // face while bytes and owner still hold the memory it reads from.
        if (face) FT_Done_Face(face);
    }
};

CTextEngine::CTextEngine()
{
    FT_Library lib = nullptr;
    // When FreeType fails to start, mLibrary stays null. AddFace then returns 0, FaceOf finds
    // nothing and Layout returns false, so the engine object itself remains usable.
    if (FT_Init_FreeType(&lib) == 0) mLibrary = lib;
    else QEL_LOG_ERROR(L"FreeType cannot start: no text will be drawn.");
}

CTextEngine::~CTextEngine()
{
    // FT_Done_FreeType also destroys the faces still open in the library. Left to the member
    // destructors, which run after this body, each SFace would release its face a second time.
    mSizes.clear();
    mFallbacks.clear();
    mFaces.clear(); // before the library
    if (mLibrary) FT_Done_FreeType(static_cast<FT_Library>(mLibrary));
}

std::uint32_t CTextEngine::AddFace(std::vector<std::uint8_t> bytes)
{
    // The bytes move into shared storage whose pointer doubles as the owner, so the other overload
    // can keep them alive exactly as it does a mapped file.
    auto kept = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    return AddFace(qeldevice::SFileBytes{kept->data(), kept->size(), kept});
}

std::uint32_t CTextEngine::AddFace(const qeldevice::SFileBytes& file)
{
    // FreeType takes the size as a signed FT_Long, which is 32 bits wide on some platforms, hence
    // the upper limit of 0x7FFFFFFF.
    if (!mLibrary || !file.data || file.size == 0 || file.size > 0x7FFFFFFFu) return 0;
    auto f = std::make_unique<SFace>();
    f->owner = file.owner;
    if (FT_New_Memory_Face(static_cast<FT_Library>(mLibrary), file.data, static_cast<FT_Long>(file.size), 0,
                           &f->face) != 0) {
        f->face = nullptr;
        return 0;
    }
    FT_Select_Charmap(f->face, FT_ENCODING_UNICODE);
    // Handles count up from 1, because 0 means both failure here and the default face in Layout.
    std::uint32_t handle = mNextFace++;
    mFaces[handle] = std::move(f);
    return handle;
}

// Gives null for an unknown nonzero handle, which Layout answers by asking again for handle 0. The
// default face is loaded on the first such request and stored under key 0.
CTextEngine::SFace* CTextEngine::FaceOf(std::uint32_t handle)
{
    auto it = mFaces.find(handle);
    if (it != mFaces.end()) return it->second.get();
    if (handle != 0 || mDefaultTried || !mLibrary) return nullptr;
    // Set before the attempt, so a missing default file is read and logged once rather than for
    // every text drawn.
    mDefaultTried = true;
    auto f = std::make_unique<SFace>();
    if (!ReadFile(kDefaultFace, f->bytes) ||
        FT_New_Memory_Face(static_cast<FT_Library>(mLibrary), f->bytes.data(), static_cast<FT_Long>(f->bytes.size()),
                           0, &f->face) != 0) {
        f->face = nullptr;
        QEL_LOG_ERROR(L"Default font face %ls cannot be read: texts without a face of their own are not drawn.",
                      qelcore::Utf8ToWide(kDefaultFace).c_str());
        return nullptr;
    }
    FT_Select_Charmap(f->face, FT_ENCODING_UNICODE);
    SFace* raw = f.get();
    mFaces[0] = std::move(f);
    return raw;
}

CTextEngine::SSize& CTextEngine::SizeOf(SFace& face, std::uint32_t handle, int pixelHeight, bool bold)
{
    auto key = std::make_tuple(handle, pixelHeight, bold);
    auto it = mSizes.find(key);
    if (it != mSizes.end()) return it->second;
    // References into a std::map survive later insertions, so Layout can hold this one while
    // GlyphOf keeps adding glyphs to it.
    SSize& s = mSizes[key];
    if (FT_Set_Pixel_Sizes(face.face, 0, static_cast<FT_UInt>(pixelHeight)) == 0) {
        // FreeType metrics are in 1/64 pixel: an ascender of 1200 is 18.75 pixels and rounds to
        // 19.
        s.ascender = std::round(static_cast<float>(face.face->size->metrics.ascender) / 64.0f);
        s.lineHeight = std::round(static_cast<float>(face.face->size->metrics.height) / 64.0f);
    }
    // Covers a face that refuses the size or reports no usable metrics. At 20 pixels the line
    // height becomes 20 and the ascender 16, so lines still advance.
    if (s.lineHeight <= 0.0f) s.lineHeight = static_cast<float>(pixelHeight);
    if (s.ascender <= 0.0f) s.ascender = s.lineHeight * 0.8f;
    return s;
}

// Fills the last page in rows from left to right, leaving one empty texel around each glyph so
// that filtering does not pick up a neighbour. Starting at (1, 1), a 10 x 12 glyph moves the pen
// to x = 12, and the next row begins at y = 14 if nothing taller joined this one. Earlier pages
// are not searched again.
bool CTextEngine::Place(int w, int h, int& page, int& x, int& y)
{
    // With a border on both sides the largest glyph is 510 texels each way. Anything larger is
    // refused, as it would not fit even on an empty page.
    if (w + 2 > kPageSize || h + 2 > kPageSize) return false;
    if (mPages.empty()) mPages.emplace_back();
    SPage* p = &mPages.back();
    if (p->penX + w + 1 > kPageSize) {
        p->penX = 1;
        p->penY += p->rowHeight + 1;
        p->rowHeight = 0;
    }
    if (p->penY + h + 1 > kPageSize) {
        mPages.emplace_back();
        p = &mPages.back();
    }
    // A page gets its megabyte of texels only when its first glyph arrives. Zero means
    // transparent, which keeps the gaps between glyphs invisible.
    if (p->rgba.empty()) p->rgba.assign(std::size_t(kPageSize) * kPageSize * 4, 0);
    page = static_cast<int>(mPages.size()) - 1;
    x = p->penX;
    y = p->penY;
    p->penX += w + 1;
    if (h > p->rowHeight) p->rowHeight = h;
    return true;
}

CTextEngine::SFace* CTextEngine::FallbackFor(char32_t c)
{
    // The files are read once, at the first letter that a text's own face lacks, and stay in
    // memory afterwards. Text that its own face covers never pays for them.
    if (!mFallbacksTried) {
        mFallbacksTried = true;
        for (const char* path : kFallbackFaces) {
            auto f = std::make_unique<SFace>();
            if (!ReadFile(path, f->bytes) ||
                FT_New_Memory_Face(static_cast<FT_Library>(mLibrary), f->bytes.data(),
                                   static_cast<FT_Long>(f->bytes.size()), 0, &f->face) != 0)
                continue;
            FT_Select_Charmap(f->face, FT_ENCODING_UNICODE);
            mFallbacks.push_back(std::move(f));
        }
    }
    for (const auto& f : mFallbacks)
        if (FT_Get_Char_Index(f->face, static_cast<FT_ULong>(c)) != 0) return f.get();
    return nullptr;
}

const CTextEngine::SGlyph& CTextEngine::GlyphOf(SFace& face, SSize& size, int pixelHeight, bool bold, char32_t c)
{
    auto it = size.glyphs.find(c);
    if (it != size.glyphs.end()) return it->second;
    // The entry is stored before rasterising, so every early return below leaves a cached glyph
    // with page -1. It draws nothing, is not tried again, and keeps whatever advance was set by
    // then.
    SGlyph& g = size.glyphs[c];
    if (c < 32) return g; // control characters take no room
    FT_Face f = face.face;
    if (FT_Get_Char_Index(f, static_cast<FT_ULong>(c)) == 0 && mLibrary) {
        // Not in this face: the letter from the first face that has it, at the
        // same pixel height, on this face's baseline. Without one the face's
        // own "missing" box is drawn.
        if (SFace* other = FallbackFor(c)) f = other->face;
    }
    // One FT_Face serves all pixel heights and holds just one current size, so the size must be
    // set again before each load.
    if (FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelHeight)) != 0) return g;
    if (FT_Load_Char(f, static_cast<FT_ULong>(c), FT_LOAD_DEFAULT) != 0) return g;
    if (bold) FT_GlyphSlot_Embolden(f->glyph);
    // Taken after emboldening, which can widen the advance, and before rendering, so a space,
    // which has no bitmap, still moves the pen.
    g.advance = std::round(static_cast<float>(f->glyph->advance.x) / 64.0f);
    if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& bm = f->glyph->bitmap;
    const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    g.left = f->glyph->bitmap_left;
    g.top = f->glyph->bitmap_top;
    if (w <= 0 || h <= 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) return g;
    int page = -1, x = 0, y = 0;
    if (!Place(w, h, page, x, y)) return g;
    // Looked up only after Place, which may append a page and thereby move the whole vector.
    SPage& p = mPages[static_cast<std::size_t>(page)];
    for (int row = 0; row < h; ++row) {
        // Rows are pitch bytes apart, which can be more than the glyph's width.
        const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
        std::uint8_t* dst = p.rgba.data() + (std::size_t(y + row) * kPageSize + std::size_t(x)) * 4;
        for (int col = 0; col < w; ++col, dst += 4) {
            dst[0] = dst[1] = dst[2] = 255;
            dst[3] = src[col];
        }
    }
    p.dirty = true;
    g.page = page;
    g.x = x;
    g.y = y;
    g.w = w;
    g.h = h;
    return g;
}

void CTextEngine::MarkAllDirty()
{
    for (SPage& p : mPages) p.dirty = true;
}

bool CTextEngine::Layout(const qeldevice::STextDraw& t, SQuads& out)
{
    out.byPage.clear();
    std::uint32_t handle = t.font;
    SFace* face = handle ? FaceOf(handle) : nullptr;
    if (!face) {
        // Resetting the handle as well as the face lets all texts with unknown fonts share the
        // default face's cached sizes.
        handle = 0;
        face = FaceOf(0);
    }
    if (!face || !face->face || !t.text || t.length == 0) return face != nullptr;
    const int px = t.pixelHeight < 1 ? 1 : (t.pixelHeight > 512 ? 512 : t.pixelHeight);
    SSize& size = SizeOf(*face, handle, px, t.bold);
    // Measuring goes through GlyphOf, so it already rasterises the letters. The drawing loop below
    // must treat tabs and carriage returns the same way, or the measured widths would not match
    // what is drawn.
    auto advance = [&](char32_t c) {
        if (c == L'\t') c = L' ';
        return GlyphOf(*face, size, px, t.bold, c).advance + t.extraAdvance;
    };

    // Lines: [begin, end) ranges of the text.
    struct SLine { std::size_t begin, end; float width; };
    std::vector<SLine> lines;
    const float maxWidth = t.rect.right - t.rect.left;
    std::size_t para = 0;
    // The test is <= so that text ending in a newline gets a final empty line: "a\n" gives two
    // lines, and the second counts towards the height.
    while (para <= t.length) {
        std::size_t paraEnd = para;
        while (paraEnd < t.length && t.text[paraEnd] != L'\n') ++paraEnd;
        std::size_t lineBegin = para, lineEnd = para;
        float lineWidth = 0.0f;
        std::size_t i = para;
        while (i < paraEnd) {
            // Spaces, then a word.
            std::size_t spaceBegin = i;
            float spaces = 0.0f;
            while (i < paraEnd && (t.text[i] == L' ' || t.text[i] == L'\t' || t.text[i] == L'\r')) {
                if (t.text[i] != L'\r') spaces += advance(static_cast<char32_t>(t.text[i]));
                ++i;
            }
            float word = 0.0f;
            std::size_t wordBegin = i;
            while (i < paraEnd && t.text[i] != L' ' && t.text[i] != L'\t' && t.text[i] != L'\r') {
                word += advance(static_cast<char32_t>(t.text[i]));
                ++i;
            }
            if (wordBegin == i) break; // trailing spaces are not part of the line
            // With a limit of 100, a line of 60, a space of 5 and a word of 40 make 105, so the
            // word starts a new line and the space is dropped. The first word of a line is never
            // pushed down, even when it is too wide by itself.
            if (t.wordWrap && lineEnd > lineBegin && lineWidth + spaces + word > maxWidth) {
                lines.push_back({lineBegin, lineEnd, lineWidth});
                lineBegin = wordBegin;
                lineWidth = word;
            } else {
                if (lineEnd == lineBegin) lineBegin = spaceBegin; // leading spaces of a paragraph stay
                lineWidth += spaces + word;
            }
            lineEnd = i;
        }
        lines.push_back({lineBegin, lineEnd, lineWidth});
        para = paraEnd + 1;
    }

    // Three lines of height 20 with a gap of 4 are 24 apart but 68 high in total, as no gap
    // follows the last line.
    const float step = size.lineHeight + t.extraLineGap;
    const float total = static_cast<float>(lines.size()) * size.lineHeight +
                        static_cast<float>(lines.size() > 0 ? lines.size() - 1 : 0) * t.extraLineGap;
    const float height = t.rect.bottom - t.rect.top;
    if (t.shrinkToFit && px > 1) {
        // Too wide or too tall: again at the size that would fit (wrapped
        // lines may then break elsewhere, so it is laid out anew, smaller
        // each time, until it fits).
        float widest = 0.0f;
        for (const SLine& line : lines) widest = std::max(widest, line.width);
        float k = 1.0f;
        if (widest > maxWidth && widest > 0.0f) k = std::min(k, std::max(maxWidth, 0.0f) / widest);
        if (total > height && total > 0.0f) k = std::min(k, std::max(height, 0.0f) / total);
        if (k < 1.0f) {
            qeldevice::STextDraw smaller = t;
            // At 32 pixels, a widest line of 400 in a width of 300 gives k = 0.75 and so 24
            // pixels. The cap of px - 1 makes every retry strictly smaller, so the recursion ends
            // at 1 pixel at the latest, whether or not the text fits there.
            smaller.pixelHeight = std::clamp(static_cast<int>(static_cast<float>(px) * k), 1, px - 1);
            // The spacing scales with the face: an extra advance of 2 at 32 pixels becomes 1.5 at
            // 24.
            smaller.extraAdvance = t.extraAdvance * static_cast<float>(smaller.pixelHeight) / static_cast<float>(px);
            smaller.extraLineGap = t.extraLineGap * static_cast<float>(smaller.pixelHeight) / static_cast<float>(px);
            return Layout(smaller, out);
        }
    }
    float y0 = t.rect.top;
    if (t.vAlign == qeldevice::STextDraw::VCenter) y0 = t.rect.top + (height - total) * 0.5f;
    else if (t.vAlign == qeldevice::STextDraw::Bottom) y0 = t.rect.bottom - total;
    // Whole pixels when the text is not turned or scaled: crisp and repeatable.
    const bool snap = IsTranslationOnly(t.transform);
    const float inv = 1.0f / static_cast<float>(kPageSize);

    for (std::size_t li = 0; li < lines.size(); ++li) {
        const SLine& line = lines[li];
        float x = t.rect.left;
        if (t.hAlign == qeldevice::STextDraw::HCenter) x = t.rect.left + (maxWidth - line.width) * 0.5f;
        else if (t.hAlign == qeldevice::STextDraw::Right) x = t.rect.right - line.width;
        float baseline = y0 + static_cast<float>(li) * step + size.ascender;
        if (snap) {
            x = std::round(x);
            baseline = std::round(baseline);
        }
        for (std::size_t i = line.begin; i < line.end; ++i) {
            char32_t c = static_cast<char32_t>(t.text[i]);
            if (c == L'\r') continue;
            if (c == L'\t') c = L' ';
            const SGlyph& g = GlyphOf(*face, size, px, t.bold, c);
            if (g.page >= 0) {
                // The glyph's top is measured upwards from the baseline while y grows downwards,
                // hence the subtraction: a baseline of 20 and a top of 14 put the upper edge at 6.
                const float gx0 = x + static_cast<float>(g.left), gy0 = baseline - static_cast<float>(g.top);
                const float gx1 = gx0 + static_cast<float>(g.w), gy1 = gy0 + static_cast<float>(g.h);
                const float u0 = static_cast<float>(g.x) * inv, v0 = static_cast<float>(g.y) * inv;
                const float u1 = static_cast<float>(g.x + g.w) * inv, v1 = static_cast<float>(g.y + g.h) * inv;
                auto corner = [&](float px2, float py2, float u, float v) {
                    qelmath::Vec3<float> p = t.transform.TransformPoint({px2, py2, 0.0f});
                    return qeldevice::SDeviceVertex{p.x, p.y, 0.0f, t.argb, u, v};
                };
                const qeldevice::SDeviceVertex a = corner(gx0, gy0, u0, v0), b = corner(gx1, gy0, u1, v0),
                                               cc = corner(gx0, gy1, u0, v1), d = corner(gx1, gy1, u1, v1);
                auto& v = out.byPage[g.page];
                // Two triangles share the diagonal from top right to bottom left. The list needs
                // no indices, so quads on the same page can simply be appended.
                v.insert(v.end(), {a, b, cc, cc, b, d});
            }
            x += g.advance + t.extraAdvance;
        }
    }
    return true;
}

} // namespace sdldevice
