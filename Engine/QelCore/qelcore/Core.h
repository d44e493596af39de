#pragma once
// The low-level core under the game core: owns the devices.
#include "device/Devices.h"

namespace qelcore {

class CCore {
public:
    CCore();
    explicit CCore(qeldevice::SDevices devices);
    ~CCore();
    qeldevice::IWindowDevice* GetWindowDevice() const { return mDevices.window.get(); }
    qeldevice::IRenderDevice* GetRenderDevice() const { return mDevices.render.get(); }
    // The low-level sound device (handed to the video player).
    qeldevice::IAudioDevice* GetSound() const { return mDevices.audio.get(); }

private:
    qeldevice::SDevices mDevices;
};

} // namespace qelcore
