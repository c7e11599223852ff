#include "framework/extensions/InvariantCase.h"

#include <utf8proc.h>

namespace Velkor::Tools {

namespace {

// The invariant culture leaves the capital I with a dot above as it is: mapping it to a
// plain "i", as the character database does, is a Turkish rule in all but name.
constexpr utf8proc_int32_t kCapitalIWithDotAbove = 0x130;

utf8proc_int32_t Lower(utf8proc_int32_t c) { return c == kCapitalIWithDotAbove ? c : utf8proc_tolower(c); }
// Likewise the small dotless i keeps its form: the character database would make it a
// plain "I".
constexpr utf8proc_int32_t kSmallDotlessI = 0x131;
utf8proc_int32_t Upper(utf8proc_int32_t c) { return c == kSmallDotlessI ? c : utf8proc_toupper(c); }

void Append(utf8proc_int32_t c, std::string& out) {
    utf8proc_uint8_t bytes[4];
    const utf8proc_ssize_t n = utf8proc_encode_char(c, bytes);
    out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(n));
}

template <class Map, class Ascii>
std::string MapEach(std::string_view utf8, Map map, Ascii ascii) {
    std::string out;
    out.reserve(utf8.size());
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data());
    for (std::size_t i = 0; i < utf8.size();) {
        const char byte = utf8[i];
        if (static_cast<unsigned char>(byte) < 0x80) {
            out += ascii(byte);
            ++i;
            continue;
        }
        utf8proc_int32_t c = 0;
        const utf8proc_ssize_t len =
            utf8proc_iterate(bytes + i, static_cast<utf8proc_ssize_t>(utf8.size() - i), &c);
        if (len <= 0) {
            out += utf8[i++];
            continue;
        }
        Append(map(c), out);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

}  // namespace

std::string ToLowerInvariant(std::string_view utf8) {
    return MapEach(utf8, Lower, [](char b) { return (b >= 'A' && b <= 'Z') ? static_cast<char>(b + 32) : b; });
}

std::string ToUpperInvariant(std::string_view utf8) {
    return MapEach(utf8, Upper, [](char b) { return (b >= 'a' && b <= 'z') ? static_cast<char>(b - 32) : b; });
}

}  // namespace Velkor::Tools
