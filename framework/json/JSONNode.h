#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/json/NodeArena.h"

// The framework's JSON document tree. Nodes are shared by reference
// (callers rely on it): a container keeps its children alive and the same node may sit in
// two containers. The handle type JSONPtr<T> (whose count lives in the node) lets callers
// write `node["a"]["b"].AsInt()` and `node["x"] = 5` and never crash on an absent node:
// every forwarded member treats an absent node like the base behaviour.
namespace Velkor::Libs::JSON {

enum class JSONNodeType : uint8_t {
    Array = 1,
    Object = 2,
    String = 3,
    Number = 4,
    NullValue = 5,
    Boolean = 6,
    None = 7,
    Binary = 8,
};

enum class JSONTextMode : uint8_t { Compact = 0, Indent = 1 };

// The name of a node kind in JSONNODE_TYPE, or nullptr when the value has none.
const char* JSONNodeTypeName(int value);

class JSONNode;
class JSONArray;
class JSONObject;
class JSONString;
class JSONNumber;
class JSONBool;
class JSONNull;
class JSONLazyCreator;
class JSONSlot;
class BinaryWriter;
class BinaryReader;
namespace detail {
struct TreeAccess;
}

// Raised by the parser, the binary reader and the compressed forms.
class JSONException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class T>
class JSONPtr;
using JSONNodePtr = JSONPtr<JSONNode>;
using JSONArrayPtr = JSONPtr<JSONArray>;
using JSONObjectPtr = JSONPtr<JSONObject>;
using JSONStringPtr = JSONPtr<JSONString>;
using JSONNumberPtr = JSONPtr<JSONNumber>;
using JSONBoolPtr = JSONPtr<JSONBool>;
using JSONNullPtr = JSONPtr<JSONNull>;

namespace detail {
// New nodes whose one reference the caller takes over.
JSONNode* MakeString(std::string text);
JSONNode* MakeNumber(double value);
JSONNode* MakeBool(bool value);
class NodeMaker;
}  // namespace detail

// Plain values that equality compares with nodes.
template <class V>
inline constexpr bool kIsNumericValue =
    std::is_arithmetic_v<V> && !std::is_same_v<V, bool> && !std::is_same_v<V, char> &&
    !std::is_same_v<V, wchar_t> && !std::is_same_v<V, char8_t> && !std::is_same_v<V, char16_t> &&
    !std::is_same_v<V, char32_t>;

template <class V>
inline constexpr bool kIsTextValue =
    !std::is_same_v<std::decay_t<V>, std::nullptr_t> && std::is_convertible_v<const V&, std::string_view>;

// Members shared by the handle and the indexer slot. Each one is null-safe: an absent
// node reads as the base behaviour (0, false, empty text) and ignores writes.
template <class D>
class JSONAccess {
public:
    JSONNodeType Tag() const;
    int Count() const;
    std::string Value() const;
    void Value(std::string_view text) const;
    std::string Stringified() const;

    bool IsNumber() const;
    bool IsString() const;
    bool IsBoolean() const;
    bool IsNull() const;
    bool IsArray() const;
    bool IsObject() const;
    bool IsBinary() const { return false; }
    // Absent, JSONNull or the placeholder. `if (node)` and `node != nullptr` mean "not null-like".
    bool IsNullLike() const;
    explicit operator bool() const { return !IsNullLike(); }

    double AsDouble() const;
    void AsDouble(double v) const;
    int AsInt() const;
    void AsInt(int v) const;
    int64_t AsLong() const;
    void AsLong(int64_t v) const;
    float AsFloat() const;
    void AsFloat(float v) const;
    std::string AsString() const;
    void AsString(std::string_view v) const;
    bool AsBool() const;
    void AsBool(bool v) const;
    JSONArrayPtr AsArray() const;
    JSONObjectPtr AsObject() const;

