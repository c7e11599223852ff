#pragma once
#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "framework/json/JSONBasedClass.h"

namespace Velkor::Libs::JSON {

// JSONNode.FromObject: a plain value to a node, by its type. Records give their
// ToJSON() object (tested before nodes), nodes themselves, 32-/64-bit integers, single
// and double numbers, texts texts, bools bools; every other type gives an absent node.
// std::any holds the values of heterogeneous maps.
template <class V>
JSONNodePtr FromObject(const V& o);

namespace detail {
template <class T>
struct IsJSONPtr : std::false_type {};
template <class T>
struct IsJSONPtr<JSONPtr<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
inline constexpr bool kNumberType = std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t> ||
                                    std::is_same_v<T, long long> || std::is_same_v<T, long> ||
                                    std::is_same_v<T, float> || std::is_same_v<T, double>;

JSONNodePtr FromAny(const std::any& o);
}  // namespace detail

template <class V>
JSONNodePtr FromObject(const V& o) {
    using T = std::remove_cvref_t<V>;
    if constexpr (std::is_same_v<T, std::any>) {
        return detail::FromAny(o);
    } else if constexpr (detail::IsJSONPtr<T>::value) {
        using E = typename T::element_type;
        if constexpr (std::is_base_of_v<JSONBasedClass, E>) {
            return o.get() ? JSONNodePtr(o->ToJSON()) : JSONNodePtr();
        } else if constexpr (std::is_base_of_v<JSONNode, E>) {
            return JSONNodePtr(o);
        } else {
            return {};
        }
    } else if constexpr (detail::IsOptional<T>::value) {
        return o ? FromObject(*o) : JSONNodePtr();
    } else if constexpr (std::is_same_v<T, bool>) {
        return JSONNodePtr(o);
    } else if constexpr (detail::kNumberType<T>) {
        return JSONNodePtr(double(o));
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
        return JSONNodePtr(std::string(o));
    } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        return o ? JSONNodePtr(std::string(o)) : JSONNodePtr();
    } else {
        return {};
    }
}

}  // namespace Velkor::Libs::JSON
