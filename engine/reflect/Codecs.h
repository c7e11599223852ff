#pragma once
// Value codecs for data files. Included by Reflect.h; modules add their own specialisations.
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine::reflect {

[[noreturn]] void Fail(const std::string& expected);
// Reads {"ref": ...} or {"asset": "..."} into an object (null for a JSON null).
Object* ResolveObject(const Json& j, LoadContext& ctx, const TypeInfo* expected);
Color ParseColor(const Json& j);
Json WriteColor(const Color& c);

template <class T>
struct Codec<T, std::enable_if_t<std::is_same_v<T, bool>>> {
    static void Read(const Json& j, T& out, LoadContext&) {
        if (j.is_boolean()) out = j.get<bool>();
        else if (j.is_number()) out = j.get<double>() != 0;
        else Fail("a boolean");
    }
    static Json Write(const T& v, SaveContext&) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const Json& j, T& out, LoadContext&) {
        if (j.is_number()) out = j.get<T>();
        else if (j.is_boolean()) out = static_cast<T>(j.get<bool>());
        else Fail("a number");
    }
    static Json Write(const T& v, SaveContext&) { return v; }
};

// Enums are written as their integer value.
template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void Read(const Json& j, T& out, LoadContext&) {
        if (!j.is_number_integer()) Fail("an integer enum value");
        out = static_cast<T>(j.get<long long>());
    }
    static Json Write(const T& v, SaveContext&) { return static_cast<long long>(v); }
};

template <>
struct Codec<std::string> {
    static void Read(const Json& j, std::string& out, LoadContext&) {
        if (j.is_string()) out = j.get<std::string>();
        else if (j.is_null()) out.clear();
        else Fail("a string");
    }
    static Json Write(const std::string& v, SaveContext&) { return v; }
};

template <int N>
inline void ReadFloats(const Json& j, float* out, const char* expected) {
    static const char* keys[] = {"x", "y", "z", "w"};
    if (j.is_array() && j.size() == static_cast<size_t>(N)) {
        for (int i = 0; i < N; ++i) {
            if (!j[i].is_number()) throw DataError("/" + std::to_string(i), "a number");
            out[i] = j[i].get<float>();
        }
    } else if (j.is_object()) {
        for (int i = 0; i < N; ++i) {
            auto it = j.find(keys[i]);
            if (it == j.end()) continue;
            if (!it->is_number()) throw DataError(std::string("/") + keys[i], "a number");
            out[i] = it->get<float>();
        }
    } else {
        Fail(expected);
    }
}

template <>
struct Codec<Vector2> {
    static void Read(const Json& j, Vector2& v, LoadContext&) { ReadFloats<2>(j, &v.x, "an array of 2 numbers"); }
    static Json Write(const Vector2& v, SaveContext&) { return Json::array({v.x, v.y}); }
};
template <>
struct Codec<Vector3> {
    static void Read(const Json& j, Vector3& v, LoadContext&) { ReadFloats<3>(j, &v.x, "an array of 3 numbers"); }
    static Json Write(const Vector3& v, SaveContext&) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct Codec<Vector4> {
    static void Read(const Json& j, Vector4& v, LoadContext&) { ReadFloats<4>(j, &v.x, "an array of 4 numbers"); }
    static Json Write(const Vector4& v, SaveContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
};

// Rotations: three numbers are Euler degrees, four are a quaternion (x, y, z, w).
template <>
struct Codec<Quaternion> {
    static void Read(const Json& j, Quaternion& q, LoadContext& ctx);
    static Json Write(const Quaternion& q, SaveContext&) { return Json::array({q.x, q.y, q.z, q.w}); }
};

// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct Codec<Color> {
    static void Read(const Json& j, Color& c, LoadContext&) { c = ParseColor(j); }
    static Json Write(const Color& c, SaveContext&) { return WriteColor(c); }
};

template <class T>
struct Codec<Ref<T>> {
    static void Read(const Json& j, Ref<T>& out, LoadContext& ctx) {
        out = Ref<T>::FromObject(ResolveObject(j, ctx, Of<T>()));
    }
    static Json Write(const Ref<T>& r, SaveContext& ctx) { return ctx.refFor ? ctx.refFor(r.Get()) : Json(); }
};

template <class T>
struct Codec<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out.clear();
            return;
        }
        if (!j.is_array()) Fail("an array");
        std::vector<T> items(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                ReadValue(j[i], items[i], ctx);
            } catch (DataError& e) {
                throw DataError("/" + std::to_string(i) + e.pointer, e.expected);
            }
        }
        out = std::move(items);
    }
    static Json Write(const std::vector<T>& v, SaveContext& ctx) {
        Json a = Json::array();
        for (auto& x : v) a.push_back(WriteValue(x, ctx));
        return a;
    }
};

template <class T>
struct Codec<std::map<std::string, T>> {
    static void Read(const Json& j, std::map<std::string, T>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out.clear();
            return;
        }
        if (!j.is_object()) Fail("an object");
        std::map<std::string, T> items;
        for (auto it = j.begin(); it != j.end(); ++it) {
            try {
                ReadValue(it.value(), items[it.key()], ctx);
            } catch (DataError& e) {
                throw DataError("/" + it.key() + e.pointer, e.expected);
            }
        }
        out = std::move(items);
    }
    static Json Write(const std::map<std::string, T>& m, SaveContext& ctx) {
        Json o = Json::object();
        for (auto& [k, v] : m) o[k] = WriteValue(v, ctx);
        return o;
    }
};

// Plain value structs describe their fields once:
//   struct Keyframe { float time, value;
//     template <class D> static void Describe(D& d) { d.Field("time", &Keyframe::time); ... } };
template <class S>
class StructReader {
public:
    StructReader(const Json& j, S& s, LoadContext& ctx) : j_(j), s_(s), ctx_(ctx) {}
    template <class M>
    void Field(const char* name, M S::*member) {
        auto it = j_.find(name);
        if (it == j_.end()) return;
        try {
            ReadValue(*it, s_.*member, ctx_);
        } catch (DataError& e) {
            throw DataError(std::string("/") + name + e.pointer, e.expected);
        }
    }

private:
    const Json& j_;
    S& s_;
    LoadContext& ctx_;
};

template <class S>
class StructWriter {
public:
    StructWriter(const S& s, SaveContext& ctx) : s_(s), ctx_(ctx) {}
    template <class M>
    void Field(const char* name, M S::*member) {
        out[name] = WriteValue(s_.*member, ctx_);
    }
    Json out = Json::object();

private:
    const S& s_;
    SaveContext& ctx_;
};

template <class S, class = void>
struct HasDescribe : std::false_type {};
template <class S>
struct HasDescribe<S, std::void_t<decltype(S::template Describe<StructReader<S>>(std::declval<StructReader<S>&>()))>>
    : std::true_type {};

template <class S>
struct Codec<S, std::enable_if_t<HasDescribe<S>::value>> {
    static void Read(const Json& j, S& s, LoadContext& ctx) {
        if (!j.is_object()) Fail("an object");
        StructReader<S> r(j, s, ctx);
        S::Describe(r);
    }
    static Json Write(const S& s, SaveContext& ctx) {
        StructWriter<S> w(s, ctx);
        S::Describe(w);
        return w.out;
    }
};

}  // namespace engine::reflect