    void Add(std::string_view aKey, const JSONNodePtr& aItem) const;
    void Add(const JSONNodePtr& aItem) const;
    bool Has(std::string_view aKey) const;
    std::vector<std::string> Keys() const;
    std::vector<JSONNodePtr> Children() const;
    JSONNodePtr Remove(std::string_view aKey) const;
    JSONNodePtr Remove(const char* aKey) const;
    JSONNodePtr Remove(int aIndex) const;
    JSONNodePtr Remove(const JSONNodePtr& aNode) const;

    std::string ToString() const;
    std::string ToString(int aIndent) const;

    JSONSlot operator[](std::string_view aKey) const;
    JSONSlot operator[](const char* aKey) const;
    JSONSlot operator[](int aIndex) const;

private:
    decltype(auto) Hold() const { return static_cast<const D*>(this)->Hold(); }
};

// A counted reference to a node of kind T (absent when empty). The count lives in the
// node itself, so a handle is one pointer, copies touch only the node, and a node can
// hand out references to itself. Converts from plain values (text, numbers, bool) into
// new nodes; new nodes of any kind come from MakeNode<T>(...).
template <class T>
class JSONPtr : public JSONAccess<JSONPtr<T>> {
public:
    using element_type = T;

    JSONPtr() = default;
    JSONPtr(std::nullptr_t) {}
    // Another reference to a node some handle already holds (a node's own `this`, a
    // pointer taken from a handle). A node no handle holds was not made by MakeNode or a
    // reader, and adopting it would free memory that is not ours: that throws.
    explicit JSONPtr(T* p);
    JSONPtr(const JSONPtr& o) noexcept : p_(o.p_) { Retain(); }
    JSONPtr(JSONPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
        requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
    JSONPtr(const JSONPtr<U>& o) noexcept : p_(o.get()) {
        Retain();
    }
    template <class U>
        requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
    JSONPtr(JSONPtr<U>&& o) noexcept : p_(std::move(o).Detach()) {}
    ~JSONPtr() { Drop(); }

    JSONPtr& operator=(const JSONPtr& o) noexcept {
        JSONPtr(o).swap(*this);
        return *this;
    }
    JSONPtr& operator=(JSONPtr&& o) noexcept {
        JSONPtr(std::move(o)).swap(*this);
        return *this;
    }
    JSONPtr& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }

    // Plain values, only for the base handle.
    JSONPtr(std::string text)
        requires std::is_same_v<T, JSONNode>
        : p_(detail::MakeString(std::move(text))) {}
    JSONPtr(std::string_view text)
        requires std::is_same_v<T, JSONNode>
        : p_(detail::MakeString(std::string(text))) {}
    JSONPtr(const char* text)
        requires std::is_same_v<T, JSONNode>
        : p_(detail::MakeString(text ? std::string(text) : std::string())) {}
    template <class V>
        requires(std::is_same_v<T, JSONNode> && std::is_arithmetic_v<V>)
    JSONPtr(V v) : p_(std::is_same_v<V, bool> ? detail::MakeBool(v != 0) : detail::MakeNumber(double(v))) {}
    JSONPtr(JSONSlot slot)
        requires std::is_same_v<T, JSONNode>;

    T* get() const noexcept { return p_; }
    T* operator->() const {
        if (!p_) {
            throw std::logic_error("JSON: member access on an absent node");
        }
        return p_;
    }
    T& operator*() const { return *operator->(); }
    bool IsAbsent() const noexcept { return p_ == nullptr; }
    void reset() noexcept { JSONPtr().swap(*this); }
    void swap(JSONPtr& o) noexcept { std::swap(p_, o.p_); }
    // How many handles hold the node (0 when absent).
    std::uint32_t use_count() const noexcept;

    // The node as kind U, or an absent pointer when it is of another kind.
    template <class U>
    JSONPtr<U> Cast() const {
        return JSONPtr<U>(dynamic_cast<U*>(p_));
    }

