/*
 * Derives a repeatable colour from a text. GetUniqueColor takes its hue from HueOf, which scales
 * the hash from GetHashCode to the 0 to 1 range; the hash runs over the UTF-16 units that
 * Utf16Units decodes from UTF-8 input. No state is kept between calls.
 */
#include "framework/interpolation/ColorExtensions.h"

#include <vector>

namespace Velkor::Tools {

namespace {

// UTF-8 to UTF-16 units; a malformed byte counts as one unit of its own value.
std::vector<uint16_t> Utf16Units(const std::string& text) {
    std::vector<uint16_t> units;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        const bool truncated = extra > 0 && i + static_cast<size_t>(extra) >= n;
        if (extra < 0 || truncated) {
            units.push_back(c);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for one, two or three
        // extra bytes.
        uint32_t cp = extra == 0 ? c : (c & (0x3Fu >> extra));
        for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (s[i + static_cast<size_t>(k)] & 0x3Fu);
        i += static_cast<size_t>(extra) + 1;
        if (cp >= 0x10000) {
            // Builds a surrogate pair: U+1F600 leaves 0xF600, which splits into 0xD83D and 0xDE00.
            cp -= 0x10000;
            units.push_back(static_cast<uint16_t>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<uint16_t>(cp));
        }
    }
    return units;
}

}  // namespace

engine::Color ColorExtensions::WithAlpha(const engine::Color& c, float alpha) { return {c.r, c.g, c.b, alpha}; }

int32_t ColorExtensions::GetHashCode(const std::string& text) {
    // Unsigned, because signed overflow is undefined; "ab" gives 97 * 31 + 98 = 3105.
    uint32_t h = 0;
    for (uint16_t unit : Utf16Units(text)) h = h * 31u + unit;
    return static_cast<int32_t>(h);
}

float ColorExtensions::HueOf(const std::string& text) {
    // The unsigned cast sends negative hashes to the upper half of the range instead of below 0.
    float hue = static_cast<float>(static_cast<uint32_t>(GetHashCode(text)) * (1.0 / 4294967296.0));
    if (static_cast<double>(hue) >= 0.611111104488373) {
        // Shifts by 50/360 to jump the skipped band, then wraps: 0.7 becomes about 0.839 and 0.9
        // about 0.039.
        hue += 0.1388889f;
        if (hue > 1.f) hue -= 1.f;
    }
    return hue;
}

engine::Color ColorExtensions::GetUniqueColor(const std::string& text, float saturation, float brightness) {
    return engine::Color::HSVToRGB(HueOf(text), saturation, brightness);
}

}  // namespace Velkor::Tools
