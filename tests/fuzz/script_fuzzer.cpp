// Any text is a script or a refusal: never a crash, and a refusal message stays short
// whatever the size of the step it names.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto steps = golf::script::Parse(text);
    if (!steps && steps.ErrorMessage().size() > 400) __builtin_trap();
    return 0;
}
