/*
 * Converts between bytes and Base64 text in the standard and URL-safe alphabets. Both encoders
 * share Encode and differ in alphabet and padding; both decoders check the padding, strip it and
 * pass the rest to DecodeBare with a reverse table for their alphabet. Malformed text yields
 * nullopt, while empty text is valid and yields empty bytes.
 */
#include "engine/crypto/Base64.h"

#include <array>

namespace engine::crypto {
namespace {

constexpr std::string_view kStandard = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kUrl = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string Encode(std::span<const std::uint8_t> in, std::string_view alphabet, bool padded) {
    std::string out;
    // Rounds up to whole groups of three: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((in.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= in.size(); i += 3) {
        // Three bytes make 24 bits, read as four 6-bit indices from the top: "Man" is 0x4D616E and
        // becomes "TWFu".
        std::uint32_t v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) out += alphabet[(v >> shift) & 0x3F];
    }
    std::size_t rest = in.size() - i;
    if (rest == 0) return out;
    // The missing bytes count as zero. One byte "M" gives indices 19 and 16, so "TQ", and 3 - 1 =
    // 2 padding signs.
    std::uint32_t v = in[i] << 16;
    if (rest == 2) v |= in[i + 1] << 8;
    out += alphabet[(v >> 18) & 0x3F];
    out += alphabet[(v >> 12) & 0x3F];
    if (rest == 2) out += alphabet[(v >> 6) & 0x3F];
    if (padded) out.append(3 - rest, '=');
    return out;
}

std::array<int, 256> ReverseOf(std::string_view alphabet) {
    std::array<int, 256> table;
    // -1 marks characters outside the alphabet, which include '=' and white space.
    table.fill(-1);
    for (std::size_t i = 0; i < alphabet.size(); ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
    return table;
}

// Decodes unpadded data; `text` has had its padding removed already.
std::optional<Bytes> DecodeBare(std::string_view text, const std::array<int, 256>& reverse) {
    // A single left-over character carries 6 bits, too few for a byte, so no encoder produces this
    // length.
    if (text.size() % 4 == 1) return std::nullopt;
    Bytes out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        int v = reverse[static_cast<unsigned char>(c)];
        if (v < 0) return std::nullopt;
        // Old bits simply shift out at the top; only the lowest `bits` bits are still waiting. For
        // example, "TR" fails the last check because R leaves 0001 behind, where "TQ" leaves 0000.
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
        }
    }
    // Leftover bits must be zero, or two different texts would decode to the same bytes.
    if ((acc & ((1u << bits) - 1)) != 0) return std::nullopt;
    return out;
}

// Removes at most two signs. A third one stays in the text and is refused by the reverse table.
std::string_view StripPadding(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && text.size() - end < 2 && text[end - 1] == '=') --end;
    return text.substr(0, end);
}

}  // namespace

std::string Base64Encode(std::span<const std::uint8_t> bytes) { return Encode(bytes, kStandard, true); }

std::optional<Bytes> Base64Decode(std::string_view text) {
    static const auto reverse = ReverseOf(kStandard);
    if (text.size() % 4 != 0) return std::nullopt;
    return DecodeBare(StripPadding(text), reverse);
}

std::string Base64UrlEncode(std::span<const std::uint8_t> bytes, bool padded) { return Encode(bytes, kUrl, padded); }

std::optional<Bytes> Base64UrlDecode(std::string_view text) {
    static const auto reverse = ReverseOf(kUrl);
    std::string_view bare = StripPadding(text);
    // Padding is optional here, but once present it must fill the text to a multiple of four:
    // "TQ==" and "TQ" pass, "TQ=" does not.
    if (bare.size() != text.size() && text.size() % 4 != 0) return std::nullopt;
    return DecodeBare(bare, reverse);
}

}  // namespace engine::crypto
