// Any text is saved data or a refusal; what reads writes back to text that reads to the
// same entries, and a refusal message stays short and free of raw control bytes.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/PrefsText.h"

namespace {

// Floats compare by their bits, so a NaN read from the text equals itself.
bool Same(const engine::PrefValue& a, const engine::PrefValue& b) {
    if (a.index() != b.index()) return false;
    if (auto* f = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

bool Clean(const std::string& message) {
    for (unsigned char c : message)
        if (c < 0x20 || c == 0x7f) return false;
    return message.size() < 400;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto entries = golf::ParsePrefs(text);
    if (!entries) {
        if (!Clean(entries.ErrorMessage())) __builtin_trap();
        return 0;
    }
    auto again = golf::ParsePrefs(golf::FormatPrefs(*entries));
    if (!again || again->size() != entries->size()) __builtin_trap();
    for (auto a = entries->begin(), b = again->begin(); a != entries->end(); ++a, ++b)
        if (a->first != b->first || !Same(a->second, b->second)) __builtin_trap();
    return 0;
}
