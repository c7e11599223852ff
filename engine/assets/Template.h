#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/assets/Asset.h"

namespace engine {

// A template's object tree, held by a handle: components that reference templates include
// Template.h, and it should not bring them the JSON library. Copies share one tree.
class TemplateData {
public:
    TemplateData& operator=(const nlohmann::json& tree);
    TemplateData& operator=(nlohmann::json&& tree);
    // The tree is built from `text` (already checked to be valid) the first time it is
    // asked for: a game holds dozens of level templates and plays one at a time. `name`
    // stands for the file in error messages.
    void Defer(std::string text, std::string name);
    // The same, sharing a text that other readers (a check still running) hold too.
    void Defer(std::shared_ptr<const std::string> text, std::string name);
    // Null when nothing was set. Throws AssetError when deferred text cannot be read.
    const nlohmann::json& Get() const;

private:
    struct Source;
    std::shared_ptr<Source> source_;
};

// A reusable object tree, as a data file under <assets>/Prefabs/ (same form as a scene).
class Template : public Asset {
public:
    TemplateData data;
    std::string file;  // where it was read from, for error messages
};

}  // namespace engine
