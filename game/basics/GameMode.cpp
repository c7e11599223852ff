/*
 * Converts modes to names and back through two tables indexed by the enum's value, so their order
 * must match it.
 */
#include "game/basics/GameMode.h"

#include <array>

namespace {
constexpr std::array<std::string_view, GameModeCount> kNames = {"classic", "star", "speed", "pipe"};
constexpr std::array<std::string_view, GameModeCount> kDecimals = {"0", "1", "2", "3"};
}  // namespace

std::string GameModeName(GameMode mode) {
    auto index = static_cast<size_t>(mode);
    // A value outside the enum, such as 7, gives "7", which ParseGameMode turns into none.
    return index < kNames.size() ? std::string(kNames[index]) : std::to_string(static_cast<int>(mode));
}

std::optional<GameMode> ParseGameMode(std::string_view text) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (text == kNames[i] || text == kDecimals[i]) return static_cast<GameMode>(i);
    return std::nullopt;
}
