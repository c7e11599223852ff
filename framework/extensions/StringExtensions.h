#pragma once
#include <charconv>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "framework/extensions/EnumUtils.h"
#include "framework/json/NumberText.h"

// Text to value with the platform's standard conversion for T: integers
// (decimal, or hexadecimal after "0x" or "#"), floating-point numbers in the
// culture-independent form, booleans, enumeration names (EnumTraits) and texts.
namespace Velkor::Tools::Extensions {

// A value too large or too small for T.
class ConversionOverflow : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};
// A text that is no value of T.
class ConversionFormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

namespace detail {
inline std::string_view Trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}
inline bool IEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto low = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (low(a[i]) != low(b[i])) return false;
    }
    return true;
}

template <class T>
T ParseInteger(std::string_view input) {
    std::string_view s = Trim(input);
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
        base = 16;
    } else if (s.size() > 1 && s[0] == '#') {
        s.remove_prefix(1);
        base = 16;
    }
    if (base == 10 && !s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty()) throw ConversionFormatError("Input string was not in a correct format.");
    T value{};
    auto r = std::from_chars(s.data(), s.data() + s.size(), value, base);
    if (r.ec == std::errc::result_out_of_range) {
        throw ConversionOverflow("Value was either too large or too small.");
    }
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) {
        // "-0" and the like for unsigned types overflow in the platform's reading.
        if (std::is_unsigned_v<T> && s[0] == '-') throw ConversionOverflow("Value was either too large or too small.");
        throw ConversionFormatError("Input string was not in a correct format.");
    }
    return value;
}

template <class E>
E ParseEnum(std::string_view input) {
    using U = std::underlying_type_t<E>;
    std::string_view s = Trim(input);
    if (!s.empty() && (s[0] == '-' || (s[0] >= '0' && s[0] <= '9'))) {
        return static_cast<E>(ParseInteger<U>(s));
    }
    U bits = 0;
    while (true) {
        std::size_t comma = s.find(',');
        std::string_view part = Trim(s.substr(0, comma));
        bool found = false;
        for (const auto& e : EnumTraits<E>::Entries) {
            if (IEquals(e.name, part)) {
                bits = U(bits | static_cast<U>(e.value));
                found = true;
                break;
            }
        }
        if (!found) throw ConversionFormatError("Requested value was not found.");
        if (comma == std::string_view::npos) break;
        s.remove_prefix(comma + 1);
    }
    return static_cast<E>(bits);
}

template <class T>
inline constexpr bool kHasTextConversion = std::is_same_v<T, bool> || std::is_arithmetic_v<T> ||
                                           std::is_same_v<T, std::string> || ReflectedEnum<T>;

// The conversion itself; only called when kHasTextConversion<T>.
template <class T>
T Convert(std::string_view input) {
    if constexpr (std::is_same_v<T, std::string>) {
        return std::string(input);
    } else if constexpr (std::is_same_v<T, bool>) {
        std::string_view s = Trim(input);
        if (IEquals(s, "true")) return true;
        if (IEquals(s, "false")) return false;
        throw ConversionFormatError("String was not recognized as a valid Boolean.");
    } else if constexpr (std::is_floating_point_v<T>) {
        double d = 0;
        if (!Velkor::Libs::JSON::NumberText::Read(input, d)) {
            throw ConversionFormatError("Input string was not in a correct format.");
        }
        return static_cast<T>(d);
    } else if constexpr (std::is_integral_v<T>) {
        return ParseInteger<T>(input);
    } else {
        return ParseEnum<T>(input);
    }
}
}  // namespace detail

class StringExtensions {
public:
    // The default of T when T has no text conversion; other conversion errors
    // (ConversionFormatError, ConversionOverflow) pass to the caller.
    template <class T>
    static T Parse(std::string_view input) {
        if constexpr (detail::kHasTextConversion<T>) {
            return detail::Convert<T>(input);
        } else {
            return T{};
        }
    }

    // An overflow gives true with T's smallest value when the input starts with "-" and
    // its largest otherwise (saturating, which callers rely on).
    template <class T>
    static bool TryParse(std::string_view input, T& result) {
        result = T{};
        if constexpr (!detail::kHasTextConversion<T>) {
            return false;
        } else {
            try {
                result = detail::Convert<T>(input);
                return true;
            } catch (const ConversionOverflow&) {
                if constexpr (std::numeric_limits<T>::is_specialized) {
                    result = (!input.empty() && input[0] == '-') ? std::numeric_limits<T>::lowest()
                                                                 : std::numeric_limits<T>::max();
                }
                return true;
            } catch (const ConversionFormatError&) {
                return false;
            }
        }
    }
};

}  // namespace Velkor::Tools::Extensions
