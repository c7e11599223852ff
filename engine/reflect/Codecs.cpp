/*
 * Converts leaf values and object references between JSON and C++ for the reflection system.
 * Readers check the JSON's type and throw DataError on a mismatch; as the error travels outwards,
 * Prefix puts each enclosing key or index in front, so the final pointer leads to the bad value.
 * References are not looked up here directly but through callbacks in the load, save and copy
 * contexts, which may be unset. The io functions give generic codecs access to JSON without using
 * the library's own interface.
 */
#include "engine/reflect/Codecs.h"

#include <nlohmann/json.hpp>

namespace engine::reflect {

// ---- JSON access for the generic codecs --------------------------------------------------

namespace io {
bool IsNull(const Json& j) { return j.is_null(); }
bool IsObject(const Json& j) { return j.is_object(); }
bool IsArray(const Json& j) { return j.is_array(); }
size_t Size(const Json& j) { return j.size(); }
// The index is not checked and must be below Size(array).
const Json& At(const Json& array, size_t i) { return array[i]; }

// The result points into `j`, so it lasts only while `j` is alive and unmodified. A value that
// isn't an object yields null.
const Json* Find(const Json& j, std::string_view key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

void ForEachMember(const Json& object, const std::function<void(const std::string& key, const Json& value)>& fn) {
    for (auto it = object.begin(); it != object.end(); ++it) fn(it.key(), it.value());
}

void SetNull(Json& out) { out = nullptr; }
void MakeArray(Json& out) { out = Json::array(); }
void MakeObject(Json& out) { out = Json::object(); }
// A null value becomes an array on the first append. The returned reference can be invalidated by
// the next append, so fill each element before adding another.
Json& Append(Json& array) { return array.emplace_back(); }
// Creates a null member if the key is absent, and turns a null `object` into an object.
Json& Member(Json& object, const std::string& key) { return object[key]; }
}  // namespace io

void Fail(const std::string& expected) { throw DataError("", expected); }

// Built by appending: g++ 12 at -O3 reports a false overlap (-Wrestrict) inside
// `"/" + std::string(...)`, which inserts at the front of the temporary.
void Prefix(DataError& e, std::string_view key) {
    // Paths grow from the inside out: an error at "/2" prefixed with "points" becomes "/points/2".
    // The old pointer is read before it is replaced.
    std::string pointer;
    pointer.reserve(1 + key.size() + e.pointer.size());
    pointer += '/';
    pointer += key;
    pointer += e.pointer;
    e.pointer = std::move(pointer);
}
void Prefix(DataError& e, size_t index) { Prefix(e, std::to_string(index)); }

// ---- leaves ---------------------------------------------------------------------------------

template <class T>
void ReadNumber(const Json& j, T& out) {
    // Fractions are cut off for integer types, so 2.7 read into an int gives 2. Booleans count as
    // 1 or 0.
    if (j.is_number()) out = j.get<T>();
    else if (j.is_boolean()) out = static_cast<T>(j.get<bool>());
    else Fail("a number");
}
template <class T>
void WriteNumber(const T& v, Json& out) {
    out = v;
}

// The template bodies exist only in this file, so a number type used elsewhere needs a line in
// this list or it will not link. The three char types are distinct in C++ and each need their own.
#define GOLF_NUMBER_CODEC(T)                      \
    template void ReadNumber<T>(const Json&, T&); \
    template void WriteNumber<T>(const T&, Json&);
GOLF_NUMBER_CODEC(char)
GOLF_NUMBER_CODEC(signed char)
GOLF_NUMBER_CODEC(unsigned char)
GOLF_NUMBER_CODEC(short)
GOLF_NUMBER_CODEC(unsigned short)
GOLF_NUMBER_CODEC(int)
GOLF_NUMBER_CODEC(unsigned int)
GOLF_NUMBER_CODEC(long)
GOLF_NUMBER_CODEC(unsigned long)
GOLF_NUMBER_CODEC(long long)
GOLF_NUMBER_CODEC(unsigned long long)
GOLF_NUMBER_CODEC(float)
GOLF_NUMBER_CODEC(double)
GOLF_NUMBER_CODEC(long double)
#undef GOLF_NUMBER_CODEC

long long ReadEnumValue(const Json& j) {
    // Tests how the number is stored, not its value: 2 passes but 2.0 is refused.
    if (!j.is_number_integer()) Fail("an integer enum value");
    return j.get<long long>();
}

void Codec<bool>::Read(const Json& j, bool& out, LoadContext&) {
    // Numbers are compared as double, so 0.5 reads as true instead of being truncated to 0 first.
    if (j.is_boolean()) out = j.get<bool>();
    else if (j.is_number()) out = j.get<double>() != 0;
    else Fail("a boolean");
}
void Codec<bool>::Write(const bool& v, Json& out, SaveContext&) { out = v; }

void Codec<std::string>::Read(const Json& j, std::string& out, LoadContext&) {
    if (j.is_string()) out = j.get<std::string>();
    else if (j.is_null()) out.clear();
    else Fail("a string");
}
void Codec<std::string>::Write(const std::string& v, Json& out, SaveContext&) { out = v; }

namespace {
// `step` is a key or an index, and its type picks the matching Prefix overload.
template <class Step>
[[noreturn]] void ThrowAt(Step step, const char* expected) {
    DataError e("", expected);
    Prefix(e, step);
    throw e;
}

// Writes N floats in a row starting at `out`, so a vector passed by its `x` must hold its
// components contiguously in x, y, z, w order. An array needs exactly N entries. An object may
// leave some out, and those keep their current value: {"y": 5} read over (1, 2, 3) gives (1, 5,
// 3).
template <int N>
void ReadFloats(const Json& j, float* out, const char* expected) {
    static const char* keys[] = {"x", "y", "z", "w"};
    if (j.is_array() && j.size() == static_cast<size_t>(N)) {
        for (int i = 0; i < N; ++i) {
            if (!j[i].is_number()) ThrowAt(size_t(i), "a number");
            out[i] = j[i].get<float>();
        }
    } else if (j.is_object()) {
        for (int i = 0; i < N; ++i) {
            auto it = j.find(keys[i]);
            if (it == j.end()) continue;
            if (!it->is_number()) ThrowAt(keys[i], "a number");
            out[i] = it->get<float>();
        }
    } else {
        Fail(expected);
    }
}
}  // namespace

void Codec<Vector2>::Read(const Json& j, Vector2& v, LoadContext&) { ReadFloats<2>(j, &v.x, "an array of 2 numbers"); }
void Codec<Vector2>::Write(const Vector2& v, Json& out, SaveContext&) { out = Json::array({v.x, v.y}); }
void Codec<Vector3>::Read(const Json& j, Vector3& v, LoadContext&) { ReadFloats<3>(j, &v.x, "an array of 3 numbers"); }
void Codec<Vector3>::Write(const Vector3& v, Json& out, SaveContext&) { out = Json::array({v.x, v.y, v.z}); }
void Codec<Vector4>::Read(const Json& j, Vector4& v, LoadContext&) { ReadFloats<4>(j, &v.x, "an array of 4 numbers"); }
void Codec<Vector4>::Write(const Vector4& v, Json& out, SaveContext&) { out = Json::array({v.x, v.y, v.z, v.w}); }

void Codec<Quaternion>::Read(const Json& j, Quaternion& q, LoadContext&) {
    // The length decides the meaning: three numbers are Euler angles, four are a quaternion. Since
    // the size is tested here, ReadFloats cannot reach its own shape error.
    if (j.is_array() && j.size() == 3) {
        Vector3 e;
        ReadFloats<3>(j, &e.x, "");
        q = math::Euler(e);
    } else if (j.is_array() && j.size() == 4) {
        float v[4];
        ReadFloats<4>(j, v, "");
        // The constructor takes w first while the JSON holds it last, so [0, 0, 0, 1] is the
        // identity. Normalizing lets hand-written values be of any non-zero length.
        q = glm::normalize(Quaternion(v[3], v[0], v[1], v[2]));
    } else {
        Fail("3 Euler angles or a quaternion [x, y, z, w]");
    }
}
void Codec<Quaternion>::Write(const Quaternion& q, Json& out, SaveContext&) { out = Json::array({q.x, q.y, q.z, q.w}); }
// Normalizes as Read does, so copying and loading both produce unit rotations.
void Codec<Quaternion>::Copy(const Quaternion& from, Quaternion& to, CopyContext&) {
    to = glm::normalize(from);
}

Color ParseColor(const Json& j) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha starts at 1, so a three-number colour is opaque.
        float v[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) ThrowAt(i, "a number");
            v[i] = j[i].get<float>();
        }
        return {v[0], v[1], v[2], v[3]};
    }
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // Every character after '#' must be a hex digit, because stoi would otherwise accept a
        // sign or stop early at a bad character. A string that fails ends in the error below.
        if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9) &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            // Each pair of digits maps 0..255 to 0..1: "#FF8000" gives 1, about 0.502 and 0, with
            // alpha 1.
            auto byte = [&](size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.f; };
            return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.f};
        }
    }
    Fail("a colour: [r, g, b(, a)] or \"#RRGGBB(AA)\"");
}

