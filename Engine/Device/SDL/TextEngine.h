#pragma once
// Text with FreeType: faces from font file bytes, glyphs rasterised once per
// face, size and weight into atlas pages (white texels whose alpha is the
// glyph's coverage), and the layout of a text in its rectangle as textured
// quads in window pixels. Pure CPU work: the render device uploads the pages.
#include "device/Devices.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace sdldevice {

class CTextEngine {
public:
    static constexpr int kPageSize = 512;

    struct SPage {
        std::vector<std::uint8_t> rgba; // kPageSize x kPageSize, top row first
        bool dirty = true;              // changed since the device last uploaded it
        int penX = 1, penY = 1, rowHeight = 0;
    };
    // The quads of one text: six vertices per glyph, grouped by atlas page.
    struct SQuads {
        std::map<int, std::vector<qeldevice::SDeviceVertex>> byPage;
    };

    CTextEngine();
    ~CTextEngine();
    CTextEngine(const CTextEngine&) = delete;
    CTextEngine& operator=(const CTextEngine&) = delete;

    // A face from a font file's bytes: a handle, 0 when FreeType cannot read
    // it. The face reads the bytes for its whole life (it keeps their owner).
    std::uint32_t AddFace(const qeldevice::SFileBytes& file);
    std::uint32_t AddFace(std::vector<std::uint8_t> bytes);
    // Lays out the text (an unknown handle uses the default face); false when
    // there is no face at all.
    bool Layout(const qeldevice::STextDraw& text, SQuads& out);
    std::vector<SPage>& Pages() { return mPages; }
    // Every page must be sent to the device again (its textures were lost).
    void MarkAllDirty();

private:
    struct SFace;
    struct SGlyph {
        int page = -1;
        int x = 0, y = 0, w = 0, h = 0; // texels in the page
        int left = 0, top = 0;          // bitmap offset from the pen, y up
        float advance = 0.0f;
    };
    struct SSize {
        float ascender = 0.0f, lineHeight = 0.0f;
        std::map<char32_t, SGlyph> glyphs;
    };
    SFace* FaceOf(std::uint32_t handle);
    // The first fallback face that has the letter, or null.
    SFace* FallbackFor(char32_t c);
    SSize& SizeOf(SFace& face, std::uint32_t handle, int pixelHeight, bool bold);
    const SGlyph& GlyphOf(SFace& face, SSize& size, int pixelHeight, bool bold, char32_t c);
    bool Place(int w, int h, int& page, int& x, int& y);

    void* mLibrary = nullptr; // FT_Library
    std::map<std::uint32_t, std::unique_ptr<SFace>> mFaces;
    std::uint32_t mNextFace = 1;
    bool mDefaultTried = false;
    bool mFallbacksTried = false;
    std::vector<std::unique_ptr<SFace>> mFallbacks;
    std::map<std::tuple<std::uint32_t, int, bool>, SSize> mSizes;
    std::vector<SPage> mPages;
};

} // namespace sdldevice
