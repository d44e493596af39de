#include "GlRender.h"

#include "SdlWindow.h"

#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace sdldevice {

namespace {

using M4 = qelmath::Mat4<float>;
using R2 = qelmath::Rect2<float>;

// Matrices are uploaded as they are stored: row-major for row vectors
// (p' = p * M) is exactly column-major for column vectors (p' = M^T p), which
// is what GLSL's "uMvp * p" computes. The depth the projection gives is
// 0..1 (near..far); OpenGL wants -1..1, hence the remap.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;
uniform mat4 uMvp;
uniform mat4 uTexMatrix;
uniform bool uUseTexMatrix;
out vec4 vColor;
out vec2 vUV;
void main()
{
    vec4 p = uMvp * vec4(aPos, 1.0);
    p.z = p.z * 2.0 - p.w;
    gl_Position = p;
    // The colour is an ARGB word: in memory its bytes are B, G, R, A.
    vColor = aColor.bgra;
    vUV = uUseTexMatrix ? (uTexMatrix * vec4(aUV, 1.0, 0.0)).xy : aUV;
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec4 vColor;
in vec2 vUV;
uniform sampler2D uTexture;
uniform float uAlpha;
uniform float uAlphaRef;
uniform bool uAlphaTest;
out vec4 oColor;
void main()
{
    vec4 c = vColor * texture(uTexture, vUV);
    c.a *= uAlpha;
    if (uAlphaTest && c.a < uAlphaRef) discard;
    oColor = c;
}
)";

// Draws without an alpha test (most of them): no discard, so the software
// renderer shades them on its plain path.
const char* kFragmentShaderPlain = R"(#version 330 core
in vec4 vColor;
in vec2 vUV;
uniform sampler2D uTexture;
uniform float uAlpha;
out vec4 oColor;
void main()
{
    vec4 c = vColor * texture(uTexture, vUV);
    c.a *= uAlpha;
    oColor = c;
}
)";

bool g_NoGLLogged = false;

// A program of the vertex shader and a fragment shader; 0 with the log on failure.
GLuint Link(const char* fragment, std::string& log);

// Interface space (x -512..512 right, z -384..384 up, y height) to clip
// space, for an interface area `vp` in pixels of a w x h target. Height goes
// to depth: higher is nearer, as under the game's camera.
M4 InterfaceToClip(const R2& vp, float w, float h)
{
    const float k = vp.width / 1024.0f;
    const float px = vp.left + 512.0f * k, py = vp.top + 384.0f * k;
    return M4(2.0f * k / w, 0, 0, 0,
              0, 0, -1.0f / 2000.0f, 0,
              0, 2.0f * k / h, 0, 0,
              2.0f * px / w - 1.0f, 1.0f - 2.0f * py / h, 0.5f, 1);
}

// Window pixels (y down) to clip space; sx, sy: target pixels per window pixel.
M4 PixelToClip(float w, float h, float sx, float sy)
{
    return M4(2.0f * sx / w, 0, 0, 0,
              0, -2.0f * sy / h, 0, 0,
              0, 0, 1, 0,
              -1, 1, 0.5f, 1);
}

GLuint Compile(GLenum kind, const char* source, std::string& log)
{
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = GL_FALSE;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[1024] = {};
        glGetShaderInfoLog(s, sizeof(text) - 1, nullptr, text);
        log = text;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* fragment, std::string& log)
{
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, log);
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment, log) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        log = "shader: " + log;
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[1024] = {};
        glGetProgramInfoLog(program, sizeof(text) - 1, nullptr, text);
        glDeleteProgram(program);
        log = std::string("shader link: ") + text;
        return 0;
    }
    return program;
}

} // namespace

CGlRender::~CGlRender() { Shutdown(); }

void CGlRender::NoGL(const std::string& why)
{
    mDescription = "no OpenGL: " + why;
    if (!g_NoGLLogged) {
        g_NoGLLogged = true;
        QEL_LOG_WARNING(L"Render device without OpenGL (%ls): nothing is drawn.",
                        qelcore::Utf8ToWide(why).c_str());
    }
}