void WriteColor(const Color& c, Json& out) { out = Json::array({c.r, c.g, c.b, c.a}); }

// ---- object references --------------------------------------------------------------------

Object* ResolveObject(const Json& j, LoadContext& ctx, const TypeInfo* expected) {
    // Null is a valid, empty reference. Otherwise the first key found wins, in the order ref,
    // live, asset, and `expected` is used only by the asset resolver.
    if (j.is_null()) return nullptr;
    if (j.is_object()) {
        if (auto it = j.find("ref"); it != j.end()) {
            if (!ctx.resolveRef) Fail("no object reference here");
            Object* o = ctx.resolveRef(*it);
            if (!o) throw DataError("/ref", "the id of an object or component in this file");
            return o;
        }
        if (auto it = j.find("live"); it != j.end()) {
            // Written by object cloning: a reference to an object outside the copied tree.
            if (!it->is_array() || it->size() != 2) throw DataError("/live", "[slot, generation]");
            // The result is returned without a null check, unlike the other two forms, which treat
            // null as an error.
            return Object::Find((*it)[0].get<uint32_t>(), (*it)[1].get<uint32_t>());
        }
        if (auto it = j.find("asset"); it != j.end()) {
            if (!it->is_string()) throw DataError("/asset", "an asset path");
            if (!ctx.resolveAsset) Fail("no asset reference here");
            Object* o = nullptr;
            try {
                o = ctx.resolveAsset(it->get<std::string>(), expected);
            } catch (DataError& e) {  // the path itself was refused
                // The error is caught by reference, so the bare rethrow carries the extended
                // pointer.
                Prefix(e, "asset");
                throw;
            }
            if (!o) throw DataError("/asset", "an existing asset (there is no \"" + it->get<std::string>() + "\")");
            return o;
        }
    }
    Fail("{\"ref\": id}, {\"asset\": \"path\"} or null");
}

void WriteObject(const Object* target, Json& out, SaveContext& ctx) {
    // Without a refFor callback the reference is saved as null.
    if (ctx.refFor) out = ctx.refFor(target);
    else out = nullptr;
}

Object* CopiedObject(Object* target, CopyContext& ctx) {
    // Without a counterpart callback the copy keeps pointing at the original target.
    if (!target || !ctx.counterpart) return target;
    return ctx.counterpart(target);
}

}  // namespace engine::reflect
