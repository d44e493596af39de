#pragma once
// The render device over OpenGL 3.3 core (through libepoxy), drawing on the
// context of the SDL window device. The frame is drawn into a frame buffer
// object of the window's size and copied to the window at Present, so the
// last frame can still be read back for screenshots. Without a context (no
// display and no software OpenGL) it keeps texture handles only, like the
// null device, and says so once in the log.
//
// Draws are kept until the frame is presented, and only the parts of the
// frame where something changed are drawn again: a frame that starts with a
// clear is compared with the frame before it, draw by draw (its vertices,
// state and texture contents), and the rectangles that the changed, new,
// gone or reordered draws cover are cleared and drawn again from every draw
// that reaches into them. The rest of the frame buffer still holds the same
// pixels. On a software renderer the pixels are most of a frame's cost, and
// most of the game's screens change only here and there from one frame to
// the next.
#include "TextEngine.h"
#include "device/Devices.h"

#include <epoxy/gl.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace sdldevice {

class CSdlWindow;

class CGlRender final : public qeldevice::IRenderDevice {
public:
    CGlRender() = default;
    ~CGlRender() override;
    CGlRender(const CGlRender&) = delete;
    CGlRender& operator=(const CGlRender&) = delete;

    bool Init(qeldevice::IWindowDevice* window, int width, int height) override;
    void Shutdown() override;
    void SetViewProjection(const qelmath::Mat4<float>& view, const qelmath::Mat4<float>& projection) override;
    void Clear(std::uint32_t argb) override;
    void Present() override;
    std::uint32_t CreateTexture(int width, int height, const std::uint32_t* argb) override;
    void UpdateTexture(std::uint32_t handle, int width, int height, const std::uint32_t* argb) override;
    void DeleteTexture(std::uint32_t handle) override;
    void Draw(const qeldevice::SDrawBatch& batch) override;
    void SetViewports(const qelmath::Rect2<float>& field, const qelmath::Rect2<float>& interface2D) override;
    std::uint32_t LoadFont(const qeldevice::SFileBytes& file) override;
    void DrawText(const qeldevice::STextDraw& text) override;
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;

    // A rectangle of target pixels, OpenGL's way up: x0, y0 in, x1, y1 out.
    struct SBox {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool Empty() const { return x1 <= x0 || y1 <= y0; }
    };

    // Off: every frame is drawn whole (to compare pictures with).
    void SetPartialRedraw(bool on);
    // The share of the target the last presented frame drew again (1: whole).
    double LastRedrawShare() const { return mLastRedrawShare; }

