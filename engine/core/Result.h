#pragma once
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace engine {

// Why a call failed, in one line meant for a person.
struct Error {
    std::string message;
};

// The one shape of a synchronous call that can fail: its value (nothing, for Result<>) or
// an Error. [[nodiscard]] so that dropping a failure, an ignored save above all, is a
// compile error rather than a silent loss; a caller that truly has nothing to add says so
// with a cast to void.
template <class T = void>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    explicit operator bool() const { return state_.index() == 0; }
    T& operator*() { return std::get<0>(state_); }
    const T& operator*() const { return std::get<0>(state_); }
    T* operator->() { return &std::get<0>(state_); }
    const T* operator->() const { return &std::get<0>(state_); }
    const std::string& ErrorMessage() const { return std::get<1>(state_).message; }

private:
    std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}

    explicit operator bool() const { return !error_; }
    const std::string& ErrorMessage() const { return error_->message; }

private:
    std::optional<Error> error_;
};

}  // namespace engine
