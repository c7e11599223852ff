#include "Shown.h"

#include <cstdio>

namespace golf {
namespace {

std::string Escaped(unsigned char c) {
    switch (c) {
        case '\t': return "\\t";
        case '\n': return "\\n";
        case '\r': return "\\r";
        default: break;
    }
    if (c >= 0x20 && c != 0x7f) return std::string(1, static_cast<char>(c));
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02x", c);
    return hex;
}

bool ContinuationByte(unsigned char c) { return (c & 0xc0) == 0x80; }

}  // namespace

std::string Shown(std::string_view text, std::size_t limit) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // A character is never split: the cut waits for the next character's first byte,
        // for as long as a character can last (in text that is not UTF-8 it may never come).
        if (out.size() >= limit && (!ContinuationByte(c) || out.size() >= limit + 3)) return out + "...";
        out += Escaped(c);
    }
    return out;
}

}  // namespace golf
