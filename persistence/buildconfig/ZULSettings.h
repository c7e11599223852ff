#pragma once
#include <string>

namespace Velkor::Shell::Tools::ZUL {

// How an optional framework package names its build flag ("ZUL_SHOP", ...). The build
// configuration reads it; nothing at run time depends on it.
class ZULSettings {
public:
    virtual ~ZULSettings() = default;
    virtual std::string GetBuildFlagName() const = 0;
};

}  // namespace Velkor::Shell::Tools::ZUL
