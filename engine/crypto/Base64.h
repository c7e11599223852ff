#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/crypto/Bytes.h"

namespace engine::crypto {

// Standard alphabet, always padded, one line (no breaks).
std::string Base64Encode(std::span<const std::uint8_t> bytes);
// Strict: the standard alphabet with correct padding; nothing on malformed input.
std::optional<Bytes> Base64Decode(std::string_view text);

// URL-safe alphabet ('-' and '_'); padding is left off unless asked for, as tokens
// and URLs usually want. Decoding accepts either form.
std::string Base64UrlEncode(std::span<const std::uint8_t> bytes, bool padded = false);
std::optional<Bytes> Base64UrlDecode(std::string_view text);

}  // namespace engine::crypto
