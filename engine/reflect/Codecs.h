#pragma once
// Value codecs for data files. Included by Reflect.h; modules add their own specialisations.
// The generic codecs here are instantiated in every file that registers a field, so they
// touch a JSON value only through the out-of-line calls below; the leaves (numbers, texts,
// vectors, colours) are compiled once, in Codecs.cpp.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace engine::reflect {

// What the generic codecs need of a JSON value.
namespace io {
bool IsNull(const Json& j);
bool IsObject(const Json& j);
bool IsArray(const Json& j);
size_t Size(const Json& j);
const Json& At(const Json& array, size_t i);
// Null when `j` is not an object or has no such member.
const Json* Find(const Json& j, std::string_view key);
// Members in the JSON object's own (sorted) order.
void ForEachMember(const Json& object, const std::function<void(const std::string& key, const Json& value)>& fn);

void SetNull(Json& out);
void MakeArray(Json& out);
void MakeObject(Json& out);
Json& Append(Json& array);                           // a new null element
Json& Member(Json& object, const std::string& key);  // created null when absent
}  // namespace io

[[noreturn]] void Fail(const std::string& expected);
// Puts the step to a nested value in front of a data error's pointer while it unwinds.
void Prefix(DataError& e, std::string_view key);
void Prefix(DataError& e, size_t index);
// Reads {"ref": ...} or {"asset": "..."} into an object (null for a JSON null).
Object* ResolveObject(const Json& j, LoadContext& ctx, const TypeInfo* expected);
void WriteObject(const Object* target, Json& out, SaveContext& ctx);
Color ParseColor(const Json& j);
void WriteColor(const Color& c, Json& out);

// Every arithmetic type but bool; instantiated in Codecs.cpp.
template <class T>
void ReadNumber(const Json& j, T& out);
template <class T>
void WriteNumber(const T& v, Json& out);
long long ReadEnumValue(const Json& j);

template <>
struct Codec<bool> {
    static void Read(const Json& j, bool& out, LoadContext&);
    static void Write(const bool& v, Json& out, SaveContext&);
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const Json& j, T& out, LoadContext&) { ReadNumber(j, out); }
    static void Write(const T& v, Json& out, SaveContext&) { WriteNumber(v, out); }
};

// Enums are written as their integer value.
template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void Read(const Json& j, T& out, LoadContext&) { out = static_cast<T>(ReadEnumValue(j)); }
    static void Write(const T& v, Json& out, SaveContext&) { WriteNumber(static_cast<long long>(v), out); }
};

template <>
struct Codec<std::string> {
    static void Read(const Json& j, std::string& out, LoadContext&);
    static void Write(const std::string& v, Json& out, SaveContext&);
};

template <>
struct Codec<Vector2> {
    static void Read(const Json& j, Vector2& v, LoadContext&);
    static void Write(const Vector2& v, Json& out, SaveContext&);
};
template <>
struct Codec<Vector3> {
    static void Read(const Json& j, Vector3& v, LoadContext&);
    static void Write(const Vector3& v, Json& out, SaveContext&);
};
template <>
struct Codec<Vector4> {
    static void Read(const Json& j, Vector4& v, LoadContext&);
    static void Write(const Vector4& v, Json& out, SaveContext&);
};

// Rotations: three numbers are Euler degrees, four are a quaternion (x, y, z, w).
template <>
struct Codec<Quaternion> {
    static void Read(const Json& j, Quaternion& q, LoadContext& ctx);
    static void Write(const Quaternion& q, Json& out, SaveContext&);
};

// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct Codec<Color> {
    static void Read(const Json& j, Color& c, LoadContext&) { c = ParseColor(j); }
    static void Write(const Color& c, Json& out, SaveContext&) { WriteColor(c, out); }
};