    // True while frames really reach OpenGL.
    bool HasGL() const { return mProgram != 0; }
    // What draws: the OpenGL renderer and driver, or why nothing does.
    const std::string& Describe() const { return mDescription; }

private:
    struct STexture {
        GLuint name = 0;
        int width = 0, height = 0;
        std::uint64_t content = 0; // a new number with every upload
    };
    // One draw kept for the frame's end.
    struct SCommand {
        std::size_t firstVertex = 0, vertexCount = 0;
        std::size_t firstIndex = 0, indexCount = 0;
        bool indexed = false;
        qelmath::Mat4<float> mvp;
        qelmath::Mat4<float> texMatrix;
        bool useTexMatrix = false;
        GLuint texture = 0;
        float alpha = 1.0f, alphaRef = 0.0f;
        qeldevice::EBlend blend = qeldevice::EBlend::Alpha;
        bool depthTest = false, depthWrite = false;
        // Each pixel centre falls on a texel centre: sampled nearest, the
        // same colours as filtered, for less work.
        bool nearest = false;
        SBox viewport;
        bool clipped = false;
        SBox clip;
        SBox box; // every pixel the draw can touch
        // The same more closely: its triangles' rectangles, neighbours
        // joined (mParts from firstPart on).
        std::size_t firstPart = 0, partCount = 0;
        std::uint64_t key = 0;
    };
    struct SKey {
        std::uint64_t key;
        std::size_t firstPart, partCount; // in mPrevParts
    };
    void Record(const qeldevice::SDeviceVertex* vertices, std::size_t count, const std::uint16_t* indices,
                std::size_t indexCount, const qelmath::Mat4<float>& mvp, const STexture* texture, float alpha, qeldevice::EBlend blend, float alphaRef, bool depthTest, bool depthWrite,
                const qelmath::Mat4<float>* textureMatrix, const SBox& viewport);
    // Draws what was kept since the last flush into the frame buffer.
    void Flush();
    void Replay(const SCommand& c, const SBox& area);
    void Replay(const SCommand& c, const SBox* areas, std::size_t areaCount);
    // What Replay last set, so that it sets only what changes.
    struct SState {
        GLuint program = 0, texture = 0, sampler = 0;
        int blend = -1, depthTest = -1, depthWrite = -1;
        SBox viewport{-1, -1, -1, -1}, scissor{-1, -1, -1, -1};
    } mState;
    void DirtyBoxes(std::vector<SBox>& out);
    bool Live();
    void Forget();
    void NoGL(const std::string& why);
    bool BuildPipeline();
    bool EnsureTarget();
    // The field's rectangle as a scissor box; false when drawing is not held to it.
    bool FieldClip(SBox& out) const;
    // Either R, G, B, A bytes (the text pages) or 0xAARRGGBB words (the
    // render system's textures).
    GLuint Upload(STexture& t, int width, int height, const void* pixels, bool argbWords);

    CSdlWindow* mWindow = nullptr;
    unsigned mGeneration = 0;
    std::string mDescription = "not started";

    GLuint mProgram = 0, mVao = 0, mVbo = 0, mEbo = 0, mWhite = 0, mNearest = 0;
    STexture mWhiteTexture;
    GLint mUMvp = -1, mUTexMatrix = -1, mUUseTexMatrix = -1, mUAlpha = -1, mUAlphaRef = -1, mUAlphaTest = -1,
          mUTexture = -1;
    // The program of the draws without an alpha test.
    struct SPlainProgram {
        GLuint program = 0;
        GLint mvp = -1, texMatrix = -1, useTexMatrix = -1, alpha = -1, texture = -1;
    } mPlain;
    GLuint mFbo = 0, mColor = 0, mDepth = 0;
    int mTargetW = 0, mTargetH = 0;

    qelmath::Mat4<float> mViewProj = qelmath::Mat4<float>::Identity();
    qelmath::Rect2<float> mField, mInterface;
    bool mHaveViewports = false;

    std::map<std::uint32_t, STexture> mTextures;
    std::uint32_t mNextTexture = 0;
    std::uint64_t mNextContent = 0;

    CTextEngine mText;
    std::map<int, STexture> mPageTextures;

    // The frame being kept: its draws and their vertices and indices.
    std::vector<SCommand> mCommands;
    std::vector<qeldevice::SDeviceVertex> mVertices;
    std::vector<std::uint16_t> mIndices;
    bool mCleared = false; // the kept draws start from a cleared frame
    std::uint32_t mClearColor = 0;
    // Textures let go while draws that use them were kept.
    std::vector<GLuint> mDeleteAfterFlush;
    // The frame buffer's last whole frame, draw by draw; mPrevValid is false
    // when the frame buffer holds anything else.
    std::vector<SBox> mParts;
    std::vector<SKey> mPrev;
    std::vector<SBox> mPrevParts;
    std::uint32_t mPrevClear = 0;
    bool mPrevValid = false;
    bool mPartial = true;
    double mLastRedrawShare = 1.0;
    // Scratch of the comparison, kept to spare allocations.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> mPrevSorted;
    std::vector<std::uint8_t> mPrevUsed;
    std::vector<std::uint8_t> mTiles, mCoarse;
    std::vector<SBox> mDirty, mAreas;
};

} // namespace sdldevice
