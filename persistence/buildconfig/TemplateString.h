#pragma once
#include <functional>
#include <optional>
#include <string>

#include "framework/containers/OrderedMap.h"

namespace Shell::Tools::Class {

// Placeholder -> replacement; a null replacement empties its placeholder.
using TemplateReplacements = Velkor::Tools::OrderedMap<std::string, std::optional<std::string>>;
// Key -> the regular expression that finds its placeholder.
using TemplatePattern = std::function<std::string(const std::string& key)>;

// Fills "{{key}}" placeholders, one key after the other in the map's order, each working on
// the text the previous keys left (so a value may bring in a later key's placeholder).
class TemplateString {
public:
    // Without templatePredica the placeholder "{{key}}" is matched literally, whatever the
    // key holds; a templatePredica returns a regular expression of its own. Replacements are
    // inserted as they are: "$" in a value is not a group reference.
    static std::string replace(const std::string& input, const TemplateReplacements& replacements,
                               const TemplatePattern& templatePredica = {});
};

}  // namespace Shell::Tools::Class