template <class T>
struct Codec<Ref<T>> {
    static void Read(const Json& j, Ref<T>& out, LoadContext& ctx) {
        out = Ref<T>::FromObject(ResolveObject(j, ctx, Of<T>()));
    }
    static void Write(const Ref<T>& r, Json& out, SaveContext& ctx) { WriteObject(r.Get(), out, ctx); }
};

template <class T>
struct Codec<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& out, LoadContext& ctx) {
        if (io::IsNull(j)) {
            out.clear();
            return;
        }
        if (!io::IsArray(j)) Fail("an array");
        std::vector<T> items(io::Size(j));
        for (size_t i = 0; i < items.size(); ++i) {
            try {
                ReadValue(io::At(j, i), items[i], ctx);
            } catch (DataError& e) {
                Prefix(e, i);
                throw;
            }
        }
        out = std::move(items);
    }
    static void Write(const std::vector<T>& v, Json& out, SaveContext& ctx) {
        io::MakeArray(out);
        for (auto& x : v) WriteInto(x, io::Append(out), ctx);
    }
};

template <class T>
struct Codec<std::map<std::string, T>> {
    static void Read(const Json& j, std::map<std::string, T>& out, LoadContext& ctx) {
        if (io::IsNull(j)) {
            out.clear();
            return;
        }
        if (!io::IsObject(j)) Fail("an object");
        std::map<std::string, T> items;
        io::ForEachMember(j, [&](const std::string& key, const Json& value) {
            try {
                ReadValue(value, items[key], ctx);
            } catch (DataError& e) {
                Prefix(e, key);
                throw;
            }
        });
        out = std::move(items);
    }
    static void Write(const std::map<std::string, T>& m, Json& out, SaveContext& ctx) {
        io::MakeObject(out);
        for (auto& [k, v] : m) WriteInto(v, io::Member(out, k), ctx);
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
        const Json* value = io::Find(j_, name);
        if (!value) return;
        try {
            ReadValue(*value, s_.*member, ctx_);
        } catch (DataError& e) {
            Prefix(e, name);
            throw;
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
    StructWriter(const S& s, Json& out, SaveContext& ctx) : s_(s), out_(out), ctx_(ctx) { io::MakeObject(out_); }
    template <class M>
    void Field(const char* name, M S::*member) {
        WriteInto(s_.*member, io::Member(out_, name), ctx_);
    }

private:
    const S& s_;
    Json& out_;
    SaveContext& ctx_;
};

template <class S, class = void>
struct HasDescribe : std::false_type {};
template <class S>
struct HasDescribe<S, std::void_t<decltype(S::template Describe<StructReader<S>>(std::declval<StructReader<S>&>()))>>
    : std::true_type {};

// A struct that has `void OnAfterDeserialize()` hears of every read of its fields, so it can
// mend values an older file left out.
template <class S>
struct Codec<S, std::enable_if_t<HasDescribe<S>::value>> {
    static void Read(const Json& j, S& s, LoadContext& ctx) {
        if (!io::IsObject(j)) Fail("an object");
        StructReader<S> r(j, s, ctx);
        S::Describe(r);
        if constexpr (requires { s.OnAfterDeserialize(); }) s.OnAfterDeserialize();
    }
    static void Write(const S& s, Json& out, SaveContext& ctx) {
        StructWriter<S> w(s, out, ctx);
        S::Describe(w);
    }
};

// A shared struct, for values whose identity matters to their users: read into the one held
// (made when missing), null for a JSON null.
template <class S>
struct Codec<std::shared_ptr<S>, std::enable_if_t<HasDescribe<S>::value>> {
    static void Read(const Json& j, std::shared_ptr<S>& p, LoadContext& ctx) {
        if (io::IsNull(j)) return p.reset();
        if (!p) p = std::make_shared<S>();
        Codec<S>::Read(j, *p, ctx);
    }
    static void Write(const std::shared_ptr<S>& p, Json& out, SaveContext& ctx) {
        if (p) Codec<S>::Write(*p, out, ctx);
        else io::SetNull(out);
    }
};

}  // namespace engine::reflect
