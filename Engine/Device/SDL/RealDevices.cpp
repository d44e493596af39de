#include "device/RealDevices.h"

#include "device/Devices.h"

namespace qeldevice {

// Until the SDL devices exist the game runs on the null devices.
void InstallRealDevices() { SetDeviceFactory(nullptr); }

} // namespace qeldevice
