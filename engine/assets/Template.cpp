/*
 * Keeps a JSON tree behind a shared handle, taken ready-made or parsed from stored text on the
 * first Get; each assignment or Defer starts a new Source, so earlier copies keep the old tree.
 */
#include "engine/assets/Template.h"

#include <mutex>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/assets/JsonReader.h"

namespace engine {

struct TemplateData::Source {
    std::mutex lock;
    bool built = false;
    nlohmann::json tree;
    std::shared_ptr<const std::string> text;  // dropped once the tree is built
    std::string name;
};

// The explicit copy is an rvalue, so this picks the move overload; passing tree itself would
// recurse without end.
TemplateData& TemplateData::operator=(const nlohmann::json& tree) { return *this = nlohmann::json(tree); }

TemplateData& TemplateData::operator=(nlohmann::json&& tree) {
    source_ = std::make_shared<Source>();
    source_->tree = std::move(tree);
    source_->built = true;
    return *this;
}

void TemplateData::Defer(std::string text, std::string name) {
    Defer(std::make_shared<const std::string>(std::move(text)), std::move(name));
}

void TemplateData::Defer(std::shared_ptr<const std::string> text, std::string name) {
    source_ = std::make_shared<Source>();
    source_->text = std::move(text);
    source_->name = std::move(name);
}

const nlohmann::json& TemplateData::Get() const {
    static const nlohmann::json null;
    if (!source_) return null;
    std::lock_guard guard(source_->lock);
    if (!source_->built) {
        // Parsing under the lock means handles sharing this Source parse once. If Parse throws,
        // built stays false and the text remains for the next Get.
        source_->tree = JsonReader::Parse(*source_->text, source_->name);
        source_->built = true;
        source_->text.reset();
    }
    return source_->tree;
}

}  // namespace engine
