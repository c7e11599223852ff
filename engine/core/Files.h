#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The whole file as text; nothing when it cannot be opened or read.
std::optional<std::string> ReadFile(const std::filesystem::path& file);
// The whole file as bytes; empty when it cannot be opened.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file);

}  // namespace engine
