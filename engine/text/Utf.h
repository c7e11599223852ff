#pragma once
#include <string>
#include <string_view>

namespace engine::text {

// Code points outside the basic plane travel as surrogate pairs. Malformed input
// (bad UTF-8 sequences, overlong forms, lone surrogates) becomes U+FFFD rather than
// being dropped, so lengths and positions of the good parts stay recognisable.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
// Appends the UTF-8 form of one code point (below U+110000).
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace engine::text
