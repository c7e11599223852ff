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
// Where a reference to `target` leads in a copy.
Object* CopiedObject(Object* target, CopyContext& ctx);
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
    static void Copy(const bool& from, bool& to, CopyContext&) { to = from; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const Json& j, T& out, LoadContext&) { ReadNumber(j, out); }
    static void Write(const T& v, Json& out, SaveContext&) { WriteNumber(v, out); }
    // Floating values pass through a double there; integers come back as they were.
    static void Copy(const T& from, T& to, CopyContext&) {
        if constexpr (std::is_floating_point_v<T>) to = static_cast<T>(static_cast<double>(from));
        else to = from;
    }
};

// Enums are written as their integer value.
template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void Read(const Json& j, T& out, LoadContext&) { out = static_cast<T>(ReadEnumValue(j)); }
    static void Write(const T& v, Json& out, SaveContext&) { WriteNumber(static_cast<long long>(v), out); }
    static void Copy(const T& from, T& to, CopyContext&) { to = static_cast<T>(static_cast<long long>(from)); }
};

template <>
struct Codec<std::string> {
    static void Read(const Json& j, std::string& out, LoadContext&);
    static void Write(const std::string& v, Json& out, SaveContext&);
    static void Copy(const std::string& from, std::string& to, CopyContext&) { to = from; }
};

template <>
struct Codec<Vector2> {
    static void Read(const Json& j, Vector2& v, LoadContext&);
    static void Write(const Vector2& v, Json& out, SaveContext&);
    // A float passes a double unchanged, so these values copy as they are.
    static void Copy(const Vector2& from, Vector2& to, CopyContext&) { to = from; }
};
template <>
struct Codec<Vector3> {
    static void Read(const Json& j, Vector3& v, LoadContext&);
    static void Write(const Vector3& v, Json& out, SaveContext&);
    static void Copy(const Vector3& from, Vector3& to, CopyContext&) { to = from; }
};
template <>
struct Codec<Vector4> {
    static void Read(const Json& j, Vector4& v, LoadContext&);
    static void Write(const Vector4& v, Json& out, SaveContext&);
    static void Copy(const Vector4& from, Vector4& to, CopyContext&) { to = from; }
};

// Rotations: three numbers are Euler degrees, four are a quaternion (x, y, z, w).
template <>
struct Codec<Quaternion> {
    static void Read(const Json& j, Quaternion& q, LoadContext& ctx);
    static void Write(const Quaternion& q, Json& out, SaveContext&);
    static void Copy(const Quaternion& from, Quaternion& to, CopyContext&);  // normalised, as read
};

// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct Codec<Color> {
    static void Read(const Json& j, Color& c, LoadContext&) { c = ParseColor(j); }
    static void Write(const Color& c, Json& out, SaveContext&) { WriteColor(c, out); }
    static void Copy(const Color& from, Color& to, CopyContext&) { to = from; }
};

template <class T>
struct Codec<Ref<T>> {
    static void Read(const Json& j, Ref<T>& out, LoadContext& ctx) {
        out = Ref<T>::FromObject(ResolveObject(j, ctx, Of<T>()));
    }
    static void Write(const Ref<T>& r, Json& out, SaveContext& ctx) { WriteObject(r.Get(), out, ctx); }
    static void Copy(const Ref<T>& from, Ref<T>& to, CopyContext& ctx) {
        to = Ref<T>::FromObject(CopiedObject(from.Get(), ctx));
    }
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
    // Like reading: every item starts from a default one.
    static void Copy(const std::vector<T>& from, std::vector<T>& to, CopyContext& ctx) {
        std::vector<T> items(from.size());
        for (size_t i = 0; i < items.size(); ++i) {
            try {
                CopyValue(from[i], items[i], ctx);
            } catch (DataError& e) {
                Prefix(e, i);
                throw;
            }
        }
        to = std::move(items);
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
    static void Copy(const std::map<std::string, T>& from, std::map<std::string, T>& to, CopyContext& ctx) {
        std::map<std::string, T> items;
        for (auto& [key, value] : from) {
            try {
                CopyValue(value, items[key], ctx);
            } catch (DataError& e) {
                Prefix(e, key);
                throw;
            }
        }
        to = std::move(items);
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

template <class S>
class StructCopier {
public:
    StructCopier(const S& from, S& to, CopyContext& ctx) : from_(from), to_(to), ctx_(ctx) {}
    template <class M>
    void Field(const char* name, M S::*member) {
        try {
            CopyValue(from_.*member, to_.*member, ctx_);
        } catch (DataError& e) {
            Prefix(e, name);
            throw;
        }
    }

private:
    const S& from_;
    S& to_;
    CopyContext& ctx_;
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
    static void Copy(const S& from, S& to, CopyContext& ctx) {
        StructCopier<S> c(from, to, ctx);
        S::Describe(c);
        if constexpr (requires { to.OnAfterDeserialize(); }) to.OnAfterDeserialize();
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
    static void Copy(const std::shared_ptr<S>& from, std::shared_ptr<S>& to, CopyContext& ctx) {
        if (!from) return to.reset();
        if (!to) to = std::make_shared<S>();
        Codec<S>::Copy(*from, *to, ctx);
    }
};

}  // namespace engine::reflect
