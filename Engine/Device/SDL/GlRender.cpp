/*
 * Draws triangles and text with OpenGL 3.3 into an off-screen frame buffer and redraws only the
 * parts that differ from the frame before. Draw and DrawText only keep their work: Record copies
 * the geometry, finds the rectangles it can touch and hashes it into a key. Flush, run by Present
 * and ReadPixels, lets DirtyBoxes compare these keys with the last frame's and replays the kept
 * draws inside the changed rectangles. Only a frame begun with Clear can be compared. After Init,
 * calls that need OpenGL ask Live first, which notices a replaced context and drops the object
 * names that died with it.
 */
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

// The alpha tested is the product of vertex, texture and uAlpha, so fading a whole draw also makes
// more of its pixels fall below uAlphaRef and vanish.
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

// One flag for the whole process: the warning is logged once, however often Init fails or however
// many devices are made.
bool g_NoGLLogged = false;

// Tiles of the comparison's grid, in pixels, and how many rectangles a frame
// is drawn again in at most (each draws every draw that reaches into it).
constexpr int kTile = 16;
constexpr std::size_t kMaxBoxes = 128;

// A quick 64-bit hash of whole words (the draws' keys).
struct SHash {
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    // The state so far is mixed into each step, so the same words in another order give another
    // hash. Two draws compare equal only if their parts are fed in the same order.
    void Word(std::uint64_t w)
    {
        h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    void Bytes(const void* data, std::size_t n)
    {
        const auto* c = static_cast<const unsigned char*>(data);
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, c + i, 8);
            Word(w);
        }
        // The last 0 to 7 bytes are padded with zeros, and the low byte of the length goes into
        // the top byte, so that trailing zeros and missing bytes differ. For 20 bytes, two words
        // are mixed first, then the 4 left over together with 20 << 56.
        std::uint64_t tail = 0;
        std::memcpy(&tail, c + i, n - i);
        Word(tail ^ (std::uint64_t(n) << 56));
    }
    // Hashes the bytes as they lie in memory, so a type with padding could give different hashes
    // for equal values. 0.0 and -0.0 also differ, which costs no more than a needless redraw.
    template <typename T> void Value(const T& v) { Bytes(&v, sizeof(v)); }
};

// A program of the vertex shader and a fragment shader; 0 with the log on failure.
GLuint Link(const char* fragment, std::string& log);

// Interface space (x -512..512 right, z -384..384 up, y height) to clip
// space, for an interface area `vp` in pixels of a w x h target. Height goes
// to depth: higher is nearer, as under the game's camera.
M4 InterfaceToClip(const R2& vp, float w, float h)
{
    // Pixels per interface unit, taken from the width alone; the area is expected to be 4:3, since
    // its height is never looked at.
    const float k = vp.width / 1024.0f;
    const float px = vp.left + 512.0f * k, py = vp.top + 384.0f * k;
    // On a 1024 x 768 target filled by the area, k is 1 and the centre is (512, 384): x = -512
    // lands on -1 and z = 384 on +1. Height 0 gives depth 0.5 and height 1000 gives 0, so heights
    // from -1000 to 1000 stay inside the depth range.
    return M4(2.0f * k / w, 0, 0, 0,
              0, 0, -1.0f / 2000.0f, 0,
              0, 2.0f * k / h, 0, 0,
              2.0f * px / w - 1.0f, 1.0f - 2.0f * py / h, 0.5f, 1);
}

// Window pixels (y down) to clip space; sx, sy: target pixels per window pixel.
M4 PixelToClip(float w, float h, float sx, float sy)
{
    // With an 800 x 600 window on a 1600 x 1200 target, sx and sy are 2: window point (0, 0) goes
    // to (-1, 1) and (800, 600) to (1, -1). The depth is 0.5 for any vertex with z = 0.
    return M4(2.0f * sx / w, 0, 0, 0,
              0, -2.0f * sy / h, 0, 0,
              0, 0, 1, 0,
              -1, 1, 0.5f, 1);
}

// Returns 0 on failure, with the driver's message in log and the shader object already deleted, so
// the caller has nothing to release. Messages longer than the buffer are cut.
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
    // The second shader is compiled only if the first one succeeded, so log holds the error that
    // came first.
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
    // A shader still attached to a program is only marked for deletion and goes when the program
    // does, so nobody has to keep the two names.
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

// Shutdown asks the window for its context when a pipeline was built, so the window given to Init
// must outlive this object or Shutdown must have run before the window goes.
CGlRender::~CGlRender() { Shutdown(); }

// Records why there is no drawing. The callers leave mProgram at 0, which makes Live answer false,
// so later draw calls return without touching OpenGL.
void CGlRender::NoGL(const std::string& why)
{
    mDescription = "no OpenGL: " + why;
    if (!g_NoGLLogged) {
        g_NoGLLogged = true;
        QEL_LOG_WARNING(L"Render device without OpenGL (%ls): nothing is drawn.",
                        qelcore::Utf8ToWide(why).c_str());
    }
}

// Tells whether OpenGL calls may be made now, and makes the context current if another one is. A
// non-zero mProgram stands for a complete pipeline.
bool CGlRender::Live()
{
    if (!mProgram || !mWindow) return false;
    // The generation number tells a new context from the old one. Object names are plain numbers,
    // so one kept from the old context could mean a different object in the new one.
    if (!mWindow->Context() || mWindow->ContextGeneration() != mGeneration) {
        Forget(); // the context went, and every object with it
        return false;
    }
    if (SDL_GL_GetCurrentContext() != mWindow->Context()) SDL_GL_MakeCurrent(mWindow->Window(), mWindow->Context());
    return true;
}

