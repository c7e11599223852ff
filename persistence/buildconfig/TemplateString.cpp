/*
 * Runs one regex replacement over the whole text per key, feeding each result to the next. The two
 * helpers escape different sides: one the pattern, the other the inserted value.
 */
#include "persistence/buildconfig/TemplateString.h"

#include <regex>

#include "engine/core/Debug.h"

namespace Shell::Tools::Class {
namespace {

// Puts a backslash before each special character, so a key "a.b" matches only a real dot.
std::string EscapedForRegex(const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

std::string EscapedForFormat(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // The replacement format reads "$$" as one dollar sign: "$5" becomes "$$5" here and comes
        // out as "$5".
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

}  // namespace

std::string TemplateString::replace(const std::string& input, const TemplateReplacements& replacements,
                                    const TemplatePattern& templatePredica) {
    std::string text = input;
    for (const auto& [key, value] : replacements) {
        const std::string pattern = templatePredica ? templatePredica(key) : "{{" + key + "}}";
        engine::Debug::Log("replacement string " + pattern);
        const std::regex matcher(templatePredica ? pattern : EscapedForRegex(pattern));
        text = std::regex_replace(text, matcher, EscapedForFormat(value.value_or("")));
    }
    return text;
}

}  // namespace Shell::Tools::Class
