#pragma once
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace Velkor::Tools {

// The build's tester configuration: whether every copy counts as a developer build, and
// the staff's game-account ids (kept in configuration, never in the source).
class IsVelkorerSettings : public engine::Asset {
public:
    bool EnforceAndroid = false;
    std::vector<std::string> VelkorerGameAccounts;
};

}  // namespace Velkor::Tools
