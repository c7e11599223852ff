// Any text is a device profile or a std::runtime_error naming what is wrong; no other
// exception, no crash.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "device/Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        device::Profile profile = device::Profile::Parse(text);
        (void)profile.Placement("interstitial_main").OpensAtLevel(3);
    } catch (const std::runtime_error& e) {
        if (std::string(e.what()).size() > 600) __builtin_trap();
    }
    return 0;
}
