#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/assets/Asset.h"

namespace engine {

// A template's object tree, held by a handle: components that reference templates include
// Template.h, and it should not bring them the JSON library.
class TemplateData {
public:
    TemplateData& operator=(const nlohmann::json& tree);
    TemplateData& operator=(nlohmann::json&& tree);
    const nlohmann::json& Get() const;  // null when nothing was set

private:
    std::shared_ptr<const nlohmann::json> tree_;
};

// A reusable object tree, as a data file under <assets>/Prefabs/ (same form as a scene).
class Template : public Asset {
public:
    TemplateData data;
    std::string file;  // where it was read from, for error messages
};

}  // namespace engine
