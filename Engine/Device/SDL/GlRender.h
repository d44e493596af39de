#pragma once
// The render device over OpenGL 3.3 core (through libepoxy), drawing on the
// context of the SDL window device. The frame is drawn into a frame buffer
// object of the window's size and copied to the window at Present, so the
// last frame can still be read back for screenshots. Without a context (no
// display and no software OpenGL) it keeps texture handles only, like the
// null device, and says so once in the log.
#include "TextEngine.h"
#include "device/Devices.h"

#include <epoxy/gl.h>

#include <map>
#include <string>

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

    // True while frames really reach OpenGL.
    bool HasGL() const { return mProgram != 0; }
    // What draws: the OpenGL renderer and driver, or why nothing does.
    const std::string& Describe() const { return mDescription; }

private:
    struct STexture {
        GLuint name = 0;
        int width = 0, height = 0;
    };
    bool Live();
    void Forget();
    void NoGL(const std::string& why);
    bool BuildPipeline();
    bool EnsureTarget();
    void Submit(const qeldevice::SDeviceVertex* vertices, std::size_t count, const std::uint16_t* indices,
                std::size_t indexCount, const qelmath::Mat4<float>& mvp, GLuint texture, float alpha,
                qeldevice::EBlend blend, float alphaRef, bool depthTest, bool depthWrite,
                const qelmath::Mat4<float>* textureMatrix);
    void UseFieldClip();
    // Either R, G, B, A bytes (the text pages) or 0xAARRGGBB words (the
    // render system's textures).
    GLuint Upload(STexture& t, int width, int height, const void* pixels, bool argbWords);

    CSdlWindow* mWindow = nullptr;
    unsigned mGeneration = 0;
    std::string mDescription = "not started";

    GLuint mProgram = 0, mVao = 0, mVbo = 0, mEbo = 0, mWhite = 0;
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

    CTextEngine mText;
    std::map<int, GLuint> mPageTextures;
};

} // namespace sdldevice
