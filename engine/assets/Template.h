#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/Asset.h"

namespace engine {

// A reusable object tree, as a data file under <assets>/Prefabs/ (same form as a scene).
class Template : public Asset {
public:
    nlohmann::json data;
    std::string file;  // where it was read from, for error messages
};

}  // namespace engine
