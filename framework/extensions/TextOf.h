/*
 * Converts a value, or just a type, to text, with the conversion picked at compile time from the
 * properties of T. In TextOf the first matching branch wins, so the order of the tests is part of
 * the behaviour, and smart pointers recurse into the value they hold. TypeName needs no value and
 * matches exact types.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "framework/json/JSONNode.h"
#include "framework/json/NumberText.h"

// The platform's text of a plain value and the names of types, for the
// text forms of the collection helpers.
namespace Velkor::Tools::Extensions {

template <class T>
concept Streamable = requires(std::ostream& os, const T& v) { os << v; };

template <class T>
std::string TextOf(const T& v) {
    // Must come before the integral test, since bool is an integral type and would print as 1 or
    // 0.
    if constexpr (std::is_same_v<T, bool>) {
        return v ? "True" : "False";
    } else if constexpr (std::is_floating_point_v<T>) {
        return Velkor::Libs::JSON::NumberText::Format(double(v));
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_string(v);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(v));
    } else if constexpr (requires { v.ToString(); }) {
        return v.ToString();
    } else if constexpr (requires { v.get(); *v; }) {
        // Tested before Streamable, because a standard smart pointer can be streamed and would
        // print its address.
        return v ? TextOf(*v) : std::string();  // an absent element gives an empty text
    } else if constexpr (std::is_enum_v<T>) {
        return std::to_string(static_cast<std::underlying_type_t<T>>(v));
    } else if constexpr (Streamable<T>) {
        std::ostringstream os;
        os << v;
        return os.str();
    } else {
        return typeid(T).name();
    }
}

template <class T>
std::string TypeName() {
    // Types without a fixed name fall back to typeid, whose spelling depends on the compiler.
    if constexpr (std::is_same_v<T, std::string>) return "String";
    else if constexpr (std::is_same_v<T, bool>) return "Boolean";
    else if constexpr (std::is_same_v<T, int32_t>) return "Int32";
    else if constexpr (std::is_same_v<T, int64_t>) return "Int64";
    else if constexpr (std::is_same_v<T, float>) return "Single";
    else if constexpr (std::is_same_v<T, double>) return "Double";
    else return typeid(T).name();
}

}  // namespace Velkor::Tools::Extensions