    // Range-for over an array's children or an object's key/value pairs.
    template <class U = T>
    auto begin() const -> decltype(std::declval<const U&>().begin()) {
        return p_ ? p_->begin() : U::EmptyStorage().begin();
    }
    template <class U = T>
    auto end() const -> decltype(std::declval<const U&>().end()) {
        return p_ ? p_->end() : U::EmptyStorage().end();
    }

    T* Hold() const noexcept { return p_; }

    // Gives up the reference without releasing it (for conversions and the readers).
    T* Detach() && noexcept { return std::exchange(p_, nullptr); }
    // Takes over a reference already counted for the new handle (MakeNode, the readers).
    static JSONPtr Adopt(T* p) noexcept {
        JSONPtr h;
        h.p_ = p;
        return h;
    }

private:
    void Retain() const noexcept;
    void Drop() noexcept;

    T* p_ = nullptr;
};

// What an indexer returns: the container and the key or position. Reading resolves
// through the container's indexer (a missing member gives the placeholder); assigning
// writes through it, so `obj["k"] = 5` replaces or adds the member.
class JSONSlot : public JSONAccess<JSONSlot> {
public:
    JSONSlot(JSONNodePtr container, std::string key);
    JSONSlot(JSONNodePtr container, int index);
    JSONSlot(const JSONSlot&) = default;

    JSONNodePtr Resolve() const;
    JSONSlot& operator=(const JSONNodePtr& value);
    JSONSlot& operator=(const JSONSlot& other) { return *this = other.Resolve(); }
    template <class V>
        requires(std::is_constructible_v<JSONNodePtr, V &&> &&
                 !std::is_same_v<std::remove_cvref_t<V>, JSONNodePtr> && !std::is_same_v<std::remove_cvref_t<V>, JSONSlot>)
    JSONSlot& operator=(V&& value) {
        return *this = JSONNodePtr(std::forward<V>(value));
    }

    JSONNodePtr Hold() const { return Resolve(); }

private:
    JSONNodePtr m_Container;
    std::string m_Key;
    int m_Index = 0;
    bool m_ByKey = true;
};

template <class T>
JSONPtr<T>::JSONPtr(JSONSlot slot)
    requires std::is_same_v<T, JSONNode>
    : p_(slot.Resolve().Detach()) {}

// Abstract base of every node kind; the base behaviour every kind inherits.
class JSONNode {
public:
    virtual ~JSONNode() = default;
    JSONNode() = default;
    JSONNode(const JSONNode&) = delete;
    JSONNode& operator=(const JSONNode&) = delete;

    // Indexers by position and by key.
    virtual JSONNodePtr Get(int aIndex);
    virtual void Set(int aIndex, const JSONNodePtr& aItem);
    virtual JSONNodePtr Get(std::string_view aKey);
    virtual void Set(std::string_view aKey, const JSONNodePtr& aItem);

    virtual std::string Value() const { return {}; }
    virtual void Value(std::string_view) {}
    virtual int Count() const { return 0; }
    virtual std::string Stringified() const { return Value(); }

    virtual bool IsNumber() const { return false; }
    virtual bool IsString() const { return false; }
    virtual bool IsBoolean() const { return false; }
    virtual bool IsNull() const { return false; }
    virtual bool IsArray() const { return false; }
    virtual bool IsObject() const { return false; }
    bool IsBinary() const { return false; }

    virtual void Add(std::string_view aKey, const JSONNodePtr& aItem);
    virtual void Add(const JSONNodePtr& aItem);
    virtual JSONNodePtr Accumulate(std::string_view aKey, const JSONNodePtr& aItem);
    virtual JSONNodePtr SafeAccumulate(std::string_view aKey, const JSONNodePtr& aItem);
    virtual JSONNodePtr Remove(std::string_view aKey);
    virtual JSONNodePtr Remove(int aIndex);
    virtual JSONNodePtr Remove(const JSONNodePtr& aNode);
    virtual bool Has(std::string_view) const { return false; }
    virtual std::vector<std::string> Keys() const { return {}; }
    virtual std::vector<JSONNodePtr> Children() const { return {}; }
    // Every descendant, depth first (nothing in the system reads it).
    std::vector<JSONNodePtr> DeepChildren() const;