bool CGlRender::Live()
{
    if (!mProgram || !mWindow) return false;
    if (!mWindow->Context() || mWindow->ContextGeneration() != mGeneration) {
        Forget(); // the context went, and every object with it
        return false;
    }
    if (SDL_GL_GetCurrentContext() != mWindow->Context()) SDL_GL_MakeCurrent(mWindow->Window(), mWindow->Context());
    return true;
}

void CGlRender::Forget()
{
    mProgram = mVao = mVbo = mEbo = mWhite = 0;
    mPlain = SPlainProgram{};
    mFbo = mColor = mDepth = 0;
    mTargetW = mTargetH = 0;
    for (auto& [handle, t] : mTextures) t = STexture{};
    mPageTextures.clear();
    mText.MarkAllDirty();
}

bool CGlRender::Init(qeldevice::IWindowDevice* window, int, int)
{
    mWindow = dynamic_cast<CSdlWindow*>(window);
    if (mProgram && mWindow && mWindow->Context() && mWindow->ContextGeneration() == mGeneration) return true;
    Forget();
    if (!mWindow) {
        NoGL("the window is not an SDL window");
        return true;
    }
    if (!mWindow->Context()) {
        NoGL(mWindow->Problem().empty() ? std::string("the window has no OpenGL context") : mWindow->Problem());
        return true;
    }
    SDL_GL_MakeCurrent(mWindow->Window(), mWindow->Context());
    mGeneration = mWindow->ContextGeneration();
    if (epoxy_gl_version() < 33) {
        NoGL("OpenGL 3.3 is needed");
        return true;
    }
    if (!BuildPipeline()) return true;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* driver = SDL_GetCurrentVideoDriver();
    mDescription = std::string("OpenGL ") + (version ? version : "?") + " on " + (renderer ? renderer : "?") +
                   " (video driver " + (driver ? driver : "?") + ")";
    QEL_LOG_INFO(L"Render device: %ls", qelcore::Utf8ToWide(mDescription).c_str());
    return true;
}

bool CGlRender::BuildPipeline()
{
    std::string log;
    GLuint program = Link(kFragmentShader, log);
    GLuint plain = program ? Link(kFragmentShaderPlain, log) : 0;
    if (!program || !plain) {
        if (program) glDeleteProgram(program);
        NoGL(log);
        return false;
    }
    mProgram = program;
    mUMvp = glGetUniformLocation(program, "uMvp");
    mUTexMatrix = glGetUniformLocation(program, "uTexMatrix");
    mUUseTexMatrix = glGetUniformLocation(program, "uUseTexMatrix");
    mUAlpha = glGetUniformLocation(program, "uAlpha");
    mUAlphaRef = glGetUniformLocation(program, "uAlphaRef");
    mUAlphaTest = glGetUniformLocation(program, "uAlphaTest");
    mUTexture = glGetUniformLocation(program, "uTexture");
    mPlain.program = plain;
    mPlain.mvp = glGetUniformLocation(plain, "uMvp");
    mPlain.texMatrix = glGetUniformLocation(plain, "uTexMatrix");
    mPlain.useTexMatrix = glGetUniformLocation(plain, "uUseTexMatrix");
    mPlain.alpha = glGetUniformLocation(plain, "uAlpha");
    mPlain.texture = glGetUniformLocation(plain, "uTexture");

    glGenVertexArrays(1, &mVao);
    glBindVertexArray(mVao);
    glGenBuffers(1, &mVbo);
    glGenBuffers(1, &mEbo);
    glBindBuffer(GL_ARRAY_BUFFER, mVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mEbo);
    const GLsizei stride = sizeof(qeldevice::SDeviceVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(qeldevice::SDeviceVertex, diffuse)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(qeldevice::SDeviceVertex, u)));

    const std::uint8_t white[4] = {255, 255, 255, 255};
    STexture t;
    mWhite = Upload(t, 1, 1, white, false);
    glDisable(GL_CULL_FACE); // the game's models come in either winding
    glDepthFunc(GL_LEQUAL);
    return true;
}

