#pragma once
#include <string>

namespace engine {

// What the device says about itself. A desktop has no phone identifier: the identifier
// is derived from the machine's id (stable across runs, never the raw id), or drawn once
// per process where there is none.
class SystemInfo {
public:
    static const std::string& DeviceUniqueIdentifier();
    // "<system> <machine>", e.g. "Linux x86_64".
    static const std::string& DeviceModel();
    static void Set(std::string identifier, std::string model);
    static void Reset();
};

}  // namespace engine
