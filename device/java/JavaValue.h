#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace device::java {

class JavaObject;
class JavaValue;
// Java references are shared the way the Java heap shares them: whoever holds one keeps
// the object alive, so they are shared_ptrs rather than single owners.
using JavaRef = std::shared_ptr<JavaObject>;
using JavaArgs = std::vector<JavaValue>;

// A Java error thrown across the bridge; it reaches the C++ caller as it would reach a
// caller on the phone.
class JavaException : public std::runtime_error {
public:
    JavaException(std::string javaClass, const std::string& message);
    const std::string& JavaClass() const { return javaClass_; }

private:
    std::string javaClass_;
};

// An object implementing a Java interface on the C++ side (a proxy); a runnable answers "run".
struct JavaProxy {
    std::string interfaceName;
    std::function<JavaValue(const std::string& method, const JavaArgs& args)> invoke;
};

enum class JavaKind { Null, Int, Long, Bool, Float, Double, String, LongArray, IntArray, StringArray, Object, Proxy };

// One boxed value crossing the bridge. The C++ type picks the Java type: int is a Java int,
// int64_t a Java long, so a caller that boxes the wrong width meets the same "no such
// method" as on the phone.
class JavaValue {
public:
    JavaValue() = default;
    JavaValue(std::nullptr_t) {}
    JavaValue(int32_t v) : v_(v) {}
    JavaValue(int64_t v) : v_(v) {}
    JavaValue(long long v) : v_(static_cast<int64_t>(v)) {}
    JavaValue(bool v) : v_(v) {}
    JavaValue(float v) : v_(v) {}
    JavaValue(double v) : v_(v) {}
    JavaValue(const char* v) : v_(std::string(v)) {}
    JavaValue(std::string v) : v_(std::move(v)) {}
    JavaValue(std::vector<int64_t> v) : v_(std::move(v)) {}
    JavaValue(std::vector<int32_t> v) : v_(std::move(v)) {}
    JavaValue(std::vector<std::string> v) : v_(std::move(v)) {}
    JavaValue(JavaRef v);
    JavaValue(JavaProxy v) : v_(std::make_shared<JavaProxy>(std::move(v))) {}

    static JavaValue Runnable(std::function<void()> run);

    JavaKind Kind() const;
    bool IsNull() const { return Kind() == JavaKind::Null; }

    // Unboxes; a value of another Java type throws java.lang.ClassCastException. A null
    // reads as "" for strings and as an empty array, the way the bridge hands them over.
    template <class T>
    T As() const;

    // Calls a proxy ("run" for a runnable); anything else throws.
    JavaValue InvokeProxy(const std::string& method, const JavaArgs& args) const;

    // Readable form for logs and test failures: null, 5, 5L, true, "text", [1L, 2L], Class@id.
    std::string ToString() const;
    bool operator==(const JavaValue& other) const;

private:
    std::variant<std::monostate, int32_t, int64_t, bool, float, double, std::string, std::vector<int64_t>,
                 std::vector<int32_t>, std::vector<std::string>, JavaRef, std::shared_ptr<JavaProxy>>
        v_;
};

const char* JavaKindName(JavaKind kind);

template <>
bool JavaValue::As<bool>() const;
template <>
int32_t JavaValue::As<int32_t>() const;
template <>
int64_t JavaValue::As<int64_t>() const;
template <>
float JavaValue::As<float>() const;
template <>
double JavaValue::As<double>() const;
template <>
std::string JavaValue::As<std::string>() const;
template <>
std::vector<int64_t> JavaValue::As<std::vector<int64_t>>() const;
template <>
std::vector<int32_t> JavaValue::As<std::vector<int32_t>>() const;
template <>
std::vector<std::string> JavaValue::As<std::vector<std::string>>() const;
template <>
JavaRef JavaValue::As<JavaRef>() const;
template <>
JavaValue JavaValue::As<JavaValue>() const;

// What a call returns to C++: nothing for void, else the unboxed result.
template <class T>
T ResultAs(const JavaValue& v) {
    if constexpr (std::is_void_v<T>)
        return;
    else
        return v.As<T>();
}

}  // namespace device::java
