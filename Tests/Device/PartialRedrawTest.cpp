// The OpenGL device draws again only the parts of a frame that changed since
// the frame before. Two devices draw the same frames, one that way and one
// whole each time; every frame must come out the same to the byte, whatever
// moved, went, came, changed places or changed texture between frames.
#include "device/Devices.h"
#include "sdldevice/SdlDevices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

constexpr int kW = 160, kH = 120;

// A quad in clip space (the view and projection stay the identity), in
// pixels of the target, y down; the texture's four corners on it.
std::vector<qeldevice::SDeviceVertex> Quad(float x, float y, float w, float h, std::uint32_t argb = 0xFFFFFFFFu,
                                           float z = 0.0f)
{
    const float l = x / kW * 2.0f - 1.0f, r = (x + w) / kW * 2.0f - 1.0f;
    const float t = 1.0f - y / kH * 2.0f, b = 1.0f - (y + h) / kH * 2.0f;
    return {{l, t, z, argb, 0, 0}, {r, t, z, argb, 1, 0}, {r, b, z, argb, 1, 1},
            {l, t, z, argb, 0, 0}, {r, b, z, argb, 1, 1}, {l, b, z, argb, 0, 1}};
}

struct SDevice {
    qeldevice::SDevices d = sdldevice::CreateSdlDevices();
    bool Start(bool partial)
    {
        if (!d.window->Create(L"Redraw", kW, kH, false) || !d.render->Init(d.window.get(), kW, kH)) return false;
        sdldevice::SetRenderPartialRedraw(d.render.get(), partial);
        return sdldevice::RenderHasGL(d.render.get());
    }
    ~SDevice()
    {
        d.render->Shutdown();
        d.window->Destroy();
    }
};

// Texels of a w x h texture, each a colour of its own.
std::vector<std::uint32_t> Texels(int w, int h, std::uint32_t seed)
{
    std::vector<std::uint32_t> t(std::size_t(w) * std::size_t(h));
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = 0xFF000000u | ((static_cast<std::uint32_t>(i) + 1u) * seed);
    return t;
}

// One frame's draws, the same for both devices.
struct SFrame {
    std::uint32_t clear = 0xFF102030u;
    struct SQuad {
        std::vector<qeldevice::SDeviceVertex> v;
        int texture = 0; // index into the test's textures, -1: none
        qeldevice::EBlend blend = qeldevice::EBlend::Alpha;
        float alpha = 1.0f;
        bool depth = false;
    };
    std::vector<SQuad> quads;
    std::function<void(qeldevice::IRenderDevice&, const std::vector<std::uint32_t>&)> before; // texture changes
};

void DrawFrame(qeldevice::IRenderDevice& r, const std::vector<std::uint32_t>& textures, const SFrame& f)
{
    if (f.before) f.before(r, textures);
    r.SetViewProjection(qelmath::Mat4<float>::Identity(), qelmath::Mat4<float>::Identity());
    r.Clear(f.clear);
    for (const SFrame::SQuad& q : f.quads) {
        qeldevice::SDrawBatch b;
        b.vertices = q.v.data();
        b.vertexCount = q.v.size();
        b.texture = q.texture >= 0 ? textures[std::size_t(q.texture)] : 0;
        b.blend = q.blend;
        b.alpha = q.alpha;
        b.depthTest = b.depthWrite = q.depth;
        r.Draw(b);
    }
    r.Present();
}

