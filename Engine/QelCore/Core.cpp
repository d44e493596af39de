#include "qelcore/Core.h"

namespace qelcore {

namespace {

// A device set given by a caller may leave some devices out; those run on
// the null devices, so every subsystem always has something to talk to.
qeldevice::SDevices Complete(qeldevice::SDevices d)
{
    if (!d.window || !d.render || !d.audio) {
        qeldevice::SDevices null = qeldevice::CreateNullDevices();
        if (!d.window) d.window = std::move(null.window);
        if (!d.render) d.render = std::move(null.render);
        if (!d.audio) d.audio = std::move(null.audio);
    }
    return d;
}

} // namespace

CCore::CCore() : mDevices(Complete(qeldevice::CreateDevices())) {}

CCore::CCore(qeldevice::SDevices devices) : mDevices(Complete(std::move(devices))) {}

CCore::~CCore()
{
    // The reverse of the order the subsystems start on them.
    mDevices.audio.reset();
    mDevices.render.reset();
    mDevices.window.reset();
}

} // namespace qelcore
