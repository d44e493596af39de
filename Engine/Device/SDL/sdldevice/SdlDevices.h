#pragma once
// The real devices one by one (the game installs them all with
// qeldevice::InstallRealDevices), and what the render device runs on.
#include "device/Devices.h"

#include <string>

namespace sdldevice {

qeldevice::SDevices CreateSdlDevices();
// True when the render device draws through OpenGL (it started on a window
// with a context); false for any other device.
bool RenderHasGL(const qeldevice::IRenderDevice* render);
// The OpenGL version, renderer and video driver, or why nothing is drawn.
std::string DescribeRender(const qeldevice::IRenderDevice* render);
// The OpenGL device draws again only what changed since the frame before;
// off, it draws every frame whole (the same picture, to compare with).
void SetRenderPartialRedraw(qeldevice::IRenderDevice* render, bool on);
// The share of the frame the last presented frame drew again (1: all of it,
// and for any other device).
double RenderRedrawShare(const qeldevice::IRenderDevice* render);

} // namespace sdldevice
