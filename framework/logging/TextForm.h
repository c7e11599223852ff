#pragma once
#include <charconv>
#include <concepts>
#include <exception>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace Velkor::Tools {

// The text a value shows in a log line or a message. Strings are taken as they are,
// numbers in their shortest round-trip form, booleans as true/false, exceptions by
// their message; an absent value (null pointer, empty optional) reads "null" so that a
// line can always be built.
std::string ToText(std::string_view text);
std::string ToText(const char* text);
std::string ToText(const std::string& text);
std::string ToText(bool value);
std::string ToText(std::nullptr_t);
std::string ToText(const std::exception& error);
std::string ToText(const std::exception_ptr& error);
std::string ToText(double value);
std::string ToText(float value);
std::string ToText(long long value);
std::string ToText(unsigned long long value);

template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
std::string ToText(T value) {
    if constexpr (std::is_signed_v<T>) return ToText(static_cast<long long>(value));
    else return ToText(static_cast<unsigned long long>(value));
}

template <class T>
    requires std::is_enum_v<T>
std::string ToText(T value) {
    return ToText(static_cast<long long>(value));
}

template <class T>
concept Streamable = requires(std::ostream& o, const T& v) { o << v; };

template <class T>
std::string ToText(const std::optional<T>& value) {
    return value ? ToText(*value) : std::string("null");
}

template <class T>
std::string ToText(const std::shared_ptr<T>& value) {
    return value ? ToText(*value) : std::string("null");
}

template <class T>
    requires(Streamable<T> && !std::is_arithmetic_v<T> && !std::is_enum_v<T> &&
             !std::is_convertible_v<const T&, std::string_view> && !std::is_base_of_v<std::exception, T>)
std::string ToText(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace Velkor::Tools