    std::string ToString() const;
    std::string ToString(int aIndent) const;
    virtual void WriteToStringBuilder(std::string& aSB, int aIndent, int aIndentInc, JSONTextMode aMode) const = 0;
    virtual JSONNodeType Tag() const = 0;

    virtual double AsDouble();
    virtual void AsDouble(double v);
    virtual int AsInt();
    virtual void AsInt(int v);
    virtual int64_t AsLong();
    virtual void AsLong(int64_t v);
    virtual float AsFloat();
    virtual void AsFloat(float v);
    virtual std::string AsString();
    virtual void AsString(std::string_view v);
    virtual bool AsBool();
    virtual void AsBool(bool v);
    virtual JSONArrayPtr AsArray();
    virtual JSONObjectPtr AsObject();

    // Binary form.
    virtual void Serialize(BinaryWriter& aWriter) const;
    static JSONNodePtr Deserialize(BinaryReader& aReader);
    void SaveToStream(std::ostream& aData) const;
    void SaveToFile(const std::string& aFileName) const;
    std::string SaveToBase64() const;
    static JSONNodePtr LoadFromStream(std::istream& aData);
    static JSONNodePtr LoadFromFile(const std::string& aFileName);
    static JSONNodePtr LoadFromBase64(std::string_view aBase64);
    [[noreturn]] void SaveToCompressedStream(std::ostream& aData) const;
    [[noreturn]] void SaveToCompressedFile(const std::string& aFileName) const;
    [[noreturn]] std::string SaveToCompressedBase64() const;
    [[noreturn]] static JSONNodePtr LoadFromCompressedStream(std::istream& aData);
    [[noreturn]] static JSONNodePtr LoadFromCompressedFile(const std::string& aFileName);
    [[noreturn]] static JSONNodePtr LoadFromCompressedBase64(std::string_view aBase64);

    static JSONNodePtr Parse(std::string_view aJSON);

    // Equality and hashing; identity unless a kind says otherwise.
    virtual bool Equals(const JSONNode& other) const { return this == &other; }
    virtual bool EqualsText(std::string_view) const { return false; }
    virtual bool EqualsNumber(double) const { return false; }
    virtual bool EqualsBool(bool) const { return false; }
    virtual std::size_t GetHashCode() const { return std::hash<const void*>()(this); }

    // The null-aware equality.
    static bool IsNullLike(const JSONNode* n);
    static bool Equal(const JSONNode* a, const JSONNode* b);

    // Null-safe conversions; they never create anything.
    static double ToDouble(const JSONNodePtr& n);
    static float ToFloat(const JSONNodePtr& n);
    static int ToInt(const JSONNodePtr& n);
    static int64_t ToLong(const JSONNodePtr& n);
    static bool ToBool(const JSONNodePtr& n);
    // The text conversion: containers as compact JSON, null-like as no text, else Value.
    static std::optional<std::string> ToText(const JSONNodePtr& n);

    // Escaping of string values and keys, appended to `out` (no shared buffer).
    static void Escape(std::string& out, std::string_view text);
    static std::string Escape(std::string_view text);

    // Whether the text conversion is absent or empty, without writing any text.
    // Object Add's test; containers are never empty ("[]" at least).
    virtual bool TextIsEmpty() const { return Value().empty(); }
    // The text conversion of a present node (records: absent when ToJSON() is).
    virtual std::optional<std::string> Text() const { return Value(); }

