/*
 * Converts an event's scalar payload to the type a listener asks for. Each function tests which
 * alternative the value holds and converts from that, with text going through one strict parser.
 * Unreadable text throws std::invalid_argument and a number outside the target's range throws
 * std::overflow_error, so a failed conversion reaches the caller as an exception.
 */
#include "framework/events/EventValue.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "framework/logging/TextForm.h"

namespace Velkor::Tools::detail {

namespace {
[[noreturn]] void BadFormat() { throw std::invalid_argument("Input string was not in a correct format."); }
[[noreturn]] void Overflow() { throw std::overflow_error("Value was either too large or too small for the type."); }

// The view points into the argument, which must outlive it. Text of spaces alone gives an empty
// view.
std::string_view Trimmed(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return std::string_view(text).substr(begin, end - begin);
}

template <class N>
N Parse(const std::string& text) {
    std::string_view s = Trimmed(text);
    // std::from_chars does not accept a leading plus sign, so it is removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    N out{};
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (ec == std::errc::result_out_of_range) Overflow();
    // The whole text must be used up: "12abc" fails, and so does "12.5" when an integer is wanted.
    if (ec != std::errc() || ptr != s.data() + s.size() || s.empty()) BadFormat();
    return out;
}

// Integers from fractions round to the nearest, halves to even.
double Rounded(double value) { return std::nearbyint(value); }
}  // namespace

bool ToBool(const ScalarValue& value) {
    if (auto* b = std::get_if<bool>(&value)) return *b;
    if (auto* s = std::get_if<std::string>(&value)) {
        std::string lower(Trimmed(*s));
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower == "true") return true;
        if (lower == "false") return false;
        throw std::invalid_argument("String '" + *s + "' was not recognized as a valid Boolean.");
    }
    // Numbers count as true unless zero, whereas the text "1" has already thrown above.
    return ToDouble(value) != 0;
}

double ToDouble(const ScalarValue& value) {
    if (auto* b = std::get_if<bool>(&value)) return *b ? 1 : 0;
    if (auto* i = std::get_if<long long>(&value)) return static_cast<double>(*i);
    if (auto* u = std::get_if<unsigned long long>(&value)) return static_cast<double>(*u);
    if (auto* d = std::get_if<double>(&value)) return *d;
    return Parse<double>(std::get<std::string>(value));
}

long long ToSigned(const ScalarValue& value, long long min, long long max) {
    long long out = 0;
    if (auto* i = std::get_if<long long>(&value)) {
        out = *i;
    } else if (auto* u = std::get_if<unsigned long long>(&value)) {
        // Compared as unsigned before the cast, since a value above the signed range would
        // otherwise turn negative.
        if (*u > static_cast<unsigned long long>(max)) Overflow();
        out = static_cast<long long>(*u);
    } else if (auto* s = std::get_if<std::string>(&value)) {
        out = Parse<long long>(*s);
    } else {
        // Only bool and double get here; 2.5 becomes 2 and 3.5 becomes 4.
        double d = Rounded(ToDouble(value));
        if (!(d >= static_cast<double>(min) && d <= static_cast<double>(max))) Overflow();
        out = static_cast<long long>(d);
    }
    // Catches integers and text that fit long long but not the narrower target, such as "300" with
    // a max of 127.
    if (out < min || out > max) Overflow();
    return out;
}

unsigned long long ToUnsigned(const ScalarValue& value, unsigned long long max) {
    unsigned long long out = 0;
    if (auto* u = std::get_if<unsigned long long>(&value)) {
        out = *u;
    } else if (auto* i = std::get_if<long long>(&value)) {
        // Without this test -1 would wrap to the largest unsigned value and could pass the check
        // against max.
        if (*i < 0) Overflow();
        out = static_cast<unsigned long long>(*i);
    } else if (auto* s = std::get_if<std::string>(&value)) {
        // Text with a minus sign is a format error here, not an overflow, because unsigned parsing
        // does not accept the sign.
        out = Parse<unsigned long long>(*s);
    } else {
        double d = Rounded(ToDouble(value));
        if (!(d >= 0 && d <= static_cast<double>(max))) Overflow();
        out = static_cast<unsigned long long>(d);
    }
    if (out > max) Overflow();
    return out;
}

std::string ToString(const ScalarValue& value) {
    return std::visit([](const auto& v) { return ToText(v); }, value);
}

}  // namespace Velkor::Tools::detail
