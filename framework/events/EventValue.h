#pragma once
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>

namespace Velkor::Tools {

// A payload that can copy itself for each listener. Payloads handed around by shared
// pointer are otherwise shared by every listener.
class ICloneable {
public:
    virtual ~ICloneable() = default;
    virtual std::shared_ptr<ICloneable> Clone() const = 0;
};

// The plain values that convert into one another (numbers, booleans, texts).
using ScalarValue = std::variant<bool, long long, unsigned long long, double, std::string>;

template <class T>
constexpr bool IsScalar = std::is_arithmetic_v<T> || std::is_same_v<T, std::string>;

namespace detail {
bool ToBool(const ScalarValue& value);
long long ToSigned(const ScalarValue& value, long long min, long long max);
unsigned long long ToUnsigned(const ScalarValue& value, unsigned long long max);
double ToDouble(const ScalarValue& value);
std::string ToString(const ScalarValue& value);

template <class T>
T ConvertScalar(const ScalarValue& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return ToBool(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(ToDouble(value));
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        return static_cast<T>(ToSigned(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    } else if constexpr (std::is_integral_v<T>) {
        return static_cast<T>(ToUnsigned(value, std::numeric_limits<T>::max()));
    } else {
        return ToString(value);
    }
}

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
}  // namespace detail

// The payload of a trigger: any copyable value, or none. A listener asks for the type it
// wants with As<T>(): the value itself (a fresh copy or clone per call), a converted value
// when both are plain values (a failed conversion throws), else T's default.
class EventValue {
public:
    EventValue() = default;
    EventValue(std::nullptr_t) {}
    EventValue(const char* text) : EventValue(std::string(text ? text : "")) {}
    template <class V>
        requires(!std::is_same_v<std::decay_t<V>, EventValue> && !std::is_same_v<std::decay_t<V>, std::nullptr_t> &&
                 !std::is_convertible_v<V, const char*>)
    EventValue(V&& value) : holder_(std::make_shared<Held<std::decay_t<V>>>(std::forward<V>(value))) {}

    bool HasValue() const { return holder_ != nullptr; }

    template <class T>
    T As() const {
        if (holder_ && holder_->Type() == typeid(T)) return CopyFor(*static_cast<const T*>(holder_->Get()));
        if constexpr (IsScalar<T>) {
            if (holder_)
                if (auto scalar = holder_->Scalar()) return detail::ConvertScalar<T>(*scalar);
        }
        return T{};
    }

    // The value one listener gets: a clone of a cloneable payload, else a copy.
    template <class T>
    static T CopyFor(const T& value) {
        if constexpr (detail::IsSharedPtr<T>::value) {
            using E = typename T::element_type;
            if constexpr (std::is_base_of_v<ICloneable, E>) {
                if (!value) return value;
                return std::dynamic_pointer_cast<E>(value->Clone());
            }
        }
        return value;
    }

private:
    struct Holder {
        virtual ~Holder() = default;
        virtual const std::type_info& Type() const = 0;
        virtual const void* Get() const = 0;
        virtual std::optional<ScalarValue> Scalar() const = 0;
    };
    template <class V>
    struct Held final : Holder {
        template <class U>
        explicit Held(U&& v) : value(std::forward<U>(v)) {}
        const std::type_info& Type() const override { return typeid(V); }
        const void* Get() const override { return &value; }
        std::optional<ScalarValue> Scalar() const override {
            if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, std::string>) return ScalarValue(value);
            else if constexpr (std::is_floating_point_v<V>) return ScalarValue(static_cast<double>(value));
            else if constexpr (std::is_integral_v<V> && std::is_signed_v<V>) return ScalarValue(static_cast<long long>(value));
            else if constexpr (std::is_integral_v<V>) return ScalarValue(static_cast<unsigned long long>(value));
            else if constexpr (std::is_enum_v<V>) return ScalarValue(static_cast<long long>(value));
            else return std::nullopt;
        }
        V value;
    };
    std::shared_ptr<const Holder> holder_;
};

}  // namespace Velkor::Tools
