// Program entry: the game runs on the real devices (window, OpenGL, sound);
// everything else starts in WinMain.
#include "GameApp.h"
#include "device/RealDevices.h"

int main()
{
    qeldevice::InstallRealDevices();
    return WinMain();
}
