#include "analytics/center/InvariantCase.h"

#include <utf8proc.h>

namespace Velkor::Services::ExternalServices::Analytics {

namespace {

// The invariant culture leaves the capital I with a dot above as it is: mapping it to a
// plain "i", as the character database does, is a Turkish rule in all but name.
constexpr utf8proc_int32_t kCapitalIWithDotAbove = 0x130;

utf8proc_int32_t Lower(utf8proc_int32_t c) { return c == kCapitalIWithDotAbove ? c : utf8proc_tolower(c); }

void Append(utf8proc_int32_t c, std::string& out) {
    utf8proc_uint8_t bytes[4];
    const utf8proc_ssize_t n = utf8proc_encode_char(c, bytes);
    out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(n));
}

}  // namespace

std::string ToLowerInvariant(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data());
    for (std::size_t i = 0; i < utf8.size();) {
        const char byte = utf8[i];
        if (static_cast<unsigned char>(byte) < 0x80) {
            out += (byte >= 'A' && byte <= 'Z') ? static_cast<char>(byte + 32) : byte;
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
        Append(Lower(c), out);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

}  // namespace Velkor::Services::ExternalServices::Analytics
