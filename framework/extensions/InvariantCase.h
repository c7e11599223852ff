#pragma once
#include <string>
#include <string_view>

namespace Velkor::Tools {

// Lower-case by the invariant culture's rules, which no locale changes (an event name must
// be the same text on every phone): each code point alone takes its simple lower-case
// mapping from the Unicode character database, so no text changes length in code points
// and no context (final sigma, Turkish or Lithuanian dots) applies. Bytes that are not
// valid UTF-8 stay as they are.
std::string ToLowerInvariant(std::string_view utf8);
// The same for upper case (simple mappings: "ß" stays, as one code point must).
std::string ToUpperInvariant(std::string_view utf8);

}  // namespace Velkor::Tools
