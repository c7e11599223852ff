/*
 * Holds one boxed value in a variant and does the strict unboxing, printing and comparing on it.
 * The variant's index doubles as the value's kind, so the kind checks, the error texts and the
 * overload matching all rest on the order of its alternatives. Unboxing never converts; a mismatch
 * surfaces as a JavaException naming both types.
 */
#include "device/java/JavaValue.h"

#include <sstream>

#include "device/java/JavaObject.h"

namespace device::java {

// The base class is initialised before the member, so the message is built from `javaClass` before
// it is moved away.
JavaException::JavaException(std::string javaClass, const std::string& message)
    : std::runtime_error(javaClass + ": " + message), javaClass_(std::move(javaClass)) {}

// A null reference is stored as the Null kind, never as an empty JavaRef. Code that finds kind
// Object can therefore dereference it without a check.
JavaValue::JavaValue(JavaRef v) {
    if (v) v_ = std::move(v);
}

// An empty `run` is allowed and does nothing; a method name other than "run" throws.
JavaValue JavaValue::Runnable(std::function<void()> run) {
    return JavaProxy{"java.lang.Runnable", [run = std::move(run)](const std::string& method, const JavaArgs&) {
                         if (method != "run") throw JavaException("java.lang.NoSuchMethodError", "Runnable." + method);
                         if (run) run();
                         return JavaValue();
                     }};
}

// JavaKind must list its values in the order of the variant's alternatives: int64_t is at index 2,
// and so is Long.
JavaKind JavaValue::Kind() const { return static_cast<JavaKind>(v_.index()); }

const char* JavaKindName(JavaKind kind) {
    // Same order as JavaKind, which indexes it.
    static const char* const names[] = {"null",   "int",    "long",     "boolean", "float",    "double",
                                        "String", "long[]", "int[]",    "String[]", "Object", "Proxy"};
    return names[static_cast<int>(kind)];
}

namespace {
// The parameter spells out the type of the private `v_` and must change along with it. Only the
// exact alternative matches: reading an int as int64_t throws "int cannot be cast to long".
template <class T>
const T& Unbox(const std::variant<std::monostate, int32_t, int64_t, bool, float, double, std::string,
                                  std::vector<int64_t>, std::vector<int32_t>, std::vector<std::string>, JavaRef,
                                  std::shared_ptr<JavaProxy>>& v,
               JavaKind kind, const char* wanted) {
    if (auto* p = std::get_if<T>(&v)) return *p;
    throw JavaException("java.lang.ClassCastException",
                        std::string(JavaKindName(kind)) + " cannot be cast to " + wanted);
}
}  // namespace

// The five primitive reads have no null check, so a null throws here, while the reference types
// below turn it into an empty value.
template <>
bool JavaValue::As<bool>() const { return Unbox<bool>(v_, Kind(), "boolean"); }
template <>
int32_t JavaValue::As<int32_t>() const { return Unbox<int32_t>(v_, Kind(), "int"); }
template <>
int64_t JavaValue::As<int64_t>() const { return Unbox<int64_t>(v_, Kind(), "long"); }
template <>
float JavaValue::As<float>() const { return Unbox<float>(v_, Kind(), "float"); }
template <>
double JavaValue::As<double>() const { return Unbox<double>(v_, Kind(), "double"); }
template <>
std::string JavaValue::As<std::string>() const {
    return IsNull() ? std::string() : Unbox<std::string>(v_, Kind(), "String");
}
template <>
std::vector<int64_t> JavaValue::As<std::vector<int64_t>>() const {
    return IsNull() ? std::vector<int64_t>() : Unbox<std::vector<int64_t>>(v_, Kind(), "long[]");
}
template <>
std::vector<int32_t> JavaValue::As<std::vector<int32_t>>() const {
    return IsNull() ? std::vector<int32_t>() : Unbox<std::vector<int32_t>>(v_, Kind(), "int[]");
}
template <>
std::vector<std::string> JavaValue::As<std::vector<std::string>>() const {
    return IsNull() ? std::vector<std::string>() : Unbox<std::vector<std::string>>(v_, Kind(), "String[]");
}
// A null comes back as an empty pointer, which the caller must check before use. A proxy is a
// separate kind and throws.
template <>
JavaRef JavaValue::As<JavaRef>() const {
    return IsNull() ? JavaRef() : Unbox<JavaRef>(v_, Kind(), "Object");
}
// Lets Call<JavaValue> return a result of whatever kind, with no unboxing.
template <>
JavaValue JavaValue::As<JavaValue>() const { return *this; }

JavaValue JavaValue::InvokeProxy(const std::string& method, const JavaArgs& args) const {
    auto* proxy = std::get_if<std::shared_ptr<JavaProxy>>(&v_);
    if (!proxy) throw JavaException("java.lang.ClassCastException", std::string(JavaKindName(Kind())) + " is not a proxy");
    return (*proxy)->invoke(method, args);
}

namespace {
// Puts the suffix after each item: {1, 2} with "L" gives "[1L, 2L]". Quotes inside strings are not
// escaped.
template <class T>
std::string Join(const std::vector<T>& items, const char* suffix, bool quote) {
    std::ostringstream out;
    out << '[';
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out << ", ";
        if (quote) out << '"';
        out << items[i];
        if (quote) out << '"';
        out << suffix;
    }
    out << ']';
    return out.str();
}
}  // namespace

std::string JavaValue::ToString() const {
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(int32_t v) const { return std::to_string(v); }
        std::string operator()(int64_t v) const { return std::to_string(v) + "L"; }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(float v) const {
            std::ostringstream o;
            o << v << 'f';
            return o.str();
        }
        // Doubles carry no suffix and use the stream's default precision, so 2.0 prints as "2".
        std::string operator()(double v) const {
            std::ostringstream o;
            o << v;
            return o.str();
        }
        std::string operator()(const std::string& v) const { return '"' + v + '"'; }
        std::string operator()(const std::vector<int64_t>& v) const { return Join(v, "L", false); }
        std::string operator()(const std::vector<int32_t>& v) const { return Join(v, "", false); }
        std::string operator()(const std::vector<std::string>& v) const { return Join(v, "", true); }
        std::string operator()(const JavaRef& v) const {
            // Maps print their contents, as in {"a"="1"}, with nested values printed the same way.
            if (auto* map = dynamic_cast<const JavaHashMap*>(v.get())) {
                std::string out = "{";
                for (auto& [k, val] : map->Entries()) out += (out.size() > 1 ? ", " : "") + k.ToString() + "=" + val.ToString();
                return out + "}";
            }
            // The address tells apart two instances of one class.
            std::ostringstream o;
            o << v->ClassName() << '@' << static_cast<const void*>(v.get());
            return o.str();
        }
        std::string operator()(const std::shared_ptr<JavaProxy>& v) const { return "Proxy(" + v->interfaceName + ")"; }
    };
    return std::visit(Visitor{}, v_);
}

// Kinds must agree first, so int 1 and long 1 differ. Maps compare by content and in insertion
// order: the same pairs put in another order are unequal. Other objects, and proxies, are equal
// only when they are the same instance.
bool JavaValue::operator==(const JavaValue& other) const {
    if (v_.index() != other.v_.index()) return false;
    if (auto* a = std::get_if<JavaRef>(&v_)) {
        auto& b = std::get<JavaRef>(other.v_);
        auto* ma = dynamic_cast<const JavaHashMap*>(a->get());
        auto* mb = dynamic_cast<const JavaHashMap*>(b.get());
        if (ma && mb) return ma->Entries() == mb->Entries();
        return *a == b;
    }
    return v_ == other.v_;
}

}  // namespace device::java
