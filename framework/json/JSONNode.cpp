/*
 * Holds the behaviour node kinds inherit, along with indexer slots, null-aware equality,
 * conversions and string escaping. The base number and bool accessors work through the virtual
 * Value text, and the integer and float ones go through AsDouble, so a kind that overrides Value
 * or AsDouble changes the accessors built on it. Indexers, Add and most Remove forms do nothing
 * here, which lets callers use them on a node of the wrong kind. A slot stores only its container
 * and key or index, and goes back to the container on each read or assignment.
 */
#include "framework/json/JSONNode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "framework/json/JSON.h"
#include "framework/json/NodeArena.h"
#include "framework/json/NumberText.h"

namespace Velkor::Libs::JSON {

// Indexed by the JSONNodeType value; 0 names no kind, so it and anything outside 1 to 8 give
// nullptr.
const char* JSONNodeTypeName(int value) {
    static constexpr const char* kNames[] = {nullptr, "Array", "Object", "String", "Number",
                                             "NullValue", "Boolean", "None", "Binary"};
    return value >= 1 && value <= 8 ? kNames[value] : nullptr;
}

namespace detail {
// Detach empties the temporary handle without lowering the count, so the raw node leaves with a
// count of 1 for the JSONPtr constructor to own.
JSONNode* MakeString(std::string text) { return MakeNode<JSONString>(std::move(text)).Detach(); }
JSONNode* MakeNumber(double value) { return MakeNode<JSONNumber>(value).Detach(); }
JSONNode* MakeBool(bool value) { return MakeNode<JSONBool>(value).Detach(); }
}  // namespace detail

// ---- JSONSlot --------------------------------------------------------------------

JSONSlot::JSONSlot(JSONNodePtr container, std::string key)
    : m_Container(std::move(container)), m_Key(std::move(key)) {}
JSONSlot::JSONSlot(JSONNodePtr container, int index)
    : m_Container(std::move(container)), m_Index(index), m_ByKey(false) {}

// Looks the member up anew each time, so a slot kept by the caller sees later changes to the
// container.
JSONNodePtr JSONSlot::Resolve() const {
    JSONNode* c = m_Container.get();
    if (!c) {
        return {};
    }
    return m_ByKey ? c->Get(std::string_view(m_Key)) : c->Get(m_Index);
}

// Assigning through an absent container is silently ignored. If the container is a placeholder,
// its Set creates the missing object or array.
JSONSlot& JSONSlot::operator=(const JSONNodePtr& value) {
    if (JSONNode* c = m_Container.get()) {
        if (m_ByKey) {
            c->Set(std::string_view(m_Key), value);
        } else {
            c->Set(m_Index, value);
        }
    }
    return *this;
}

// ---- Base behaviour --------------------------------------------------------------

JSONNodePtr JSONNode::Self() { return JSONNodePtr(this); }

void JSONNode::Destroy() const noexcept {
    // Read before the destructor runs, because m_Arena is a member and may not be read afterwards.
    detail::NodeArena* arena = m_Arena;
    if (!arena) {
        delete this;
        return;
    }
    // Arena memory is not the node's own to delete, so only the destructor runs and the arena is
    // then told of the release, through the batch if that takes it.
    this->~JSONNode();
    if (!detail::ReleaseBatch::Take(*arena)) {
        arena->ReleaseNode();
    }
}

JSONNodePtr JSONNode::Get(int) { return {}; }
void JSONNode::Set(int, const JSONNodePtr&) {}
JSONNodePtr JSONNode::Get(std::string_view) { return {}; }
void JSONNode::Set(std::string_view, const JSONNodePtr&) {}

void JSONNode::Add(std::string_view, const JSONNodePtr&) {}
// Goes through the virtual keyed Add, so a kind that overrides only that one also handles items
// without a key.
void JSONNode::Add(const JSONNodePtr& aItem) { Add(std::string_view(), aItem); }

JSONNodePtr JSONNode::Accumulate(std::string_view aKey, const JSONNodePtr& aItem) {
    Add(aKey, aItem);
    return Self();
}
// Skips null-like items instead of adding them; either way the node itself comes back, so calls
// can be chained.
JSONNodePtr JSONNode::SafeAccumulate(std::string_view aKey, const JSONNodePtr& aItem) {
    if (!IsNullLike(aItem.get())) {
        return Accumulate(aKey, aItem);
    }
    return Self();
}
JSONNodePtr JSONNode::Remove(std::string_view) { return {}; }
JSONNodePtr JSONNode::Remove(int) { return {}; }
JSONNodePtr JSONNode::Remove(const JSONNodePtr& aNode) { return aNode; }

// Walks with an explicit stack instead of recursion, so deep nesting cannot exhaust the thread's
// stack. Parents come before their children: [[1,2],3] gives [1,2], 1, 2, 3.
std::vector<JSONNodePtr> JSONNode::DeepChildren() const {
    std::vector<JSONNodePtr> out;
    std::vector<JSONNodePtr> pending = Children();
    // The stack is popped from the back, so children go on in reverse to come off in document
    // order.
    std::reverse(pending.begin(), pending.end());
    while (!pending.empty()) {
        JSONNodePtr n = std::move(pending.back());
        pending.pop_back();
        auto kids = n->Children();
        pending.insert(pending.end(), kids.rbegin(), kids.rend());
        out.push_back(std::move(n));
    }
    return out;
}

std::string JSONNode::ToString() const {
    std::string s;
    WriteToStringBuilder(s, 0, 0, JSONTextMode::Compact);
    return s;
}
std::string JSONNode::ToString(int aIndent) const {
    std::string s;
    WriteToStringBuilder(s, 0, aIndent, JSONTextMode::Indent);
    return s;
}

// Text that does not read as a number counts as 0.
double JSONNode::AsDouble() {
    double v = 0;
    return NumberText::Read(Value(), v) ? v : 0.0;
}
void JSONNode::AsDouble(double v) { Value(NumberText::Format(v)); }

namespace {
template <class I>
I TruncateClamped(double d) {
    // NaN fails both range comparisons below and would reach the cast, whose result is undefined
    // for it.
    if (std::isnan(d)) {
        return 0;
    }
    // Compare against the range as doubles: the upper bound of int64 is not exact in
    // double, so anything at or above 2^63 clamps.
    constexpr double lo = double(std::numeric_limits<I>::min());
    // For int64 this rounds up to 2^63, so the test below needs >=; with > the value 2^63 itself
    // would reach the cast. For int32, 3e9 clamps to 2147483647, while -3.9 truncates to -3.
    constexpr double hi = double(std::numeric_limits<I>::max());
    if (d <= lo) return std::numeric_limits<I>::min();
    if (d >= hi) return std::numeric_limits<I>::max();
    return static_cast<I>(d);
}
}  // namespace

int JSONNode::AsInt() { return TruncateClamped<int32_t>(AsDouble()); }
void JSONNode::AsInt(int v) { AsDouble(double(v)); }
// The value passes through a double, so integers beyond 2^53 in size may come back rounded.
int64_t JSONNode::AsLong() { return TruncateClamped<int64_t>(AsDouble()); }
void JSONNode::AsLong(int64_t v) { AsDouble(double(v)); }
float JSONNode::AsFloat() { return static_cast<float>(AsDouble()); }
void JSONNode::AsFloat(float v) { AsDouble(double(v)); }
std::string JSONNode::AsString() { return Value(); }
void JSONNode::AsString(std::string_view v) { Value(v); }

namespace {
// "true" or "false" in any letter case, surrounding blanks ignored.
std::optional<bool> BooleanWord(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    // Only s is folded to lower case, so w must be given in lower case.
    auto ieq = [&](std::string_view w) {
        if (s.size() != w.size()) return false;
        for (std::size_t i = 0; i < s.size(); ++i) {
            char c = s[i];
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
            if (c != w[i]) return false;
        }
        return true;
    };
    if (ieq("true")) return true;
    if (ieq("false")) return false;
    return std::nullopt;
}
}  // namespace

// Text that is no boolean word is true unless empty: " False " gives false, but "0" and a lone
// blank give true.
bool JSONNode::AsBool() {
    std::string v = Value();
    if (auto b = BooleanWord(v)) {
        return *b;
    }
    return !v.empty();
}
void JSONNode::AsBool(bool v) { Value(v ? "true" : "false"); }

// A node of another kind gives an absent handle. Self throws if no handle holds this node.
JSONArrayPtr JSONNode::AsArray() { return Self().Cast<JSONArray>(); }
JSONObjectPtr JSONNode::AsObject() { return Self().Cast<JSONObject>(); }

JSONNodePtr JSONNode::Parse(std::string_view aJSON) { return JSON::Parse(aJSON); }

// ---- Equality and conversions ----------------------------------------------------

bool JSONNode::IsNullLike(const JSONNode* n) {
    if (!n) {
        return true;
    }
    JSONNodeType t = n->Tag();
    return t == JSONNodeType::NullValue || t == JSONNodeType::None;
}

// Null-like nodes equal each other and nothing else. Past those tests both pointers are non-null,
// and the kind of a decides through its Equals.
bool JSONNode::Equal(const JSONNode* a, const JSONNode* b) {
    if (a == b) {
        return true;
    }
    bool na = IsNullLike(a), nb = IsNullLike(b);
    if (na && nb) {
        return true;
    }
    if (na || nb) {
        return false;
    }
    return a->Equals(*b);
}

// The null-like test must come first in these conversions: calling AsDouble or its siblings on a
// placeholder would attach a new member.
double JSONNode::ToDouble(const JSONNodePtr& n) { return IsNullLike(n.get()) ? 0.0 : n->AsDouble(); }
float JSONNode::ToFloat(const JSONNodePtr& n) { return IsNullLike(n.get()) ? 0.0f : n->AsFloat(); }
int JSONNode::ToInt(const JSONNodePtr& n) { return IsNullLike(n.get()) ? 0 : n->AsInt(); }
int64_t JSONNode::ToLong(const JSONNodePtr& n) { return IsNullLike(n.get()) ? 0 : n->AsLong(); }
bool JSONNode::ToBool(const JSONNodePtr& n) { return IsNullLike(n.get()) ? false : n->AsBool(); }
std::optional<std::string> JSONNode::ToText(const JSONNodePtr& n) {
    if (IsNullLike(n.get())) {
        return std::nullopt;
    }
    return n->Text();
}

// ---- Escaping --------------------------------------------------------------------

namespace {
// 0: copy as is; otherwise the character after the backslash ('u' for \u00XX).
constexpr auto kEscape = [] {
    std::array<char, 256> t{};
    for (int c = 0; c < 0x20; ++c) t[std::size_t(c)] = 'u';
    t['\\'] = '\\';
    t['"'] = '"';
    t['\n'] = 'n';
    t['\r'] = 'r';
    t['\t'] = 't';
    t['\b'] = 'b';
    t['\f'] = 'f';
    return t;
}();
}  // namespace

// Written straight into the caller's buffer, so writers on several threads stay
// independent (no shared scratch buffer).
void JSONNode::Escape(std::string& out, std::string_view text) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        // Stretches that need no escape are appended in one piece rather than byte by byte.
        const char* run = p;
        while (p < end && kEscape[static_cast<unsigned char>(*p)] == 0) ++p;
        out.append(run, p);
        if (p == end) {
            break;
        }
        char e = kEscape[static_cast<unsigned char>(*p)];
        out.push_back('\\');
        if (e == 'u') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            unsigned char c = static_cast<unsigned char>(*p);
            out += "u00";
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        } else {
            out.push_back(e);
        }
        ++p;
    }
}

std::string JSONNode::Escape(std::string_view text) {
    std::string s;
    // Leaves a tenth extra for escapes; this is only a guess, and the string grows if more are
    // needed.
    s.reserve(text.size() + text.size() / 10);
    Escape(s, text);
    return s;
}

}  // namespace Velkor::Libs::JSON
