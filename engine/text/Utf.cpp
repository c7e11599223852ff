/*
 * Converts between UTF-8 and UTF-16 one code point at a time. NextCodePoint decodes and checks
 * UTF-8, AppendUtf8 encodes it, and the two converters do the surrogate arithmetic. Bad input does
 * not stop a conversion: it yields a replacement character and reading goes on.
 */
#include "engine/text/Utf.h"

#include <cstdint>

namespace engine::text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// One row per sequence length: a lead byte fits when its masked bits equal `value`, and its other
// bits are the top of the code point.
struct LeadForm {
    unsigned char mask;
    unsigned char value;
    int continuation;
    char32_t minimum;  // smaller values are overlong encodings
};
constexpr LeadForm kLeads[] = {
    {0x80, 0x00, 0, 0},
    {0xE0, 0xC0, 1, 0x80},
    {0xF0, 0xE0, 2, 0x800},
    {0xF8, 0xF0, 3, 0x10000},
};

// Reads one code point at `i` and moves past it (past one byte when malformed).
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    auto lead = static_cast<unsigned char>(s[i]);
    for (const LeadForm& form : kLeads) {
        if ((lead & form.mask) != form.value) continue;
        // The sequence is cut off by the end of the input. Only the lead is consumed, so the bytes
        // after it are read on their own.
        if (i + form.continuation >= s.size()) {
            ++i;
            return kReplacement;
        }
        char32_t cp = lead & static_cast<unsigned char>(~form.mask);
        for (int k = 1; k <= form.continuation; ++k) {
            auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) {
                ++i;
                return kReplacement;
            }
            // For E2 82 AC the lead gives 0x2, the next byte makes it 0x82 and the last 0x20AC.
            cp = (cp << 6) | (c & 0x3F);
        }
        // C0 80 decodes to 0, below the minimum of 0x80, so it is refused and becomes two
        // replacements, one per byte.
        bool invalid = cp < form.minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF);
        i += invalid ? 1 : form.continuation + 1;
        return invalid ? kReplacement : cp;
    }
    // Stray continuation bytes and F8 to FF match no row.
    ++i;
    return kReplacement;
}

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = NextCodePoint(utf8, i);
        if (cp < 0x10000) {
            out += static_cast<char16_t>(cp);
        } else {
            // U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and lower ten bits 0x200 give
            // DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char16_t u = utf16[i];
        if (IsHigh(u) && i + 1 < utf16.size() && IsLow(utf16[i + 1])) {
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            // The low half was consumed together with the high one.
            ++i;
        } else {
            AppendUtf8(out, (IsHigh(u) || IsLow(u)) ? kReplacement : static_cast<char32_t>(u));
        }
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace engine::text
