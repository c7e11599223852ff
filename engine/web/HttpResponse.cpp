/*
 * Keeps header fields as a flat list and searches it linearly, comparing names without regard to
 * case. Both ways of storing a field run the same check first, so a rejected field throws before
 * the list changes.
 */
#include "engine/web/HttpResponse.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace engine {
namespace {

// The sizes are compared first because std::equal reads as many characters from b as a holds.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

void CheckField(std::string_view name, std::string_view value) {
    auto breaks = [](std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; };
    // A colon would end the name early: name "A:B" with value "c" would read as field A. An empty
    // value passes.
    if (name.empty() || breaks(name) || breaks(value) || name.find(':') != std::string_view::npos)
        throw std::invalid_argument("header field with a line break or a bad name");
}

}  // namespace

void HttpHeaders::Add(std::string name, std::string value) {
    CheckField(name, value);
    entries_.emplace_back(std::move(name), std::move(value));
}

void HttpHeaders::Set(std::string name, std::string value) {
    CheckField(name, value);
    // The replacement goes to the end of the list, not to the old field's place.
    Remove(name);
    entries_.emplace_back(std::move(name), std::move(value));
}

void HttpHeaders::Remove(std::string_view name) {
    std::erase_if(entries_, [&](const Entry& e) { return SameName(e.first, name); });
}

std::optional<std::string> HttpHeaders::Get(std::string_view name) const {
    for (const auto& [n, v] : entries_)
        if (SameName(n, name)) return v;
    return std::nullopt;
}

std::vector<std::string> HttpHeaders::GetAll(std::string_view name) const {
    std::vector<std::string> values;
    for (const auto& [n, v] : entries_)
        if (SameName(n, name)) values.push_back(v);
    return values;
}

}  // namespace engine
