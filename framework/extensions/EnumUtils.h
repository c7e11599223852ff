#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/extensions/SharedRandom.h"

namespace Velkor::Tools::Extensions {

template <class E>
struct EnumEntry {
    E value;
    std::string_view name;
};

// C++ has no enum reflection: the owner of an enumeration declares its members once,
//   template <> struct EnumTraits<ENVIRONMENT> {
//       static constexpr std::array<EnumEntry<ENVIRONMENT>, 2> Entries{{{ENVIRONMENT::PRODUCTION, "PRODUCTION"},
//                                                                      {ENVIRONMENT::LOCAL, "LOCAL"}}};
//   };
// and EnumUtils and StringExtensions read it.
template <class E>
struct EnumTraits;

template <class E>
concept ReflectedEnum = std::is_enum_v<E> && requires { EnumTraits<E>::Entries; };

class EnumUtils {
public:
    // All declared values in ascending order of value.
    template <ReflectedEnum E>
    static std::vector<E> GetValues() {
        std::vector<E> values;
        for (const auto& e : EnumTraits<E>::Entries) values.push_back(e.value);
        std::stable_sort(values.begin(), values.end(), [](E a, E b) {
            using U = std::underlying_type_t<E>;
            return static_cast<U>(a) < static_cast<U>(b);
        });
        return values;
    }
    template <ReflectedEnum E>
    static std::vector<E> GetEnumValues(E) {
        return GetValues<E>();
    }
    template <ReflectedEnum E>
    static std::vector<E> GetValuesAsList() {
        return GetValues<E>();
    }
    template <ReflectedEnum E>
    static E RandomElement() {
        auto values = GetValues<E>();
        return values[std::size_t(SharedRandom::Range(int(values.size())))];
    }
    template <ReflectedEnum E>
    static E LoopElement(int index) {
        if (index < 0) throw std::out_of_range("EnumUtils.LoopElement: negative index");
        auto values = GetValues<E>();
        return values[std::size_t(index) % values.size()];
    }
    static bool HasFlag(int me, int flag) { return (me & flag) == flag; }
};

}  // namespace Velkor::Tools::Extensions
