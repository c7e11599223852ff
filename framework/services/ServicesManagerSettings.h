#pragma once
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace Velkor::Services {

// Entry i of both lists describes one service: the key callers look it up by, and the
// name of the type to create.
class ServicesManagerSettings : public engine::Asset {
public:
    std::vector<std::string> registeredServices;
    std::vector<std::string> servicesAssemblyNames;
};

// Declared beside the settings with the same lists; the registry does not read it.
class ServicesInitOrder : public engine::Asset {
public:
    std::vector<std::string> registeredServices;
    std::vector<std::string> servicesAssemblyNames;
};

}  // namespace Velkor::Services
