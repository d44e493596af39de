#pragma once
// The seam between the engine and the machine. Each engine service that
// reaches hardware goes through one of these interfaces. The null devices
// (always built) keep state and timing but draw and play nothing; the real
// devices (SDL2, OpenGL, SDL2_mixer) plug in behind the same interfaces.
#include "qelcore/QelMath.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qeldevice {

struct SDisplayModeInfo {
    int width = 0;
    int height = 0;
    std::vector<int> refreshRates;
};

// Window events delivered to the engine's window system, which turns them
// into the window messages the game's window procedure handles.
enum class EWindowEvent { Activate, Deactivate, Minimize, Restore, Close, Expose, SettingsChange };

// Input state as the devices see it, keyed by the game's codes (DirectInput
// scan codes, Windows virtual keys, mouse buttons 0 left / 1 right).
struct SInputEvent {
    enum EKind { KeyDown, KeyUp, ButtonDown, ButtonUp, MouseMove, Char } kind = MouseMove;
    int scanCode = 0;   // keys
    int virtualKey = 0; // keys
    int button = 0;     // buttons
    int x = 0, y = 0;   // window pixels (mouse)
    wchar_t ch = 0;     // typed character
};

class IWindowDevice {
public:
    virtual ~IWindowDevice() = default;
    virtual bool Create(const std::wstring& title, int width, int height, bool fullScreen) = 0;
    virtual bool Recreate(int width, int height, bool fullScreen) = 0;
    virtual void Destroy() = 0;
    virtual bool Exists() const = 0;
    // Pumps pending events; returns false when none was pending.
    virtual bool Pump(std::vector<EWindowEvent>& windowEvents, std::vector<SInputEvent>& inputEvents) = 0;
    virtual void DesktopSize(int& width, int& height) const = 0;
    virtual std::vector<SDisplayModeInfo> DisplayModes() const = 0;
    virtual bool CanShowWindowed(int width, int height) const = 0;
    virtual void ShowSystemCursor(bool show) = 0;
    virtual void RaiseWindow() = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool IsFullScreen() const = 0;
    // Why the last Create or Recreate failed, in words for the player; empty
    // when it did not fail or the device cannot tell.
    virtual std::wstring Failure() const { return {}; }
};

// One textured, coloured triangle list in world space, ready to draw.
struct SDeviceVertex {
    float x, y, z;
    std::uint32_t diffuse; // ARGB
    float u, v;
};
static_assert(sizeof(SDeviceVertex) == 24, "vertex layout is 24 bytes");

enum class EBlend { Opaque, Alpha, Additive, AlphaTest };

struct SDrawBatch {
    const SDeviceVertex* vertices = nullptr;
    std::size_t vertexCount = 0;
    const std::uint16_t* indices = nullptr; // null: vertices are a plain triangle list
    std::size_t indexCount = 0;
    std::uint32_t texture = 0; // device texture handle, 0 = none
    qelmath::Mat4<float> world = qelmath::Mat4<float>::Identity();
    qelmath::Mat4<float> textureMatrix = qelmath::Mat4<float>::Identity();
    bool useTextureMatrix = false;
    float alpha = 1.0f;
    EBlend blend = EBlend::Alpha;
    float alphaRef = 0.5f;   // alpha test threshold (EBlend::AlphaTest)
    bool depthTest = false;
    bool depthWrite = false;
    // Interface space (x -512..512 right, z -384..384 up, y height) drawn into
    // the interface viewport, instead of the view and projection.
    bool interface2D = false;
};

// One text, laid out and drawn by the device. The rectangle is in pixels of
// the frame that `transform` maps to window pixels (row vectors: window
// point = (x, y, 0, 1) * transform; identity = the rectangle is in window
// pixels already). Lines break at '\n', and with wordWrap also between words
// where a line would run past the rectangle's width. Nothing is clipped; with
// shrinkToFit the face is made smaller instead of running past the rectangle.
struct STextDraw {
    enum EHAlign { Left, HCenter, Right };
    enum EVAlign { Top, VCenter, Bottom };
    std::uint32_t font = 0;  // a LoadFont handle; 0 = the device's default face
    int pixelHeight = 16;    // the face's size in window pixels
    bool bold = false;
    const wchar_t* text = nullptr;
    std::size_t length = 0;
    qelmath::Rect2<float> rect;
    std::uint32_t argb = 0xFFFFFFFFu;
    EHAlign hAlign = Left;
    EVAlign vAlign = Top;
    bool wordWrap = false;
    // A text wider or taller than the rectangle is drawn with a face small
    // enough to fit it (the lines break as they would at that size).
    bool shrinkToFit = false;
    float extraAdvance = 0.0f;   // pixels added after every character
    float extraLineGap = 0.0f;   // pixels added between lines
    qelmath::Mat4<float> transform = qelmath::Mat4<float>::Identity();
};