// Drops the names without deleting anything, because the objects went with their context; Shutdown
// deletes them first while the context still lives.
void CGlRender::Forget()
{
    mProgram = mVao = mVbo = mEbo = mWhite = mNearest = 0;
    mWhiteTexture = STexture{};
    mPlain = SPlainProgram{};
    mFbo = mColor = mDepth = 0;
    mTargetW = mTargetH = 0;
    // The handles stay known to the game, but their textures are empty: draws with them come out
    // in plain white until UpdateTexture supplies pixels again.
    for (auto& [handle, t] : mTextures) t = STexture{};
    mPageTextures.clear();
    // The glyph pages still have their pixels in memory, so marking them dirty is enough for
    // DrawText to upload them into the new context.
    mText.MarkAllDirty();
    // The kept draws name objects of the context that went.
    mCommands.clear();
    mVertices.clear();
    mParts.clear();
    mIndices.clear();
    mCleared = false;
    mDeleteAfterFlush.clear();
    mPrevValid = false;
}

// While this is off, Flush still notes the keys of each cleared frame, so the first frame after
// switching it on again can already be compared with the last one.
void CGlRender::SetPartialRedraw(bool on)
{
    mPartial = on;
    if (!on) mPrevValid = false;
}

// Returns true even when OpenGL cannot be used: the game then runs on with nothing drawn, and the
// reason is kept in mDescription.
bool CGlRender::Init(qeldevice::IWindowDevice* window, int, int)
{
    mWindow = dynamic_cast<CSdlWindow*>(window);
    // A second Init on the same living context keeps the pipeline and the textures; otherwise all
    // names are dropped and the pipeline is built anew.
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
    // The version query and every OpenGL call after it need a current context. The version comes
    // as major times ten plus minor, so 33 means 3.3.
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

// Stores the program names only after both programs have linked, so a failure leaves mProgram at 0
// and the device stays in its state without OpenGL.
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
    // Uniform locations belong to one program, so the plain program needs a set of its own even
    // though the names are the same.
    mPlain.program = plain;
    mPlain.mvp = glGetUniformLocation(plain, "uMvp");
    mPlain.texMatrix = glGetUniformLocation(plain, "uTexMatrix");
    mPlain.useTexMatrix = glGetUniformLocation(plain, "uUseTexMatrix");
    mPlain.alpha = glGetUniformLocation(plain, "uAlpha");
    mPlain.texture = glGetUniformLocation(plain, "uTexture");

    glGenVertexArrays(1, &mVao);
    // The vertex array remembers the attribute layout, the buffer each attribute reads and the
    // index buffer. It must therefore be bound before them, and Flush then has to bind only this
    // one object.
    glBindVertexArray(mVao);
    glGenBuffers(1, &mVbo);
    glGenBuffers(1, &mEbo);
    glBindBuffer(GL_ARRAY_BUFFER, mVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mEbo);
    const GLsizei stride = sizeof(qeldevice::SDeviceVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(1);
    // The four colour bytes are normalized, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(qeldevice::SDeviceVertex, diffuse)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(qeldevice::SDeviceVertex, u)));

    const std::uint8_t white[4] = {255, 255, 255, 255};
    STexture t;
    // A single white texel stands in for a missing texture: multiplied with the vertex colour it
    // changes nothing, so one shader serves textured and untextured draws.
    mWhite = Upload(t, 1, 1, white, false);
    mWhiteTexture = t;
    // A bound sampler object overrides the filtering set on the texture itself, so one texture can
    // be read linearly by one draw and by nearest texel by another.
    glGenSamplers(1, &mNearest);
    glSamplerParameteri(mNearest, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(mNearest, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(mNearest, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(mNearest, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glDisable(GL_CULL_FACE); // the game's models come in either winding
    // Of two surfaces at equal depth the later one shows, so a second pass over the same geometry
    // is not rejected.
    glDepthFunc(GL_LEQUAL);
    return true;
}

// Makes the off-screen buffer match the window's drawable size, rebuilding it only when the size
// has changed. Returns false when the window has no area or the buffer cannot be made; callers
// then skip their work.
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
    // The new buffer holds nothing of the last frame, so comparing draws would leave unpainted
    // areas; the next frame must be drawn whole.
    mPrevValid = false;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

// Deletes the objects only while their context lives, then forgets the names either way, so it may
// run more than once and Init may follow it.
void CGlRender::Shutdown()
{
    if (Live()) {
        for (auto& [handle, t] : mTextures)
            if (t.name) glDeleteTextures(1, &t.name);
        for (auto& [page, t] : mPageTextures) glDeleteTextures(1, &t.name);
        for (GLuint name : mDeleteAfterFlush) glDeleteTextures(1, &name);
        if (mWhite) glDeleteTextures(1, &mWhite);
        if (mNearest) glDeleteSamplers(1, &mNearest);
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

// Row vectors multiply from the left, so the view comes first. Draw takes the product into each
// kept draw, so a later change does not move draws already kept.
void CGlRender::SetViewProjection(const M4& view, const M4& projection) { mViewProj = view * projection; }

// Both rectangles are in window pixels with y down. The interface height is not tested because the
// scale comes from the width. If a tested side is not positive, Draw uses the whole target and a
// centred 4:3 interface area.
void CGlRender::SetViewports(const R2& field, const R2& interface2D)
{
    mField = field;
    mInterface = interface2D;
    mHaveViewports = field.width > 0.0f && field.height > 0.0f && interface2D.width > 0.0f;
}

// Clears nothing yet: it marks the start of a frame, and Flush does the clearing once it knows
// which rectangles changed.
void CGlRender::Clear(std::uint32_t argb)
{
    if (!Live() || !EnsureTarget()) return;
    // The clear covers the whole frame: what was kept before it would not show.
    mCommands.clear();
    mVertices.clear();
    mParts.clear();
    mIndices.clear();
    // The draws that still needed these textures have just been dropped, so they can go without
    // waiting for Flush.
    for (GLuint name : mDeleteAfterFlush) glDeleteTextures(1, &name);
    mDeleteAfterFlush.clear();
    mCleared = true;
    mClearColor = argb;
}

// Draws what was kept and copies the off-screen buffer to the window. The copy is whole each time
// because the window's own back buffer has no dependable contents after a swap, while the
// off-screen one keeps them for the next partial redraw.
void CGlRender::Present()
{
    if (!Live() || !mFbo) return;
    Flush();
    int w = 0, h = 0;
    mWindow->DrawableSize(w, h);
    // The scissor also limits a blit into the window, so it has to be off here.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, mTargetW, mTargetH, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    SDL_GL_SwapWindow(mWindow->Window());
    glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
}

// Creates the texture at its first use and replaces the pixels in place while the size stays the
// same; a new size gets new storage and its filtering set again.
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
    // Each upload gets a new number, which Record hashes. A draw whose texture has the same name
    // but new pixels thus counts as changed.
    t.content = ++mNextContent;
    return t.name;
}

// Hands out a handle even without OpenGL or without pixels, so the game can go on; such a texture
// draws white until UpdateTexture fills it. Only a size without area gives 0.
std::uint32_t CGlRender::CreateTexture(int width, int height, const std::uint32_t* argb)
{
    if (width <= 0 || height <= 0) return 0;
    STexture t;
    if (Live() && argb) Upload(t, width, height, argb, true);
    mTextures[++mNextTexture] = t;
    return mNextTexture;
}

// The size may differ from the one at creation, as Upload then makes new storage. An unknown
// handle is ignored.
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
    if (it->second.name && Live()) {
        if (mCommands.empty()) glDeleteTextures(1, &it->second.name);
        else mDeleteAfterFlush.push_back(it->second.name); // a kept draw may still use it
    }
    mTextures.erase(it);
}

// Turns the field from window pixels with y down into target pixels with y up. For a 600 high
// window on a 1200 high target, a field from 50 to 500 becomes 100 to 1000 from the top, so y0 is
// 200 and y1 is 1100. Returns false when no viewports are set, which means no clipping.
bool CGlRender::FieldClip(SBox& out) const
{
    if (!mHaveViewports) return false;
    const float sx = static_cast<float>(mTargetW) / static_cast<float>(std::max(1, mWindow->Width()));
    const float sy = static_cast<float>(mTargetH) / static_cast<float>(std::max(1, mWindow->Height()));
    const int x = static_cast<int>(std::lround(mField.left * sx));
    // The width is the difference of two rounded edges rather than a rounded width, so areas that
    // share an edge in the window share it on the target too.
    const int w = static_cast<int>(std::lround(mField.right * sx)) - x;
    const int top = static_cast<int>(std::lround(mField.top * sy));
    const int h = static_cast<int>(std::lround(mField.bottom * sy)) - top;
    out.x0 = x;
    out.y0 = mTargetH - (top + h);
    out.x1 = out.x0 + std::max(0, w);
    out.y1 = out.y0 + std::max(0, h);
    return true;
}

namespace {

// Boxes that do not meet give a result with x1 <= x0 or y1 <= y0, so it must be tested before it
// is used as an area.
CGlRender::SBox Intersect(const CGlRender::SBox& a, const CGlRender::SBox& b)
{
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// The smallest rectangle that holds both.
CGlRender::SBox Union(const CGlRender::SBox& a, const CGlRender::SBox& b)
{
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

} // namespace

// Keeps one draw for Flush. It copies the vertices, indices and settings, so the caller may reuse
// its arrays at once, and works out the three things the partial redraw relies on: the rectangles
// touched, the filtering and the key.
void CGlRender::Record(const qeldevice::SDeviceVertex* vertices, std::size_t count, const std::uint16_t* indices,
                       std::size_t indexCount, const M4& mvp, const STexture* texture, float alpha,
                       qeldevice::EBlend blend, float alphaRef, bool depthTest, bool depthWrite,
                       const M4* textureMatrix, const SBox& viewport)
{
    if (indices && indexCount < 3) return; // nothing to draw
    SCommand c;
    // The indices are stored as given, counted from this draw's first vertex. Replay adds
    // firstVertex as the base, so 16-bit indices are enough even when a frame holds more than
    // 65536 vertices.
    c.firstVertex = mVertices.size();
    c.vertexCount = count;
    c.indexed = indices != nullptr;
    c.firstIndex = mIndices.size();
    c.indexCount = indices ? indexCount : 0;
    c.mvp = mvp;
    c.useTexMatrix = textureMatrix != nullptr;
    if (textureMatrix) c.texMatrix = *textureMatrix;
    if (!texture || !texture->name) texture = &mWhiteTexture;
    c.texture = texture->name;
    const std::uint64_t content = texture->content;
    c.alpha = alpha;
    c.alphaRef = alphaRef;
    c.blend = blend;
    c.depthTest = depthTest;
    c.depthWrite = depthWrite;
    c.viewport = viewport;
    // The field clip is taken now, as the viewports may change before Flush, and it applies to
    // interface and text draws as well as to the scene.
    c.clipped = FieldClip(c.clip);
    mVertices.insert(mVertices.end(), vertices, vertices + count);
    if (indices) mIndices.insert(mIndices.end(), indices, indices + indexCount);

    // Where it can draw: each triangle's vertices on the target, a pixel
    // more each way. A vertex at or behind the eye has no place there: the
    // whole viewport. Neighbouring triangles (a quad's two) share a rectangle.
    //
    // Nearest sampling gives the same colours when every pixel centre falls
    // on a texel centre: each triangle flat to the screen (one w) maps its
    // pixels one to one onto texels, either way round, whole texels apart.
    // A texture of one texel reads the same wherever it is read.
    SBox limit = Intersect(viewport, SBox{0, 0, mTargetW, mTargetH});
    if (c.clipped) limit = Intersect(limit, c.clip);
    c.firstPart = mParts.size();
    const float vw = static_cast<float>(viewport.x1 - viewport.x0), vh = static_cast<float>(viewport.y1 - viewport.y0);
    const float* m = mvp.m;
    const bool oneTexel = texture->width == 1 && texture->height == 1;
    // A texture matrix moves the coordinates in the shader, so the plain vertex coordinates would
    // prove nothing about where the texels fall.
    const bool checkTexels = !oneTexel && !textureMatrix && texture->width > 0 && texture->height > 0;
    bool onTexels = checkTexels;
    bool whole = false;
    // s = +-x + a at all three corners, a whole (t and y the same).
    auto fits = [](const float* tex, const float* pos) {
        // The second sign accepts mirrored images. Pixels 10, 266, 10 with texels 0, 256, 0 give a
        // = -10, a whole number, and fit; a quad moved to 10.5 gives -10.5 and keeps linear
        // filtering.
        for (float sign : {1.0f, -1.0f}) {
            const float a = tex[0] - sign * pos[0];
            if (std::fabs(tex[1] - sign * pos[1] - a) > 2e-4f || std::fabs(tex[2] - sign * pos[2] - a) > 2e-4f) continue;
            if (std::fabs(a - std::round(a)) <= 2e-4f) return true;
        }
        return false;
    };
    auto area = [](const SBox& b) { return b.Empty() ? 0LL : static_cast<long long>(b.x1 - b.x0) * (b.y1 - b.y0); };
    // One or two corners left over make no triangle; Replay leaves out the same ones.
    const std::size_t corners = indices ? indexCount - indexCount % 3 : count - count % 3;
    SBox group;
    bool haveGroup = false;
    for (std::size_t t = 0; t < corners && !whole; t += 3) {
        float px[3], py[3], w[3];
        for (std::size_t k = 0; k < 3 && !whole; ++k) {
            const qeldevice::SDeviceVertex& v = vertices[indices ? indices[t + k] : t + k];
            const float cx = v.x * m[0] + v.y * m[4] + v.z * m[8] + m[12];
            const float cy = v.x * m[1] + v.y * m[5] + v.z * m[9] + m[13];
            w[k] = v.x * m[3] + v.y * m[7] + v.z * m[11] + m[15];
            // Written as a negation so that a w that is not a number also ends up here.
            if (!(w[k] > 1e-6f)) {
                whole = true;
                break;
            }
            px[k] = static_cast<float>(viewport.x0) + (cx / w[k] + 1.0f) * 0.5f * vw;
            py[k] = static_cast<float>(viewport.y0) + (cy / w[k] + 1.0f) * 0.5f * vh;
            whole = !std::isfinite(px[k]) || !std::isfinite(py[k]);
        }
        if (whole) break;
        if (onTexels) {
            float s[3], tt[3];
            for (std::size_t k = 0; k < 3; ++k) {
                const qeldevice::SDeviceVertex& v = vertices[indices ? indices[t + k] : t + k];
                s[k] = v.u * static_cast<float>(texture->width);
                tt[k] = v.v * static_cast<float>(texture->height);
            }
            // Unequal w means perspective, where pixels and texels cannot keep one fixed step. One
            // triangle that fails settles it for the whole draw, since all of it is drawn with one
            // sampler.
            onTexels = std::fabs(w[1] - w[0]) <= 1e-6f * std::fabs(w[0]) &&
                       std::fabs(w[2] - w[0]) <= 1e-6f * std::fabs(w[0]) && fits(s, px) && fits(tt, py);
        }
        // Converting a float outside the range of int is undefined, so far-off vertices are pulled
        // in first; the limit box cuts them down anyway.
        const float lo = -1e6f, hi = 1e6f;
        // The upper edges are exclusive. A triangle from 10 to 266 in x becomes 9 to 268, so
        // pixels 9 to 267 are counted and rounding at the edges loses nothing.
        const SBox tri = Intersect(
            SBox{static_cast<int>(std::floor(std::clamp(std::min({px[0], px[1], px[2]}), lo, hi))) - 1,
                 static_cast<int>(std::floor(std::clamp(std::min({py[0], py[1], py[2]}), lo, hi))) - 1,
                 static_cast<int>(std::ceil(std::clamp(std::max({px[0], px[1], px[2]}), lo, hi))) + 2,
                 static_cast<int>(std::ceil(std::clamp(std::max({py[0], py[1], py[2]}), lo, hi))) + 2},
            limit);
        if (tri.Empty()) continue;
        if (haveGroup) {
            const SBox u = Union(group, tri);
            // Triangles are joined only when that adds no area. The halves of a 100 x 100 quad
            // share one box, and 10000 is below 20000. Two 10 x 10 boxes that start 50 apart would
            // need 600 against 200 and stay separate, which keeps the gap out of the redraw.
            if (area(u) <= area(group) + area(tri)) {
                group = u;
                continue;
            }
            mParts.push_back(group);
        }
        group = tri;
        haveGroup = true;
    }
    if (whole) {
        // The rectangles found before the unplaceable vertex are dropped, since the limit covers
        // them all.
        mParts.resize(c.firstPart);
        if (!limit.Empty()) mParts.push_back(limit);
    } else if (haveGroup) {
        mParts.push_back(group);
    }
    c.partCount = mParts.size() - c.firstPart;
    c.box = SBox{};
    // The box around all the parts, used by Flush to pick the areas to replay. A draw entirely
    // outside the limit has no parts and an empty box.
    for (std::size_t i = c.firstPart; i < mParts.size(); ++i) c.box = c.box.Empty() ? mParts[i] : Union(c.box, mParts[i]);
    c.nearest = oneTexel || (checkTexels && onTexels && !whole);

    // Whatever can change the pixels must go into the key: DirtyBoxes takes equal keys as equal
    // draws and leaves the old pixels standing. A new setting in SCommand therefore has to be
    // hashed here too, unless it follows from values already hashed, as the choice of nearest
    // sampling does.
    SHash h;
    h.Bytes(vertices, count * sizeof(qeldevice::SDeviceVertex));
    if (indices) h.Bytes(indices, indexCount * sizeof(std::uint16_t));
    h.Value(c.mvp.m);
    if (textureMatrix) h.Value(c.texMatrix.m);
    h.Word((std::uint64_t(c.texture) << 32) ^ (c.indexed ? 1u : 0u) ^ (c.useTexMatrix ? 2u : 0u));
    h.Word(content);
    h.Value(alpha);
    h.Value(alphaRef);
    h.Word((std::uint64_t(blend) << 8) | (depthTest ? 1u : 0u) | (depthWrite ? 2u : 0u));
    h.Value(c.viewport);
    if (c.clipped) h.Value(c.clip);
    c.key = h.h;
    mCommands.push_back(c);
}

void CGlRender::Replay(const SCommand& c, const SBox& area) { Replay(c, &area, 1); }

// Needs the vertex array bound, the frame's buffers uploaded and the scissor test on, as Flush
// arranges. mState holds what was set last, so only differences reach the driver; code that
// changes the same state elsewhere must reset mState.
void CGlRender::Replay(const SCommand& c, const SBox* areas, std::size_t areaCount)
{
    auto same = [](const SBox& a, const SBox& b) { return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1; };
    if (!same(mState.viewport, c.viewport)) {
        glViewport(c.viewport.x0, c.viewport.y0, c.viewport.x1 - c.viewport.x0, c.viewport.y1 - c.viewport.y0);
        mState.viewport = c.viewport;
    }
    const M4* textureMatrix = c.useTexMatrix ? &c.texMatrix : nullptr;
    const GLuint program = c.blend == qeldevice::EBlend::AlphaTest ? mProgram : mPlain.program;
    if (mState.program != program) {
        glUseProgram(program);
        mState.program = program;
    }
    // Uniforms are sent for every draw, without a comparison, and go to whichever of the two
    // programs is in use.
    if (c.blend == qeldevice::EBlend::AlphaTest) {
        glUniformMatrix4fv(mUMvp, 1, GL_FALSE, c.mvp.m);
        glUniform1i(mUUseTexMatrix, textureMatrix ? 1 : 0);
        if (textureMatrix) glUniformMatrix4fv(mUTexMatrix, 1, GL_FALSE, textureMatrix->m);
        glUniform1f(mUAlpha, c.alpha);
        glUniform1f(mUAlphaRef, c.alphaRef);
        glUniform1i(mUAlphaTest, 1);
        glUniform1i(mUTexture, 0);
    } else {
        glUniformMatrix4fv(mPlain.mvp, 1, GL_FALSE, c.mvp.m);
        glUniform1i(mPlain.useTexMatrix, textureMatrix ? 1 : 0);
        if (textureMatrix) glUniformMatrix4fv(mPlain.texMatrix, 1, GL_FALSE, textureMatrix->m);
        glUniform1f(mPlain.alpha, c.alpha);
        glUniform1i(mPlain.texture, 0);
    }
    if (mState.texture != c.texture) {
        glBindTexture(GL_TEXTURE_2D, c.texture);
        mState.texture = c.texture;
    }
    // Sampler 0 means none, which leaves the linear filtering set on the texture itself.
    const GLuint sampler = c.nearest ? mNearest : 0;
    if (mState.sampler != sampler) {
        glBindSampler(0, sampler);
        mState.sampler = sampler;
    }
    // An alpha-tested draw blends just like an alpha draw, so both count as one blend state and
    // switching between them sets nothing.
    const int blend = c.blend == qeldevice::EBlend::AlphaTest ? int(qeldevice::EBlend::Alpha) : int(c.blend);
    if (mState.blend != blend) {
        switch (c.blend) {
        case qeldevice::EBlend::Opaque: glDisable(GL_BLEND); break;
        case qeldevice::EBlend::Additive:
            glEnable(GL_BLEND);
            // The colour is added in proportion to its alpha, while the target's own alpha stays
            // as it was.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
        case qeldevice::EBlend::Alpha:
        case qeldevice::EBlend::AlphaTest:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        }
        mState.blend = blend;
    }
    if (mState.depthTest != int(c.depthTest)) {
        if (c.depthTest) glEnable(GL_DEPTH_TEST);
        else glDisable(GL_DEPTH_TEST);
        mState.depthTest = c.depthTest;
    }
    if (mState.depthWrite != int(c.depthWrite)) {
        glDepthMask(c.depthWrite ? GL_TRUE : GL_FALSE);
        mState.depthWrite = c.depthWrite;
    }

    // The same draw in each of its rectangles: only the scissor changes.
    for (std::size_t i = 0; i < areaCount; ++i) {
        const SBox& area = areas[i];
        if (!same(mState.scissor, area)) {
            glScissor(area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0);
            mState.scissor = area;
        }
        if (c.indexed) {
            // The offset counts bytes into the shared index buffer, hence the factor of the index
            // size.
            glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount - c.indexCount % 3),
                                     GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(c.firstIndex * sizeof(std::uint16_t)),
                                     static_cast<GLint>(c.firstVertex));
        } else {
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(c.firstVertex),
                         static_cast<GLsizei>(c.vertexCount - c.vertexCount % 3));
        }
    }
}

// Fills out with rectangles that do not overlap and that hold every tile where this frame may
// differ from the last. When nothing changed the list is empty and Flush draws nothing, as the
// buffer already shows the frame.
void CGlRender::DirtyBoxes(std::vector<SBox>& out)
{
    out.clear();
    const SBox full{0, 0, mTargetW, mTargetH};
    mLastRedrawShare = 1.0;
    if (!mPartial || !mPrevValid || mPrevClear != mClearColor) {
        out.push_back(full);
        return;
    }
    // Pair each draw with an unpaired equal draw of the frame before, in
    // order. A draw without one is new or changed; one of the frame before
    // left without a partner is gone or changed; a paired draw that comes
    // before a draw it came after has changed places. Their rectangles, and
    // only theirs, can show other pixels than the frame buffer holds.
    mPrevSorted.clear();
    // Sorted by key and then by position, so that equal draws, such as the same sprite drawn
    // twice, are paired in the order in which they were drawn.
    for (std::size_t j = 0; j < mPrev.size(); ++j) mPrevSorted.emplace_back(mPrev[j].key, static_cast<std::uint32_t>(j));
    std::sort(mPrevSorted.begin(), mPrevSorted.end());
    mPrevUsed.assign(mPrev.size(), 0);
    // Rounded up so that a partly filled last tile counts: 1920 x 1080 gives 120 x 68 tiles, the
    // last row only 8 pixels high.
    const int gw = (mTargetW + kTile - 1) / kTile, gh = (mTargetH + kTile - 1) / kTile;
    mTiles.assign(std::size_t(gw) * std::size_t(gh), 0);
    auto mark = [&](const SBox& b) {
        if (b.Empty()) return;
        // x1 is exclusive, so the last pixel is x1 - 1: a box from 9 to 268 marks tiles 0 to 16.
        const int tx0 = std::max(0, b.x0 / kTile), tx1 = std::min(gw - 1, (b.x1 - 1) / kTile);
        const int ty0 = std::max(0, b.y0 / kTile), ty1 = std::min(gh - 1, (b.y1 - 1) / kTile);
        for (int ty = ty0; ty <= ty1; ++ty)
            std::memset(&mTiles[std::size_t(ty) * std::size_t(gw) + std::size_t(tx0)], 1, std::size_t(tx1 - tx0 + 1));
    };
    // The furthest position in the last frame that a draw has been paired with so far. If A, B, C
    // becomes B, A, C, then B takes position 1, and A at position 0 lies before it and is marked.
    // Marking A alone is enough, because the swap can only show where the two overlap.
    long long latest = -1;
    for (const SCommand& c : mCommands) {
        auto it = std::lower_bound(mPrevSorted.begin(), mPrevSorted.end(), std::make_pair(c.key, std::uint32_t(0)));
        while (it != mPrevSorted.end() && it->first == c.key && mPrevUsed[it->second]) ++it;
        if (it == mPrevSorted.end() || it->first != c.key) {
            for (std::size_t i = 0; i < c.partCount; ++i) mark(mParts[c.firstPart + i]);
            continue;
        }
        mPrevUsed[it->second] = 1;
        if (static_cast<long long>(it->second) < latest)
            for (std::size_t i = 0; i < c.partCount; ++i) mark(mParts[c.firstPart + i]);
        else latest = it->second;
    }
    // Draws that are gone have no rectangles in this frame, so the ones kept from the last frame
    // are marked, to uncover what lay beneath.
    for (std::size_t j = 0; j < mPrev.size(); ++j)
        if (!mPrevUsed[j])
            for (std::size_t i = 0; i < mPrev[j].partCount; ++i) mark(mPrevParts[mPrev[j].firstPart + i]);

    // Rectangles of marked tiles: a run along a row, grown downwards while
    // the rows below are marked all along it. Each rectangle draws every
    // draw that reaches into it again, so when there are too many the tiles
    // are taken two by two each way, and again, until few are left.
    for (int scale = 1;; scale *= 2) {
        // At scale 2 the 120 x 68 tiles become 60 x 34 tiles of 32 pixels. One marked small tile
        // marks the whole large one, so the area can only grow and no change is missed.
        const int cw = (gw + scale - 1) / scale, ch = (gh + scale - 1) / scale, size = kTile * scale;
        mCoarse.assign(std::size_t(cw) * std::size_t(ch), 0);
        for (int ty = 0; ty < gh; ++ty)
            for (int tx = 0; tx < gw; ++tx)
                if (mTiles[std::size_t(ty) * std::size_t(gw) + std::size_t(tx)])
                    mCoarse[std::size_t(ty / scale) * std::size_t(cw) + std::size_t(tx / scale)] = 1;
        out.clear();
        for (int ty = 0; ty < ch && out.size() <= kMaxBoxes; ++ty) {
            for (int tx = 0; tx < cw && out.size() <= kMaxBoxes; ++tx) {
                std::uint8_t* row = &mCoarse[std::size_t(ty) * std::size_t(cw)];
                // In the grid 0 is unmarked, 1 is marked and 2 is already taken by a rectangle;
                // skipping the 2s is what keeps the rectangles from overlapping.
                if (row[tx] != 1) continue;
                int ex = tx;
                while (ex + 1 < cw && row[ex + 1] == 1) ++ex;
                int ey = ty;
                for (;;) {
                    if (ey + 1 >= ch) break;
                    const std::uint8_t* below = &mCoarse[std::size_t(ey + 1) * std::size_t(cw)];
                    bool all = true;
                    for (int x = tx; x <= ex && all; ++x) all = below[x] == 1;
                    if (!all) break;
                    ++ey;
                }
                for (int y = ty; y <= ey; ++y)
                    std::memset(&mCoarse[std::size_t(y) * std::size_t(cw) + std::size_t(tx)], 2, std::size_t(ex - tx + 1));
                // Cuts off the part of the last tiles that hangs over the edge: with 1080 rows the
                // last one spans 1072 to 1088 and is cut to 1080.
                out.push_back(Intersect(SBox{tx * size, ty * size, (ex + 1) * size, (ey + 1) * size}, full));
            }
        }
        // The loop surely ends: each round doubles the tiles, and a grid of one tile gives at most
        // one rectangle.
        if (out.size() <= kMaxBoxes || (cw <= 1 && ch <= 1)) break;
    }
    auto area = [](const SBox& b) { return static_cast<long long>(b.x1 - b.x0) * (b.y1 - b.y0); };
    long long drawn = 0;
    // As the rectangles do not overlap, the sum is the area really redrawn and the share cannot
    // exceed 1.
    for (const SBox& b : out) drawn += area(b);
    mLastRedrawShare = static_cast<double>(drawn) / static_cast<double>(std::max(1LL, area(full)));
    if (mLastRedrawShare > 0.8) {
        // Nearly all of it: once, whole.
        out.assign(1, full);
        mLastRedrawShare = 1.0;
    }
}

// Uploads all kept geometry at once, replays it and leaves the lists empty. Without a Clear and
// without draws it returns at once, so a repeated Present shows the same picture again.
void CGlRender::Flush()
{
    if (!mCleared && mCommands.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
#if defined(__SANITIZE_ADDRESS__)
    // Mesa's software renderer compiles its shaders at the first draws and
    // keeps a few blocks there that the leak checker cannot trace back.
    __lsan::ScopedDisabler driverAllocations;
#endif
    glBindVertexArray(mVao);
    glActiveTexture(GL_TEXTURE0);
    // A scissored glClear is slow on some drivers (Mesa draws it with state
    // of its own, saved and put back each time): the rectangles are cleared
    // by drawing the clear colour over them instead, with this quad.
    std::size_t clearQuad = mVertices.size();
    bool depthUsed = false;
    // If no draw tests or writes depth, the clearing quad can leave the depth buffer alone.
    for (const SCommand& c : mCommands) depthUsed = depthUsed || c.depthTest || c.depthWrite;
    if (mCleared) {
        // The alpha is forced to 255 so that the cleared frame is opaque. With the identity matrix
        // the corners at -1 and 1 cover the target, and z = 1 is the far plane.
        const std::uint32_t colour = 0xFF000000u | (mClearColor & 0x00FFFFFFu);
        const qeldevice::SDeviceVertex quad[6] = {{-1, -1, 1, colour, 0, 0}, {1, -1, 1, colour, 0, 0},
                                                  {1, 1, 1, colour, 0, 0},   {-1, -1, 1, colour, 0, 0},
                                                  {1, 1, 1, colour, 0, 0},   {-1, 1, 1, colour, 0, 0}};
        mVertices.insert(mVertices.end(), quad, quad + 6);
    }
    if (!mVertices.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, mVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mVertices.size() * sizeof(qeldevice::SDeviceVertex)),
                     mVertices.data(), GL_STREAM_DRAW);
    }
    if (!mIndices.empty()) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mEbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mIndices.size() * sizeof(std::uint16_t)),
                     mIndices.data(), GL_STREAM_DRAW);
    }
    glEnable(GL_SCISSOR_TEST);
    // Uploads bind textures, and the end of the last Flush resets the sampler, without telling
    // mState; what it remembers is therefore no longer true.
    mState = SState{};
    const SBox full{0, 0, mTargetW, mTargetH};
    if (mCleared) {
        DirtyBoxes(mDirty);
        SCommand wipe;
        wipe.firstVertex = clearQuad;
        wipe.vertexCount = 6;
        wipe.mvp = M4::Identity();
        wipe.texture = mWhite;
        wipe.nearest = true;
        wipe.blend = qeldevice::EBlend::Opaque;
        // OpenGL writes depth only while the depth test is enabled, so both settings go together.
        wipe.depthTest = wipe.depthWrite = depthUsed; // depth 1, the far plane, whatever was there
        wipe.viewport = full;
        const bool whole = mDirty.size() == 1 && mDirty[0].x0 == 0 && mDirty[0].y0 == 0 && mDirty[0].x1 == mTargetW &&
                           mDirty[0].y1 == mTargetH;
        if (whole) {
            const std::uint32_t argb = mClearColor;
            glClearColor(static_cast<float>((argb >> 16) & 0xFFu) / 255.0f, static_cast<float>((argb >> 8) & 0xFFu) / 255.0f,
                         static_cast<float>(argb & 0xFFu) / 255.0f, 1.0f);
            glClearDepth(1.0);
            // glClear obeys the scissor and the depth mask: left as they were, they could confine
            // the clear to one rectangle or skip the depth. mState is reset afterwards because the
            // mask was changed behind its back.
            glDisable(GL_SCISSOR_TEST);
            glDepthMask(GL_TRUE);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glEnable(GL_SCISSOR_TEST);
            mState = SState{};
        } else {
            // The quad lies at the far plane, so under the usual comparison it would fail wherever
            // something nearer was drawn before and leave the old depth there.
            if (depthUsed) glDepthFunc(GL_ALWAYS);
            Replay(wipe, mDirty.data(), mDirty.size());
            if (depthUsed) glDepthFunc(GL_LEQUAL);
        }
        // The rectangles do not overlap, so each draw can go into all of its
        // rectangles at once, in the frame's order: every pixel still sees
        // the draws in order.
        for (const SCommand& c : mCommands) {
            mAreas.clear();
            for (const SBox& box : mDirty) {
                // Tested against the box around the draw, not its separate parts. That may replay
                // a draw where it has no triangle, which costs time but changes no pixel.
                const SBox area = Intersect(c.box, box);
                if (!area.Empty()) mAreas.push_back(area);
            }
            if (!mAreas.empty()) Replay(c, mAreas.data(), mAreas.size());
        }
        mPrev.clear();
        for (const SCommand& c : mCommands) mPrev.push_back(SKey{c.key, c.firstPart, c.partCount});
        // The keys in mPrev point into this frame's part list by index, so the list has to be kept
        // along with them; the swap also reuses the older one's memory.
        mPrevParts.swap(mParts);
        mPrevClear = mClearColor;
        mPrevValid = true;
    } else {
        // Draws over whatever the frame buffer held: drawn as they come, and
        // the next frame is drawn whole.
        for (const SCommand& c : mCommands) Replay(c, c.clipped ? Intersect(c.clip, full) : full);
        mPrevValid = false;
        mLastRedrawShare = 1.0;
    }
    // Other code that clears or blits expects no scissor, such as the first clear of a new target
    // in EnsureTarget.
    glDisable(GL_SCISSOR_TEST);
    glBindSampler(0, 0); // the textures' own filtering for anything else
    mCommands.clear();
    mVertices.clear();
    mIndices.clear();
    mParts.clear();
    mCleared = false;
    // The draws that used these textures have been issued, and OpenGL lets issued work finish with
    // a deleted texture.
    for (GLuint name : mDeleteAfterFlush) glDeleteTextures(1, &name);
    mDeleteAfterFlush.clear();
}

