/*
 * Converts saved settings to lines of text and back. Escape keeps the separators out of keys and
 * string values, so the reader can split on raw newlines and tabs first and unescape each field
 * afterwards. The type word in the middle field picks how the value is read, and the first line
 * that does not fit ends the parse with an error.
 */
#include "PrefsText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "Shown.h"

namespace golf {
namespace {

// Indexed by PrefValue::index(), so the order has to match the variant's alternatives; the
// assertion below checks only the count. ReadValue relies on the same positions.
constexpr std::array<const char*, 3> kTypeNames = {"int", "float", "string"};
static_assert(std::variant_size_v<engine::PrefValue> == kTypeNames.size());

// The backslash has to be escaped too: otherwise a value holding a backslash followed by the
// letter t would read back as a tab.
std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

std::optional<std::string> Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // A lone backslash at the end has nothing to escape, and reading on would run past the
        // text.
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
            case '\\': out += '\\'; break;
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            default: return std::nullopt;
        }
    }
    return out;
}

std::string ValueText(const engine::PrefValue& value) {
    if (auto* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (auto* s = std::get_if<std::string>(&value)) return Escape(*s);
    std::array<char, 32> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::get<float>(value));
    return std::string(buffer.data(), end);
}

template <class T>
std::optional<engine::PrefValue> ReadNumber(std::string_view text) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole field must be one number: "12 " or "1.5" read as an int leaves end short of the
    // field's end and is refused.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return engine::PrefValue(value);
}

std::optional<engine::PrefValue> ReadValue(std::string_view type, std::string_view text) {
    if (type == kTypeNames[0]) return ReadNumber<int>(text);
    if (type == kTypeNames[1]) return ReadNumber<float>(text);
    if (type == kTypeNames[2]) {
        auto s = Unescape(text);
        return s ? std::optional<engine::PrefValue>(std::move(*s)) : std::nullopt;
    }
    return std::nullopt;
}

// Returns at least one part and keeps empty ones, so an empty string value still makes three
// fields. The parts point into the line's text and are valid only as long as it is.
std::vector<std::string_view> Split(std::string_view line, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t at; (at = line.find(separator, start)) != std::string_view::npos; start = at + 1)
        parts.push_back(line.substr(start, at - start));
    parts.push_back(line.substr(start));
    return parts;
}

}  // namespace

std::string FormatPrefs(const engine::PrefEntries& entries) {
    // The entries' map already orders keys by bytes, which is what "sorted" means here:
    // the same on every machine, whatever its locale.
    std::string out;
    for (const auto& [key, value] : entries)
        out += Escape(key) + '\t' + kTypeNames[value.index()] + '\t' + ValueText(value) + '\n';
    return out;
}

engine::Result<engine::PrefEntries> ParsePrefs(std::string_view text) {
    engine::PrefEntries entries;
    auto lines = Split(text, '\n');
    for (size_t n = 0; n < lines.size(); ++n) {
        std::string_view line = lines[n];
        // Files edited on other systems end their lines with CR LF; a CR inside a value is
        // always written escaped, so one at the end of a line is never part of the value.
        if (line.ends_with('\r')) line.remove_suffix(1);
        // Covers the empty part after the final newline as well as blank lines; n still counts
        // them, so the line numbers in errors match the file.
        if (line.empty()) continue;
        auto fail = [&](const std::string& why) { return engine::Error{"line " + std::to_string(n + 1) + ": " + why}; };
        auto fields = Split(line, '\t');
        if (fields.size() != 3)
            return fail("expected key<TAB>type<TAB>value, found " + std::to_string(fields.size()) + " fields");
        auto key = Unescape(fields[0]);
        if (!key) return fail("bad escape in the key");
        if (std::find(kTypeNames.begin(), kTypeNames.end(), fields[1]) == kTypeNames.end())
            return fail("unknown type '" + Shown(fields[1]) + "' (int, float or string)");
        auto value = ReadValue(fields[1], fields[2]);
        if (!value) return fail("bad " + std::string(fields[1]) + " value '" + Shown(fields[2]) + "'");
        // emplace leaves an existing entry alone and reports it. Keys are compared after
        // unescaping.
        if (!entries.emplace(std::move(*key), std::move(*value)).second) return fail("key given twice");
    }
    return entries;
}

}  // namespace golf
