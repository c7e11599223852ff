#include "framework/singletons/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeindex>

namespace Velkor::Tools {

namespace {
std::string Demangled(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string text = status == 0 && name ? name.get() : type.name();
    for (size_t at = text.find("::"); at != std::string::npos; at = text.find("::", at + 1)) text.replace(at, 2, ".");
    return text;
}
}  // namespace

std::string FullTypeName(const std::type_info& type) {
    if (const auto* info = engine::reflect::Of(std::type_index(type))) return info->fullName;
    return Demangled(type);
}

std::string SimpleTypeName(const std::type_info& type) { return engine::reflect::SimpleName(FullTypeName(type)); }

}  // namespace Velkor::Tools