bool CGlRender::EnsureTarget()
{
    int w = 0, h = 0;
    mWindow->DrawableSize(w, h);
    if (w <= 0 || h <= 0) return false;
    if (mFbo && w == mTargetW && h == mTargetH) return true;
    if (mFbo) {
        glDeleteFramebuffers(1, &mFbo);
        glDeleteRenderbuffers(1, &mColor);
        glDeleteRenderbuffers(1, &mDepth);
        mFbo = mColor = mDepth = 0;
    }
    glGenRenderbuffers(1, &mColor);
    glBindRenderbuffer(GL_RENDERBUFFER, mColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glGenRenderbuffers(1, &mDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, mDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &mFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, mDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        QEL_LOG_ERROR(L"Frame buffer of %i x %i cannot be made.", w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    mTargetW = w;
    mTargetH = h;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

void CGlRender::Shutdown()
{
    if (Live()) {
        for (auto& [handle, t] : mTextures)
            if (t.name) glDeleteTextures(1, &t.name);
        for (auto& [page, name] : mPageTextures) glDeleteTextures(1, &name);
        if (mWhite) glDeleteTextures(1, &mWhite);
        if (mFbo) glDeleteFramebuffers(1, &mFbo);
        if (mColor) glDeleteRenderbuffers(1, &mColor);
        if (mDepth) glDeleteRenderbuffers(1, &mDepth);
        glDeleteBuffers(1, &mVbo);
        glDeleteBuffers(1, &mEbo);
        glDeleteVertexArrays(1, &mVao);
        glDeleteProgram(mProgram);
        glDeleteProgram(mPlain.program);
    }
    Forget();
    mTextures.clear();
}

void CGlRender::SetViewProjection(const M4& view, const M4& projection) { mViewProj = view * projection; }

void CGlRender::SetViewports(const R2& field, const R2& interface2D)
{
    mField = field;
    mInterface = interface2D;
    mHaveViewports = field.width > 0.0f && field.height > 0.0f && interface2D.width > 0.0f;
}

void CGlRender::Clear(std::uint32_t argb)
{
    if (!Live() || !EnsureTarget()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, mTargetW, mTargetH);
    glClearColor(static_cast<float>((argb >> 16) & 0xFFu) / 255.0f, static_cast<float>((argb >> 8) & 0xFFu) / 255.0f,
                 static_cast<float>(argb & 0xFFu) / 255.0f, 1.0f);
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void CGlRender::Present()
{
    if (!Live() || !mFbo) return;
    int w = 0, h = 0;
    mWindow->DrawableSize(w, h);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, mTargetW, mTargetH, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    SDL_GL_SwapWindow(mWindow->Window());
    glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
}

GLuint CGlRender::Upload(STexture& t, int width, int height, const void* pixels, bool argbWords)
{
    if (!t.name) glGenTextures(1, &t.name);
    glBindTexture(GL_TEXTURE_2D, t.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, argbWords ? 4 : 1);
    // A packed 0xAARRGGBB word reads as B, G, R, A from its lowest bits up,
    // whatever the byte order of the machine.
    const GLenum format = argbWords ? GL_BGRA : GL_RGBA;
    const GLenum type = argbWords ? GL_UNSIGNED_INT_8_8_8_8_REV : GL_UNSIGNED_BYTE;
    if (t.width == width && t.height == height) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, type, pixels);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, format, type, pixels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        t.width = width;
        t.height = height;
    }
    return t.name;
}

std::uint32_t CGlRender::CreateTexture(int width, int height, const std::uint32_t* argb)
{
    if (width <= 0 || height <= 0) return 0;
    STexture t;
    if (Live() && argb) Upload(t, width, height, argb, true);
    mTextures[++mNextTexture] = t;
    return mNextTexture;
}

void CGlRender::UpdateTexture(std::uint32_t handle, int width, int height, const std::uint32_t* argb)
{
    auto it = mTextures.find(handle);
    if (it == mTextures.end() || width <= 0 || height <= 0 || !argb || !Live()) return;
    Upload(it->second, width, height, argb, true);
}

void CGlRender::DeleteTexture(std::uint32_t handle)
{
    auto it = mTextures.find(handle);
    if (it == mTextures.end()) return;
    if (it->second.name && Live()) glDeleteTextures(1, &it->second.name);
    mTextures.erase(it);
}

void CGlRender::UseFieldClip()
{
    if (!mHaveViewports) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const float sx = static_cast<float>(mTargetW) / static_cast<float>(std::max(1, mWindow->Width()));
    const float sy = static_cast<float>(mTargetH) / static_cast<float>(std::max(1, mWindow->Height()));
    const int x = static_cast<int>(std::lround(mField.left * sx));
    const int w = static_cast<int>(std::lround(mField.right * sx)) - x;
    const int top = static_cast<int>(std::lround(mField.top * sy));
    const int h = static_cast<int>(std::lround(mField.bottom * sy)) - top;
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, mTargetH - (top + h), std::max(0, w), std::max(0, h));
}

void CGlRender::Submit(const qeldevice::SDeviceVertex* vertices, std::size_t count, const std::uint16_t* indices,
                       std::size_t indexCount, const M4& mvp, GLuint texture, float alpha, qeldevice::EBlend blend,
                       float alphaRef, bool depthTest, bool depthWrite, const M4* textureMatrix)
{
    glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
    if (blend == qeldevice::EBlend::AlphaTest) {
        glUseProgram(mProgram);
        glUniformMatrix4fv(mUMvp, 1, GL_FALSE, mvp.m);
        glUniform1i(mUUseTexMatrix, textureMatrix ? 1 : 0);
        if (textureMatrix) glUniformMatrix4fv(mUTexMatrix, 1, GL_FALSE, textureMatrix->m);
        glUniform1f(mUAlpha, alpha);
        glUniform1f(mUAlphaRef, alphaRef);
        glUniform1i(mUAlphaTest, 1);
        glUniform1i(mUTexture, 0);
    } else {
        glUseProgram(mPlain.program);
        glUniformMatrix4fv(mPlain.mvp, 1, GL_FALSE, mvp.m);
        glUniform1i(mPlain.useTexMatrix, textureMatrix ? 1 : 0);
        if (textureMatrix) glUniformMatrix4fv(mPlain.texMatrix, 1, GL_FALSE, textureMatrix->m);
        glUniform1f(mPlain.alpha, alpha);
        glUniform1i(mPlain.texture, 0);
    }
    glBindVertexArray(mVao);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture ? texture : mWhite);

    switch (blend) {
    case qeldevice::EBlend::Opaque: glDisable(GL_BLEND); break;
    case qeldevice::EBlend::Additive:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        break;
    case qeldevice::EBlend::Alpha:
    case qeldevice::EBlend::AlphaTest:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    }
    if (depthTest) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);

#if defined(__SANITIZE_ADDRESS__)
    // Mesa's software renderer compiles its shaders at the first draws and
    // keeps a few blocks there that the leak checker cannot trace back.
    __lsan::ScopedDisabler driverAllocations;
#endif
    glBindBuffer(GL_ARRAY_BUFFER, mVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(qeldevice::SDeviceVertex)), vertices,
                 GL_STREAM_DRAW);
    if (indices && indexCount >= 3) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mEbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(std::uint16_t)), indices,
                     GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount - indexCount % 3), GL_UNSIGNED_SHORT, nullptr);
    } else if (!indices) {
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count - count % 3));
    }
}

