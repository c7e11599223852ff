#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/Prefs.h"

namespace golf {

// Stored settings as text a person can read, diff and edit: one line per key,
// "key<TAB>int|float|string<TAB>value", sorted by key. Backslashes, tabs and newlines in keys
// and string values are written as \\, \t and \n, so every line stays one line of three
// fields. Floats are written in their shortest form that reads back to the same float.
std::string FormatPrefs(const engine::PrefEntries& entries);

// Reads the same format back; on a malformed line returns nothing and names the line in
// `error` ("line 3: ..."). A key given twice is an error, not a silent overwrite.
std::optional<engine::PrefEntries> ParsePrefs(std::string_view text, std::string& error);

}  // namespace golf
