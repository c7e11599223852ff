#pragma once
#include <string>
#include <string_view>

namespace Velkor::Services::ExternalServices::Analytics {

// Lower-case by fixed rules that no locale changes (an event name must be the same text
// on every phone): ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic and the full-width
// Latin capitals. Other characters, and bytes that are not valid UTF-8, stay as they are.
std::string ToLowerInvariant(std::string_view utf8);

}  // namespace Velkor::Services::ExternalServices::Analytics
