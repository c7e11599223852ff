#include "analytics/center/InvariantCase.h"

#include <cstdint>

namespace Velkor::Services::ExternalServices::Analytics {

namespace {
// A run of capitals [first, last] whose small letters sit `offset` away; `step` 2 marks
// alternating capital/small pairs, where only every other code point is a capital.
struct CaseRange {
    char32_t first;
    char32_t last;
    int offset;
    int step;
};

constexpr CaseRange kRanges[] = {
    {0x41, 0x5A, 32, 1},       {0xC0, 0xD6, 32, 1},      {0xD8, 0xDE, 32, 1},      {0x100, 0x12F, 1, 2},
    {0x130, 0x130, -199, 1},   {0x132, 0x137, 1, 2},     {0x139, 0x148, 1, 2},     {0x14A, 0x177, 1, 2},
    {0x178, 0x178, -121, 1},   {0x179, 0x17E, 1, 2},     {0x386, 0x386, 38, 1},    {0x388, 0x38A, 37, 1},
    {0x38C, 0x38C, 64, 1},     {0x38E, 0x38F, 63, 1},    {0x391, 0x3A1, 32, 1},    {0x3A3, 0x3AB, 32, 1},
    {0x400, 0x40F, 80, 1},     {0x410, 0x42F, 32, 1},    {0x460, 0x481, 1, 2},     {0x48A, 0x4BF, 1, 2},
    {0xFF21, 0xFF3A, 32, 1},
};

char32_t Lower(char32_t c) {
    for (const auto& r : kRanges) {
        if (c < r.first || c > r.last) continue;
        if (r.step == 2 && (c - r.first) % 2 != 0) return c;
        return static_cast<char32_t>(static_cast<int32_t>(c) + r.offset);
    }
    return c;
}

// Length of the UTF-8 sequence starting at s[i] and its code point; 0 when malformed.
std::size_t Decode(std::string_view s, std::size_t i, char32_t& out) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) return 0;
    out = len == 1 ? b : (b & (0xFF >> (len + 1)));
    for (std::size_t k = 1; k < len; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        out = (out << 6) | (c & 0x3F);
    }
    return len;
}

void Encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
}  // namespace

std::string ToLowerInvariant(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char byte = utf8[i];
        if (static_cast<unsigned char>(byte) < 0x80) {
            out += (byte >= 'A' && byte <= 'Z') ? static_cast<char>(byte + 32) : byte;
            ++i;
            continue;
        }
        char32_t c = 0;
        std::size_t len = Decode(utf8, i, c);
        if (len == 0) {
            out += utf8[i++];
            continue;
        }
        Encode(Lower(c), out);
        i += len;
    }
    return out;
}

}  // namespace Velkor::Services::ExternalServices::Analytics
