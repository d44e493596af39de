#include "device/RealDevices.h"

#include "GlRender.h"
#include "MixerAudio.h"
#include "SdlWindow.h"
#include "sdldevice/SdlDevices.h"

namespace sdldevice {

qeldevice::SDevices CreateSdlDevices()
{
    qeldevice::SDevices d;
    d.window = std::make_unique<CSdlWindow>();
    d.render = std::make_unique<CGlRender>();
    d.audio = std::make_unique<CMixerAudio>();
    return d;
}

bool RenderHasGL(const qeldevice::IRenderDevice* render)
{
    const auto* gl = dynamic_cast<const CGlRender*>(render);
    return gl && gl->HasGL();
}

std::string DescribeRender(const qeldevice::IRenderDevice* render)
{
    const auto* gl = dynamic_cast<const CGlRender*>(render);
    return gl ? gl->Describe() : std::string("not the OpenGL render device");
}

void SetRenderPartialRedraw(qeldevice::IRenderDevice* render, bool on)
{
    if (auto* gl = dynamic_cast<CGlRender*>(render)) gl->SetPartialRedraw(on);
}

double RenderRedrawShare(const qeldevice::IRenderDevice* render)
{
    const auto* gl = dynamic_cast<const CGlRender*>(render);
    return gl ? gl->LastRedrawShare() : 1.0;
}

} // namespace sdldevice

namespace qeldevice {

// Every later engine core opens an SDL window with OpenGL and SDL2_mixer
// sound; each device falls back on its own (offscreen drawing, no drawing,
// silence) when the machine has no display or no sound card.
void InstallRealDevices() { SetDeviceFactory(&sdldevice::CreateSdlDevices); }

} // namespace qeldevice

#if defined(__SANITIZE_ADDRESS__)
// Sanitizer builds: the leak checker cannot read the thread-local blocks that
// Mesa's software OpenGL hands out, and crashes trying; it keeps to the
// static thread-local storage instead. (The environment can still say
// otherwise.)
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif
