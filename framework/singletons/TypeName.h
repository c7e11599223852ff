#pragma once
#include <string>
#include <typeinfo>

#include "engine/reflect/Reflect.h"

namespace Velkor::Tools {

// The dotted, namespace-qualified name of a type: its registered name when it has one,
// else its C++ name with "::" written as ".".
std::string FullTypeName(const std::type_info& type);
// The last dotted part of the full name.
std::string SimpleTypeName(const std::type_info& type);

template <class T>
std::string FullTypeName() {
    return FullTypeName(typeid(T));
}
template <class T>
std::string SimpleTypeName() {
    return SimpleTypeName(typeid(T));
}

}  // namespace Velkor::Tools
