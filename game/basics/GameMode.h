#pragma once
#include <optional>
#include <string>
#include <string_view>

// The four ways to play. Stored keys and statistics carry the name, never the number.
enum class GameMode { classic = 0, star = 1, speed = 2, pipe = 3 };

inline constexpr int GameModeCount = 4;

std::string GameModeName(GameMode mode);
// A stored mode: one of the four names or the decimals "0" to "3"; anything else is none,
// so a damaged value cannot select a mode that does not exist.
std::optional<GameMode> ParseGameMode(std::string_view text);
