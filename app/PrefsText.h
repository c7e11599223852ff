#pragma once
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/storage/Prefs.h"

namespace golf {

// Stored settings as text a person can read, diff and edit: one line per key,
// "key<TAB>int|float|string<TAB>value", sorted by key. Backslashes, tabs, newlines and
// carriage returns in keys and string values are written as \\, \t, \n and \r, so every
// line stays one line of three fields. Floats are written in their shortest form that
// reads back to the same float.
std::string FormatPrefs(const engine::PrefEntries& entries);

// Reads the same format back, CR LF line ends included; an error names the malformed line
// ("line 3: ..."). A key given twice is an error, not a silent overwrite.
engine::Result<engine::PrefEntries> ParsePrefs(std::string_view text);

}  // namespace golf
