#pragma once
#include <string>
#include <vector>

namespace Velkor::Tools {

class DeviceIdentifier {
public:
    static const std::vector<std::string> _devicesWithNotch;
    // No notch is reported on this platform; the list serves the other one.
    static bool HasNotch() { return false; }
};

// Phone or tablet, from the screen's diagonal in inches; computed once per run.
class DeviceDetector {
public:
    enum class DEVICE_TYPE { UNKNOWN = 0, PHONE = 1, TABLET = 2, EDITOR = 3 };

    static DEVICE_TYPE GetAndroidDeviceType();
    static DEVICE_TYPE GetDeviceType();
    static DEVICE_TYPE GetDeviceTypeWithoutEditor();

    // Above this diagonal a device is a tablet. A density of 0 makes every diagonal
    // infinite, hence a tablet.
    static constexpr float TabletDiagonalInches = 6.5f;
    static DEVICE_TYPE TypeOfScreen(int width, int height, float dpi);
};

}  // namespace Velkor::Tools
