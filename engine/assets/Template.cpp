#include "engine/assets/Template.h"

#include <nlohmann/json.hpp>
#include <utility>

namespace engine {

TemplateData& TemplateData::operator=(const nlohmann::json& tree) {
    tree_ = std::make_shared<const nlohmann::json>(tree);
    return *this;
}

TemplateData& TemplateData::operator=(nlohmann::json&& tree) {
    tree_ = std::make_shared<const nlohmann::json>(std::move(tree));
    return *this;
}

const nlohmann::json& TemplateData::Get() const {
    static const nlohmann::json null;
    return tree_ ? *tree_ : null;
}

}  // namespace engine