void CGlRender::Draw(const qeldevice::SDrawBatch& b)
{
    if (!b.vertices || b.vertexCount == 0 || !Live() || !EnsureTarget()) return;
    if (b.indices) {
        // An index past the vertices would read outside the buffer.
        for (std::size_t i = 0; i < b.indexCount; ++i)
            if (b.indices[i] >= b.vertexCount) return;
    }
    // An unknown handle leaves this null, and Record then uses the white texture, so the shape
    // still shows in its vertex colours.
    const STexture* texture = nullptr;
    if (b.texture) {
        auto it = mTextures.find(b.texture);
        if (it != mTextures.end()) texture = &it->second;
    }
    SBox viewport{0, 0, mTargetW, mTargetH};
    const float W = static_cast<float>(mTargetW), H = static_cast<float>(mTargetH);
    const float sx = W / static_cast<float>(std::max(1, mWindow->Width()));
    const float sy = H / static_cast<float>(std::max(1, mWindow->Height()));
    M4 mvp;
    if (b.interface2D) {
        R2 vp = mInterface;
        if (!mHaveViewports) {
            // The largest 4:3 area, centred. On 1920 x 1080 the scale is the smaller of 1.875 and
            // 1.40625, so the area is 1440 x 1080 and runs from x = 240 to 1680.
            const float s = std::min(W / 1024.0f, H / 768.0f);
            vp = R2((W - 1024.0f * s) * 0.5f, (H - 768.0f * s) * 0.5f, (W + 1024.0f * s) * 0.5f,
                    (H + 768.0f * s) * 0.5f);
        } else {
            vp = R2(vp.left * sx, vp.top * sy, vp.right * sx, vp.bottom * sy);
        }
        // InterfaceToClip already places the area within the whole target, so the viewport stays
        // whole, unlike for the scene below.
        mvp = b.world * InterfaceToClip(vp, W, H);
    } else {
        if (mHaveViewports) {
            const int x = static_cast<int>(std::lround(mField.left * sx));
            const int w = static_cast<int>(std::lround(mField.right * sx)) - x;
            const int top = static_cast<int>(std::lround(mField.top * sy));
            const int h = static_cast<int>(std::lround(mField.bottom * sy)) - top;
            // The scene's projection fills the field only. OpenGL counts rows from the bottom, so
            // the field's bottom edge becomes y0.
            viewport = SBox{x, mTargetH - (top + h), x + w, mTargetH - top};
        }
        mvp = b.world * mViewProj;
    }
    Record(b.vertices, b.vertexCount, b.indices, b.indexCount, mvp, texture, b.alpha, b.blend, b.alphaRef,
           b.depthTest, b.depthWrite, b.useTextureMatrix ? &b.textureMatrix : nullptr, viewport);
}

