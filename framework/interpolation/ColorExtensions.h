#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Math.h"

namespace Velkor::Tools {

class ColorExtensions {
public:
    static engine::Color WithAlpha(const engine::Color& c, float alpha);
    // A stable text hash (31 per UTF-16 unit, wrapping) so a name keeps its colour across runs
    // and platforms, unlike the process's own string hash.
    static int32_t GetHashCode(const std::string& text);
    // A colour of its own for every text; hues from 220 to 270 degrees are skipped.
    static engine::Color GetUniqueColor(const std::string& text, float saturation = 0.6f, float brightness = 1.0f);
    static float HueOf(const std::string& text);
};

}  // namespace Velkor::Tools