void CGlRender::Draw(const qeldevice::SDrawBatch& b)
{
    if (!b.vertices || b.vertexCount == 0 || !Live() || !EnsureTarget()) return;
    if (b.indices) {
        // An index past the vertices would read outside the buffer.
        for (std::size_t i = 0; i < b.indexCount; ++i)
            if (b.indices[i] >= b.vertexCount) return;
    }
    GLuint texture = 0;
    if (b.texture) {
        auto it = mTextures.find(b.texture);
        if (it != mTextures.end()) texture = it->second.name;
    }
    const float W = static_cast<float>(mTargetW), H = static_cast<float>(mTargetH);
    const float sx = W / static_cast<float>(std::max(1, mWindow->Width()));
    const float sy = H / static_cast<float>(std::max(1, mWindow->Height()));
    M4 mvp;
    if (b.interface2D) {
        R2 vp = mInterface;
        if (!mHaveViewports) {
            const float s = std::min(W / 1024.0f, H / 768.0f);
            vp = R2((W - 1024.0f * s) * 0.5f, (H - 768.0f * s) * 0.5f, (W + 1024.0f * s) * 0.5f,
                    (H + 768.0f * s) * 0.5f);
        } else {
            vp = R2(vp.left * sx, vp.top * sy, vp.right * sx, vp.bottom * sy);
        }
        glViewport(0, 0, mTargetW, mTargetH);
        mvp = b.world * InterfaceToClip(vp, W, H);
    } else {
        if (mHaveViewports) {
            const int x = static_cast<int>(std::lround(mField.left * sx));
            const int w = static_cast<int>(std::lround(mField.right * sx)) - x;
            const int top = static_cast<int>(std::lround(mField.top * sy));
            const int h = static_cast<int>(std::lround(mField.bottom * sy)) - top;
            glViewport(x, mTargetH - (top + h), w, h);
        } else {
            glViewport(0, 0, mTargetW, mTargetH);
        }
        mvp = b.world * mViewProj;
    }
    UseFieldClip();
    Submit(b.vertices, b.vertexCount, b.indices, b.indexCount, mvp, texture, b.alpha, b.blend, b.alphaRef,
           b.depthTest, b.depthWrite, b.useTextureMatrix ? &b.textureMatrix : nullptr);
}