    // How many handles hold this node.
    std::uint32_t RefCount() const noexcept { return m_Refs.load(std::memory_order_relaxed); }

protected:
    // A handle to this node; throws std::bad_weak_ptr when no handle holds it.
    JSONNodePtr Self();
    // A kind whose node came to hold memory of its own says so: its end in an arena then
    // runs its destructor.
    void MayOwnMemory() noexcept { m_NothingToEnd = false; }

    // Lets the tree walkers (writers, binary form, teardown) step through arrays and
    // objects without a virtual call or a cast per node, and without recursing: at the
    // nesting limit a recursive walk overflows a thread's stack.
    enum class Shape : uint8_t { Leaf, Array, Object };
    explicit JSONNode(Shape aShape) : m_Shape(aShape) {}

private:
    friend struct detail::TreeAccess;
    friend class detail::NodeMaker;
    template <class>
    friend class JSONPtr;
    template <class U, class... Args>
    friend JSONPtr<U> MakeNode(Args&&... args);

    void Retain() const noexcept { m_Refs.fetch_add(1, std::memory_order_relaxed); }
    // The holder of the only reference needs no atomic update: nobody else can reach the
    // node to count it up meanwhile. The acquire load pairs with other threads' releases.
    void Release() const noexcept {
        if (m_Refs.load(std::memory_order_acquire) == 1 || m_Refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            if (m_NothingToEnd) {
                EndInArena();
            } else {
                Destroy();
            }
        }
    }
    // The end of an arena node that has nothing to release: only its arena counts it.
    void EndInArena() const noexcept {
        if (!detail::ReleaseBatch::Take(*m_Arena)) {
            m_Arena->ReleaseNode();
        }
    }
    // Ends the node: deletes a heap node, or destroys one in place and hands its memory
    // back to its document's arena.
    void Destroy() const noexcept;