TEST(PartialRedraw, EveryFrameMatchesTheWholeDrawnFrame)
{
    SDevice partial, whole;
    if (!partial.Start(true) || !whole.Start(false))
        GTEST_SKIP() << "no OpenGL context can be made here: " << sdldevice::DescribeRender(partial.d.render.get());

    // The same textures on both devices: a background, two sprites, and one
    // whose texels change between frames (as the fire's do).
    std::vector<std::uint32_t> tp, tw;
    const int sizes[4][2] = {{kW, kH}, {16, 16}, {8, 12}, {16, 16}};
    for (int i = 0; i < 4; ++i) {
        const auto texels = Texels(sizes[i][0], sizes[i][1], 2654435761u * std::uint32_t(i + 1));
        tp.push_back(partial.d.render->CreateTexture(sizes[i][0], sizes[i][1], texels.data()));
        tw.push_back(whole.d.render->CreateTexture(sizes[i][0], sizes[i][1], texels.data()));
    }
    auto background = [] { return SFrame::SQuad{Quad(0, 0, kW, kH), 0, qeldevice::EBlend::Opaque}; };
    auto sprite = [](float x, float y, int texture, float alpha = 0.8f) {
        return SFrame::SQuad{Quad(x, y, 16, 16), texture, qeldevice::EBlend::Alpha, alpha};
    };
    std::vector<SFrame> frames(9);
    for (SFrame& f : frames) f.quads.push_back(background());
    // 0: a first frame; 1: the same again (nothing to draw);
    for (int i = 0; i < 2; ++i) {
        frames[i].quads.push_back(sprite(10, 10, 1));
        frames[i].quads.push_back(sprite(60, 40, 2));
        frames[i].quads.push_back(sprite(66, 46, 3));
    }
    // 2: a sprite moves by a part of a pixel, one goes; 3: it comes back,
    // with its neighbour's alpha changed;
    frames[2].quads.push_back(sprite(10.5f, 11.25f, 1));
    frames[2].quads.push_back(sprite(66, 46, 3));
    frames[3].quads.push_back(sprite(10.5f, 11.25f, 1));
    frames[3].quads.push_back(sprite(60, 40, 2));
    frames[3].quads.push_back(sprite(66, 46, 3, 0.5f));
    // 4: those two overlapping sprites change places in the order, unchanged
    // themselves; 5: the texture of one changes its texels;
    frames[4].quads.push_back(sprite(10.5f, 11.25f, 1));
    frames[4].quads.push_back(sprite(66, 46, 3, 0.5f));
    frames[4].quads.push_back(sprite(60, 40, 2));
    frames[5].quads = frames[4].quads;
    frames[5].before = [](qeldevice::IRenderDevice& r, const std::vector<std::uint32_t>& t) {
        const auto texels = Texels(16, 16, 40503u);
        r.UpdateTexture(t[3], 16, 16, texels.data());
    };
    // 6: depth-tested quads, the nearer drawn first; a flat colour;
    frames[6].quads.push_back(SFrame::SQuad{Quad(30, 30, 40, 40, 0xFF20C040u, 0.25f), -1, qeldevice::EBlend::Opaque,
                                            1.0f, true});
    frames[6].quads.push_back(SFrame::SQuad{Quad(50, 50, 40, 40, 0xFFC04020u, 0.75f), -1, qeldevice::EBlend::Opaque,
                                            1.0f, true});
    // 7: the nearer one moves; 8: another clear colour, and the background gone.
    frames[7].quads.push_back(SFrame::SQuad{Quad(34, 30, 40, 40, 0xFF20C040u, 0.25f), -1, qeldevice::EBlend::Opaque,
                                            1.0f, true});
    frames[7].quads.push_back(frames[6].quads[2]);
    frames[8].clear = 0xFF405060u;
    frames[8].quads.assign(1, sprite(70, 50, 1));

    std::vector<std::uint8_t> got, want, last;
    int w = 0, h = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        DrawFrame(*partial.d.render, tp, frames[i]);
        DrawFrame(*whole.d.render, tw, frames[i]);
        ASSERT_TRUE(partial.d.render->ReadPixels(got, w, h));
        ASSERT_TRUE(whole.d.render->ReadPixels(want, w, h));
        ASSERT_EQ(got.size(), want.size());
        EXPECT_TRUE(got == want) << "frame " << i << " differs from the same frame drawn whole";
        const double share = sdldevice::RenderRedrawShare(partial.d.render.get());
        if (i == 1) {
            EXPECT_EQ(share, 0.0) << "an unchanged frame draws nothing again";
        } else if (i > 0) {
            EXPECT_FALSE(got == last) << "frame " << i << " should differ from the one before";
        }
        if (i == 2 || i == 3 || i == 5) {
            EXPECT_LT(share, 0.5) << "frame " << i << " drew more than what changed";
        }
        last = got;
    }
}

} // namespace

namespace {

// A texture drawn texel on pixel shows its texels as they are; half a pixel
// off the grid it is filtered between them.
TEST(PartialRedraw, TexelsOnPixelsAsTheyAreAndFilteredOffTheGrid)
{
    SDevice device;
    if (!device.Start(true))
        GTEST_SKIP() << "no OpenGL context can be made here: " << sdldevice::DescribeRender(device.d.render.get());
    qeldevice::IRenderDevice& r = *device.d.render;
    const std::uint32_t texels[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    const std::uint32_t texture = r.CreateTexture(4, 1, texels);
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    auto draw = [&](float x) {
        const auto v = Quad(x, 20, 4, 1);
        qeldevice::SDrawBatch b;
        b.vertices = v.data();
        b.vertexCount = v.size();
        b.texture = texture;
        b.blend = qeldevice::EBlend::Opaque;
        r.SetViewProjection(qelmath::Mat4<float>::Identity(), qelmath::Mat4<float>::Identity());
        r.Clear(0xFF000000u);
        r.Draw(b);
        r.Present();
        ASSERT_TRUE(r.ReadPixels(rgba, w, h));
    };
    auto at = [&](int x, int c) { return int(rgba[(std::size_t(20) * std::size_t(w) + std::size_t(x)) * 4 + std::size_t(c)]); };
    draw(10.0f);
    const int want[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(at(10 + i, c), want[i][c]) << "pixel " << i << " channel " << c;
    draw(10.5f);
    // Pixel 11's centre lies halfway between the red and the green texels' centres.
    EXPECT_GT(at(11, 0), 40);
    EXPECT_GT(at(11, 1), 40);
}

} // namespace
