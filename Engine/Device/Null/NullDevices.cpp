// Devices with no pixels and no sound: they keep the state the engine asks
// for (window size, textures, voices with their timing) so the game runs the
// same way headless, in tests and on CI.
#include "device/Devices.h"

#include <map>

namespace qeldevice {

namespace {

// Events a test queued for the null window (see QueueNullWindowEvent).
struct SNullQueues {
    std::vector<EWindowEvent> window;
    std::vector<SInputEvent> input;
};
// One set of queues serves every null window, so events queued before a window is created, or
// while it is destroyed, wait here until an existing window pumps them.
SNullQueues& NullQueues()
{
    static SNullQueues q;
    return q;
}

class CNullWindow final : public IWindowDevice {
public:
    bool Create(const std::wstring&, int width, int height, bool fullScreen) override
    {
        mExists = true;
        mWidth = width;
        mHeight = height;
        mFull = fullScreen;
        return true;
    }
    // Goes through Create, so it also brings back a window that was destroyed.
    bool Recreate(int width, int height, bool fullScreen) override { return Create(L"", width, height, fullScreen); }
    void Destroy() override { mExists = false; }
    bool Exists() const override { return mExists; }
    // Appends to the caller's lists without clearing them and then empties the queues, so each
    // event is handed out once. Returns true only when it delivered something. A window that does
    // not exist returns false and leaves the queued events for later.
    bool Pump(std::vector<EWindowEvent>& windowEvents, std::vector<SInputEvent>& inputEvents) override
    {
        if (!mExists) return false;
        SNullQueues& q = NullQueues();
        bool any = !q.window.empty() || !q.input.empty();
        windowEvents.insert(windowEvents.end(), q.window.begin(), q.window.end());
        inputEvents.insert(inputEvents.end(), q.input.begin(), q.input.end());
        q.window.clear();
        q.input.clear();
        return any;
    }
    void DesktopSize(int& width, int& height) const override { width = 1920; height = 1080; }
    std::vector<SDisplayModeInfo> DisplayModes() const override
    {
        return {{800, 600, {60}}, {1024, 768, {60, 75}}, {1280, 720, {60}}, {1280, 1024, {60}},
                {1920, 1080, {60}}};
    }
    // Both sides must be strictly smaller than the desktop of DesktopSize: 1280 x 720 fits in a
    // window, while 1920 x 1080 and 1920 x 600 do not.
    bool CanShowWindowed(int width, int height) const override { return width < 1920 && height < 1080; }
    void ShowSystemCursor(bool) override {}
    void RaiseWindow() override {}
    int Width() const override { return mWidth; }
    int Height() const override { return mHeight; }
    bool IsFullScreen() const override { return mFull; }

private:
    bool mExists = false;
    int mWidth = 0, mHeight = 0;
    bool mFull = false;
};

class CNullRender final : public IRenderDevice {
public:
    bool Init(IWindowDevice*, int, int) override { return true; }
    // The handle counter keeps running, so a texture made after a new Init does not take the
    // number of one made before.
    void Shutdown() override { mTextures.clear(); }
    void SetViewProjection(const qelmath::Mat4<float>&, const qelmath::Mat4<float>&) override {}
    void Clear(std::uint32_t) override {}
    void Present() override {}
    // The counter is raised before use, so the first handle is 1 and 0 stays free to mean no
    // texture.
    std::uint32_t CreateTexture(int width, int height, const std::uint32_t*) override
    {
        mTextures[++mNext] = {width, height};
        return mNext;
    }
    void UpdateTexture(std::uint32_t, int, int, const std::uint32_t*) override {}
    void DeleteTexture(std::uint32_t handle) override { mTextures.erase(handle); }
    void Draw(const SDrawBatch&) override {}
    bool ReadPixels(std::vector<std::uint8_t>&, int&, int&) override { return false; }

private:
    std::map<std::uint32_t, std::pair<int, int>> mTextures;
    std::uint32_t mNext = 0;
};

class CNullAudio final : public IAudioDevice {
public:
    bool Open() override { return mOpen = true; }
    void Close() override
    {
        mVoices.clear();
        mOpen = false;
    }
    bool IsOpen() const override { return mOpen; }
    // Sound ids start at 1. Empty data gives 0, which Start refuses.
    std::uint32_t LoadSound(const std::vector<std::uint8_t>& bytes) override { return bytes.empty() ? 0 : ++mNextSound; }
    void FreeSound(std::uint32_t) override {}
    // Only a zero sound is refused; an id is not checked against the sounds loaded. The stored
    // flag is the loop request, and VoicePlaying answers from it alone.
    std::uint32_t Start(std::uint32_t sound, bool loop, float, float) override
    {
        if (!sound) return 0;
        mVoices[++mNextVoice] = loop;
        return mNextVoice;
    }
    void StopVoice(std::uint32_t voice, float) override { mVoices.erase(voice); }
    void PauseVoice(std::uint32_t, bool) override {}
    void SetVoiceVolume(std::uint32_t, float) override {}
    // A one-shot voice of the null device ends at once; a loop plays until stopped.
    bool VoicePlaying(std::uint32_t voice) const override
    {
        auto it = mVoices.find(voice);
        return it != mVoices.end() && it->second;
    }
    void PauseAll(bool) override {}

private:
    std::map<std::uint32_t, bool> mVoices;
    std::uint32_t mNextSound = 0, mNextVoice = 0;
    bool mOpen = false;
};

DeviceFactory g_Factory;

} // namespace

SDevices CreateNullDevices()
{
    SDevices d;
    d.window = std::make_unique<CNullWindow>();
    d.render = std::make_unique<CNullRender>();
    d.audio = std::make_unique<CNullAudio>();
    return d;
}

void QueueNullWindowEvent(EWindowEvent e) { NullQueues().window.push_back(e); }
void QueueNullInputEvent(const SInputEvent& e) { NullQueues().input.push_back(e); }
// The queues outlive the windows, so events left over from one run would reach the next window
// that pumps unless they are dropped here.
void ClearNullEventQueues()
{
    NullQueues().window.clear();
    NullQueues().input.clear();
}

void SetDeviceFactory(DeviceFactory factory) { g_Factory = std::move(factory); }

// Until SetDeviceFactory has been given a usable factory, callers get the null devices, so a
// program that sets none runs headless.
SDevices CreateDevices() { return g_Factory ? g_Factory() : CreateNullDevices(); }

} // namespace qeldevice