    // The document that holds this node's memory; none for nodes on the heap.
    detail::NodeArena* m_Arena = nullptr;
    mutable std::atomic<std::uint32_t> m_Refs{0};
    Shape m_Shape = Shape::Leaf;
    // An arena node whose destructor has nothing to release (set by the readers).
    bool m_NothingToEnd = false;
};

// A new heap node of kind T, held by the returned handle.
template <class T, class... Args>
JSONPtr<T> MakeNode(Args&&... args) {
    T* node = new T(std::forward<Args>(args)...);
    node->Retain();
    return JSONPtr<T>::Adopt(node);
}

// ---- JSONPtr -----------------------------------------------------------------------

template <class T>
JSONPtr<T>::JSONPtr(T* p) : p_(p) {
    if (p_) {
        if (p_->RefCount() == 0) {
            p_ = nullptr;
            throw std::bad_weak_ptr();
        }
        Retain();
    }
}
template <class T>
void JSONPtr<T>::Retain() const noexcept {
    if (p_) static_cast<const JSONNode*>(p_)->Retain();
}
template <class T>
void JSONPtr<T>::Drop() noexcept {
    if (p_) static_cast<const JSONNode*>(std::exchange(p_, nullptr))->Release();
}
template <class T>
std::uint32_t JSONPtr<T>::use_count() const noexcept {
    return p_ ? p_->RefCount() : 0;
}


// ---- JSONAccess forwarding -------------------------------------------------------

namespace detail {
// What a handle or a slot holds, as a plain pointer and as a new handle.
template <class T>
T* RawOf(T* p) {
    return p;
}
inline JSONNode* RawOf(const JSONNodePtr& p) { return p.get(); }
template <class T>
JSONNodePtr HandleOf(T* p) {
    return JSONNodePtr(static_cast<JSONNode*>(p));
}
inline JSONNodePtr HandleOf(JSONNodePtr&& p) { return std::move(p); }
}  // namespace detail


template <class D>
JSONNodeType JSONAccess<D>::Tag() const {
    auto&& h = Hold();
    auto* n = detail::RawOf(h);
    return n ? n->Tag() : JSONNodeType::None;
}
template <class D>
int JSONAccess<D>::Count() const {
    auto&& h = Hold();
    auto* n = detail::RawOf(h);
    return n ? n->Count() : 0;
}
template <class D>
std::string JSONAccess<D>::Value() const {
    auto&& h = Hold();
    auto* n = detail::RawOf(h);
    return n ? n->Value() : std::string();
}
template <class D>
void JSONAccess<D>::Value(std::string_view text) const {
    auto&& h = Hold();
    if (auto* n = detail::RawOf(h)) n->Value(text);
}
template <class D>
std::string JSONAccess<D>::Stringified() const {
    auto&& h = Hold();
    auto* n = detail::RawOf(h);
    return n ? n->Stringified() : std::string();
}

#define VELKOR_JSON_FORWARD_IS(Name) \
    template <class D>               \
    bool JSONAccess<D>::Name() const { \
        auto&& h = Hold();           \
        auto* n = detail::RawOf(h);  \
        return n && n->Name();       \
    }
VELKOR_JSON_FORWARD_IS(IsNumber)
VELKOR_JSON_FORWARD_IS(IsString)
VELKOR_JSON_FORWARD_IS(IsBoolean)
VELKOR_JSON_FORWARD_IS(IsNull)
VELKOR_JSON_FORWARD_IS(IsArray)
VELKOR_JSON_FORWARD_IS(IsObject)
#undef VELKOR_JSON_FORWARD_IS

template <class D>
bool JSONAccess<D>::IsNullLike() const {
    auto&& h = Hold();
    return JSONNode::IsNullLike(detail::RawOf(h));
}

#define VELKOR_JSON_FORWARD_AS(Name, Type, Arg, Default) \
    template <class D>                                   \
    Type JSONAccess<D>::Name() const {                   \
        auto&& h = Hold();                               \
        auto* n = detail::RawOf(h);                      \
        return n ? n->Name() : Default;                  \
    }                                                    \
    template <class D>                                   \
    void JSONAccess<D>::Name(Arg v) const {              \
        auto&& h = Hold();                               \
        if (auto* n = detail::RawOf(h)) n->Name(v);      \
    }
VELKOR_JSON_FORWARD_AS(AsDouble, double, double, 0.0)
VELKOR_JSON_FORWARD_AS(AsInt, int, int, 0)
VELKOR_JSON_FORWARD_AS(AsLong, int64_t, int64_t, 0)
VELKOR_JSON_FORWARD_AS(AsFloat, float, float, 0.0f)
VELKOR_JSON_FORWARD_AS(AsString, std::string, std::string_view, std::string())
VELKOR_JSON_FORWARD_AS(AsBool, bool, bool, false)
#undef VELKOR_JSON_FORWARD_AS

template <class D>
JSONArrayPtr JSONAccess<D>::AsArray() const {
    auto&& h = Hold();
    auto* n = detail::RawOf(h);
    return n ? n->AsArray() : JSONArrayPtr();
}
template <class D>
JSONObjectPtr JSONAccess<D>::AsObject() const {
    auto&& h = Hold();
    auto* n = detail::RawOf(h);
    return n ? n->AsObject() : JSONObjectPtr();
}
template <class D>
void JSONAccess<D>::Add(std::string_view aKey, const JSONNodePtr& aItem) const {
    auto&& h = Hold();
    if (auto* n = detail::RawOf(h)) n->Add(aKey, aItem);
}
template <class D>
void JSONAccess<D>::Add(const JSONNodePtr& aItem) const {
    auto&& h = Hold();
    if (auto* n = detail::RawOf(h)) n->Add(aItem);
}
template <class D>
bool JSONAccess<D>::Has(std::string_view aKey) const {
    auto&& h = Hold();
    auto* n = detail::RawOf(h);
    return n && n->Has(aKey);
}
template <class D>
std::vector<std::string> JSONAccess<D>::Keys() const {
    auto&& h = Hold();
    auto* n = detail::RawOf(h);
    return n ? n->Keys() : std::vector<std::string>();
}
template <class D>
std::vector<JSONNodePtr> JSONAccess<D>::Children() const {
    auto&& h = Hold();
    auto* n = detail::RawOf(h);
    return n ? n->Children() : std::vector<JSONNodePtr>();
}
template <class D>
JSONNodePtr JSONAccess<D>::Remove(std::string_view aKey) const {
    auto&& h = Hold();
    auto* n = detail::RawOf(h);
    return n ? n->Remove(aKey) : JSONNodePtr();
}
template <class D>
JSONNodePtr JSONAccess<D>::Remove(const char* aKey) const {
    return Remove(std::string_view(aKey ? aKey : ""));
}
template <class D>
JSONNodePtr JSONAccess<D>::Remove(int aIndex) const {
    auto&& h = Hold();
    auto* n = detail::RawOf(h);
    return n ? n->Remove(aIndex) : JSONNodePtr();
}
template <class D>
JSONNodePtr JSONAccess<D>::Remove(const JSONNodePtr& aNode) const {
    auto&& h = Hold();
    auto* n = detail::RawOf(h);
    return n ? n->Remove(aNode) : JSONNodePtr();
}
// An absent node has no text of its own; it writes as JSON null, like the placeholder.
template <class D>
std::string JSONAccess<D>::ToString() const {
    auto&& h = Hold();
    auto* n = detail::RawOf(h);
    return n ? n->ToString() : std::string("null");
}
template <class D>
std::string JSONAccess<D>::ToString(int aIndent) const {
    auto&& h = Hold();
    auto* n = detail::RawOf(h);
    return n ? n->ToString(aIndent) : std::string("null");
}
template <class D>
JSONSlot JSONAccess<D>::operator[](std::string_view aKey) const {
    return JSONSlot(detail::HandleOf(Hold()), std::string(aKey));
}
template <class D>
JSONSlot JSONAccess<D>::operator[](const char* aKey) const {
    return JSONSlot(detail::HandleOf(Hold()), std::string(aKey ? aKey : ""));
}
template <class D>
JSONSlot JSONAccess<D>::operator[](int aIndex) const {
    return JSONSlot(detail::HandleOf(Hold()), aIndex);
}

// ---- Equality --------------------------------------------------------------------

template <class A>
inline constexpr bool kIsJSONAccess = std::is_base_of_v<JSONAccess<A>, A>;

template <class A, class B>
    requires(kIsJSONAccess<A> && kIsJSONAccess<B>)
bool operator==(const A& a, const B& b) {
    return JSONNode::Equal(detail::RawOf(a.Hold()), detail::RawOf(b.Hold()));
}
template <class A>
    requires kIsJSONAccess<A>
bool operator==(const A& a, std::nullptr_t) {
    return a.IsNullLike();
}
template <class A, class V>
    requires(kIsJSONAccess<A> && !kIsJSONAccess<V> && (kIsNumericValue<V> || std::is_same_v<V, bool> || kIsTextValue<V>))
bool operator==(const A& a, const V& v) {
    auto&& h = a.Hold();
    const JSONNode* n = detail::RawOf(h);
    if (JSONNode::IsNullLike(n)) {
        return false;
    }
    if constexpr (std::is_same_v<V, bool>) {
        return n->EqualsBool(v);
    } else if constexpr (kIsNumericValue<V>) {
        return n->EqualsNumber(double(v));
    } else {
        return n->EqualsText(std::string_view(v));
    }
}

// Hashes a node (for unordered containers keyed by nodes).
struct JSONNodeHash {
    template <class T>
    std::size_t operator()(const JSONPtr<T>& n) const {
        return n.get() ? n->GetHashCode() : 0;
    }
};

}  // namespace Velkor::Libs::JSON