std::uint32_t CGlRender::LoadFont(const qeldevice::SFileBytes& file) { return mText.AddFace(file); }

void CGlRender::DrawText(const qeldevice::STextDraw& text)
{
    if (!Live() || !EnsureTarget()) return;
    CTextEngine::SQuads quads;
    if (!mText.Layout(text, quads) || quads.byPage.empty()) return;
    // Pages that got new glyphs go to the device first.
    auto& pages = mText.Pages();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        CTextEngine::SPage& p = pages[i];
        if (!p.dirty || p.rgba.empty()) continue;
        STexture t;
        auto it = mPageTextures.find(static_cast<int>(i));
        if (it != mPageTextures.end()) {
            t.name = it->second;
            t.width = t.height = CTextEngine::kPageSize;
        }
        mPageTextures[static_cast<int>(i)] = Upload(t, CTextEngine::kPageSize, CTextEngine::kPageSize, p.rgba.data(), false);
        p.dirty = false;
    }
    const float W = static_cast<float>(mTargetW), H = static_cast<float>(mTargetH);
    const float sx = W / static_cast<float>(std::max(1, mWindow->Width()));
    const float sy = H / static_cast<float>(std::max(1, mWindow->Height()));
    const M4 mvp = PixelToClip(W, H, sx, sy);
    glViewport(0, 0, mTargetW, mTargetH);
    UseFieldClip();
    for (const auto& [page, vertices] : quads.byPage) {
        auto it = mPageTextures.find(page);
        if (it == mPageTextures.end() || vertices.empty()) continue;
        Submit(vertices.data(), vertices.size(), nullptr, 0, mvp, it->second, 1.0f, qeldevice::EBlend::Alpha, 0.0f,
               false, false, nullptr);
    }
}

bool CGlRender::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height)
{
    if (!Live() || !mFbo) return false;
    width = mTargetW;
    height = mTargetH;
    const std::size_t row = std::size_t(width) * 4;
    std::vector<std::uint8_t> bottomUp(row * std::size_t(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    rgba.resize(bottomUp.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba.data() + std::size_t(y) * row, bottomUp.data() + std::size_t(height - 1 - y) * row, row);
    // The frame has no meaningful alpha: a screenshot is opaque.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

} // namespace sdldevice