// A file's bytes as the engine hands them over (a read-only mapping or a
// copy): they stay valid for as long as owner, or a copy of it, lives.
struct SFileBytes {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::shared_ptr<const void> owner;
};

class IRenderDevice {
public:
    virtual ~IRenderDevice() = default;
    virtual bool Init(IWindowDevice* window, int width, int height) = 0;
    virtual void Shutdown() = 0;
    virtual void SetViewProjection(const qelmath::Mat4<float>& view, const qelmath::Mat4<float>& projection) = 0;
    virtual void Clear(std::uint32_t argb) = 0;
    virtual void Present() = 0;
    // Texels are the render system's own: one 0xAARRGGBB word each, row by
    // row from the top (no conversion on the way to the device).
    virtual std::uint32_t CreateTexture(int width, int height, const std::uint32_t* argb) = 0;
    virtual void UpdateTexture(std::uint32_t handle, int width, int height, const std::uint32_t* argb) = 0;
    virtual void DeleteTexture(std::uint32_t handle) = 0;
    // True for a device whose textures must measure powers of two.
    virtual bool NeedsPowerOfTwo() const { return false; }
    virtual void Draw(const SDrawBatch& batch) = 0;
    // Where the frame goes in window pixels: the field (what the view and
    // projection show) and the 1024 x 768 interface area. Drawing stays inside
    // the field rectangle. Devices without pixels ignore it.
    virtual void SetViewports(const qelmath::Rect2<float>& field, const qelmath::Rect2<float>& interface2D) {}
    // A font from the bytes of its file (TrueType); a handle, 0 when the
    // device cannot use it (its text then falls back to the default face).
    // A device that keeps the face keeps file.owner with it.
    virtual std::uint32_t LoadFont(const SFileBytes& file) { return 0; }
    virtual void DrawText(const STextDraw& text) {}
    // Reads back the last presented frame as RGBA rows, top row first (screenshots).
    virtual bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) = 0;
};

class IAudioDevice {
public:
    virtual ~IAudioDevice() = default;
    virtual bool Open() = 0;
    virtual void Close() = 0;
    // Open succeeded and Close has not been called since.
    virtual bool IsOpen() const { return true; }
    // Decoded PCM or a file's bytes; returns a handle, 0 on failure.
    virtual std::uint32_t LoadSound(const std::vector<std::uint8_t>& fileBytes) = 0;
    virtual void FreeSound(std::uint32_t handle) = 0;
    // Starts a voice; returns a voice id, 0 on failure.
    virtual std::uint32_t Start(std::uint32_t sound, bool loop, float volume, float fadeInSeconds) = 0;
    virtual void StopVoice(std::uint32_t voice, float fadeOutSeconds) = 0;
    virtual void PauseVoice(std::uint32_t voice, bool paused) = 0;
    virtual void SetVoiceVolume(std::uint32_t voice, float volume) = 0;
    virtual bool VoicePlaying(std::uint32_t voice) const = 0;
    virtual void PauseAll(bool paused) = 0;
};

// The set of devices an engine core runs on.
struct SDevices {
    std::unique_ptr<IWindowDevice> window;
    std::unique_ptr<IRenderDevice> render;
    std::unique_ptr<IAudioDevice> audio;
};

// Makes the devices of a new engine core. The default factory makes the null
// devices; the real device library installs its own at start-up.
using DeviceFactory = std::function<SDevices()>;
void SetDeviceFactory(DeviceFactory factory);
SDevices CreateDevices();
SDevices CreateNullDevices();

// Test hooks of the null window: the events queued here are what the next
// Pump of an existing null window returns (all null windows share one queue).
void QueueNullWindowEvent(EWindowEvent e);
void QueueNullInputEvent(const SInputEvent& e);
void ClearNullEventQueues();

} // namespace qeldevice
