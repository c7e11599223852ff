/*
 * Turns a C++ type into a dotted name, preferring the name registered with reflection and falling
 * back to the demangled compiler name. The short form is cut from whichever of the two was chosen.
 */
#include "framework/singletons/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string_view>
#include <typeindex>

namespace Velkor::Tools {

namespace {
std::string Demangled(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates with malloc, hence the free deleter. The view below points into
    // this buffer.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string_view text = status == 0 && name ? name.get() : type.name();
    std::string dotted;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "::") == 0) {
            dotted.push_back('.');
            // Skips the second colon, so "a::B" gives "a.B".
            ++i;
        } else {
            dotted.push_back(text[i]);
        }
    }
    return dotted;
}
}  // namespace

std::string FullTypeName(const std::type_info& type) {
    if (const auto* info = engine::reflect::Of(std::type_index(type))) return info->fullName;
    return Demangled(type);
}

std::string SimpleTypeName(const std::type_info& type) { return engine::reflect::SimpleName(FullTypeName(type)); }

}  // namespace Velkor::Tools