// Needs no context, so fonts can be loaded before Init or without OpenGL.
std::uint32_t CGlRender::LoadFont(const qeldevice::SFileBytes& file) { return mText.AddFace(file); }

// Layout may add glyphs to the pages, so it runs first, then the changed pages are uploaded, and
// only then are the draws kept, with the content numbers of the fresh pages.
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
        STexture& t = mPageTextures[static_cast<int>(i)];
        // The upload gives the page a new content number, so older text on the same page is
        // redrawn once more even though it looks the same.
        Upload(t, CTextEngine::kPageSize, CTextEngine::kPageSize, p.rgba.data(), false);
        p.dirty = false;
    }
    const float W = static_cast<float>(mTargetW), H = static_cast<float>(mTargetH);
    const float sx = W / static_cast<float>(std::max(1, mWindow->Width()));
    const float sy = H / static_cast<float>(std::max(1, mWindow->Height()));
    const M4 mvp = PixelToClip(W, H, sx, sy);
    const SBox viewport{0, 0, mTargetW, mTargetH};
    for (const auto& [page, vertices] : quads.byPage) {
        auto it = mPageTextures.find(page);
        if (it == mPageTextures.end() || !it->second.name || vertices.empty()) continue;
        // Text neither tests nor writes depth, so it lies over whatever was drawn before it, and
        // draws kept later can cover it.
        Record(vertices.data(), vertices.size(), nullptr, 0, mvp, &it->second, 1.0f,
               qeldevice::EBlend::Alpha, 0.0f, false, false, nullptr, viewport);
    }
}

// Draws what has been kept so far and reads the off-screen buffer. Draws that follow without a new
// Clear go over that picture, and the next cleared frame is then drawn whole. On false the
// caller's values are untouched.
bool CGlRender::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height)
{
    if (!Live() || !mFbo) return false;
    Flush();
    width = mTargetW;
    height = mTargetH;
    const std::size_t row = std::size_t(width) * 4;
    std::vector<std::uint8_t> bottomUp(row * std::size_t(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    rgba.resize(bottomUp.size());
    // OpenGL delivers the bottom row first and the caller gets the top row first: in an image 3
    // rows high, row 0 is taken from row 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba.data() + std::size_t(y) * row, bottomUp.data() + std::size_t(height - 1 - y) * row, row);
    // The frame has no meaningful alpha: a screenshot is opaque.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

} // namespace sdldevice
