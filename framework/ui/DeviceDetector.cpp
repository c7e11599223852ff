/*
 * Sorts the device into phone or tablet by its screen and keeps the answer in one static that the
 * getters share. The first query computes it; later ones return the stored value until the reset
 * hook puts it back to UNKNOWN.
 */
#include "framework/ui/DeviceDetector.h"

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/core/Statics.h"

namespace Velkor::Tools {

namespace {
DeviceDetector::DEVICE_TYPE active_device = DeviceDetector::DEVICE_TYPE::UNKNOWN;
const engine::StaticReset reset{[] { active_device = DeviceDetector::DEVICE_TYPE::UNKNOWN; }};
}  // namespace

const std::vector<std::string> DeviceIdentifier::_devicesWithNotch = {
    "iPhone10,3", "iPhone10,6", "iPhone11,8", "iPhone11,2", "iPhone11,4", "iPhone12,1", "iPhone12,3", "iPhone12,5"};

DeviceDetector::DEVICE_TYPE DeviceDetector::TypeOfScreen(int width, int height, float dpi) {
    // Pixels over density give inches: 1080 by 1920 at 400 dpi is 2.7 by 4.8, a diagonal of about
    // 5.5 and so a phone.
    const float inchesX = static_cast<float>(width) / dpi;
    const float inchesY = static_cast<float>(height) / dpi;
    const float diagonal = std::sqrt(inchesX * inchesX + inchesY * inchesY);
    return diagonal > TabletDiagonalInches ? DEVICE_TYPE::TABLET : DEVICE_TYPE::PHONE;
}

DeviceDetector::DEVICE_TYPE DeviceDetector::GetAndroidDeviceType() {
    // UNKNOWN doubles as the mark for "not computed yet"; TypeOfScreen never returns it.
    if (active_device == DEVICE_TYPE::UNKNOWN)
        active_device = TypeOfScreen(engine::Screen::Width(), engine::Screen::Height(), engine::Screen::Dpi());
    return active_device;
}

DeviceDetector::DEVICE_TYPE DeviceDetector::GetDeviceType() {
    return active_device != DEVICE_TYPE::UNKNOWN ? active_device : GetAndroidDeviceType();
}

DeviceDetector::DEVICE_TYPE DeviceDetector::GetDeviceTypeWithoutEditor() { return GetDeviceType(); }

}  // namespace Velkor::Tools
