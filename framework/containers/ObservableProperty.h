#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Velkor::Tools {

// A value holder that notifies on every write, also one that stores an equal value;
// during the callbacks Value() still reads the previous value.
template <class T>
class ObservableProperty {
public:
    using OnChange = std::function<void(const T& previousValue, const T& currentValue)>;

    ObservableProperty() = default;
    explicit ObservableProperty(T initial) : value(std::move(initial)) {}

    const T& Value() const { return value; }
    operator const T&() const { return value; }
    void Value(T newValue) {
        NotifyChange(value, newValue);
        value = std::move(newValue);
    }
    ObservableProperty& operator=(T newValue) {
        Value(std::move(newValue));
        return *this;
    }

    std::vector<OnChange> OnValueChanged;

private:
    void NotifyChange(const T& previous, const T& current) {
        if (OnValueChanged.empty()) return;
        auto callbacks = OnValueChanged;  // a callback may add or remove callbacks
        for (auto& cb : callbacks) cb(previous, current);
    }

    T value{};
};

// A named value.
template <class T>
struct CustomField {
    CustomField(std::string key, T value) : Key(std::move(key)), Value(std::move(value)) {}
    std::string Key;
    T Value;
};

}  // namespace Velkor::Tools
