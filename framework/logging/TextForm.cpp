/*
 * Turns single values into text for log lines; the header's templates widen other integers and
 * enums to the two 64-bit overloads here.
 */
#include "framework/logging/TextForm.h"

#include <array>

namespace Velkor::Tools {

std::string ToText(std::string_view text) { return std::string(text); }
std::string ToText(const char* text) { return text ? std::string(text) : std::string("null"); }
std::string ToText(const std::string& text) { return text; }
std::string ToText(bool value) { return value ? "true" : "false"; }
std::string ToText(std::nullptr_t) { return "null"; }
std::string ToText(const std::exception& error) { return error.what(); }

std::string ToText(const std::exception_ptr& error) {
    // Rethrowing a null exception_ptr is undefined, so it is answered before the try.
    if (!error) return "null";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

namespace {
template <class T>
std::string Shortest(T value) {
    // The result's error code can go unread because 64 characters hold the longest output: the
    // lowest double, -1.7976931348623157e+308, takes 24.
    std::array<char, 64> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}
}  // namespace

std::string ToText(double value) { return Shortest(value); }
std::string ToText(float value) { return Shortest(value); }
std::string ToText(long long value) { return Shortest(value); }
std::string ToText(unsigned long long value) { return Shortest(value); }

}  // namespace Velkor::Tools
