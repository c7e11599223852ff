#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/json/JSONNode.h"
#include "framework/json/NodeArena.h"

namespace Velkor::Libs::JSON {

// A map from key to child that keeps insertion order; replacing a value keeps its place.
// Pairs live in one vector (fast in-order walks and writes); objects above a handful of
// keys also keep a hash index from key to position, built when first needed, because a
// linear scan wins below that size and the parser adds through the key lookup.
class JSONObject final : public JSONNode {
public:
    using Pair = std::pair<std::string, JSONNodePtr>;
    using Storage = std::vector<Pair, detail::StorageAllocator<Pair>>;

    JSONObject() : JSONNode(Shape::Object) {}
    // Storage from a document's arena while it is read.
    explicit JSONObject(detail::NodeArena& arena) : JSONNode(Shape::Object), m_Dict(Storage::allocator_type(arena)) {}
    ~JSONObject() override;
    static JSONObjectPtr Make() { return JSONObjectPtr(MakeNode<JSONObject>()); }

    bool inline_ = false;  // write this object and everything in it compactly.

    using JSONNode::Get;
    using JSONNode::Set;
    JSONNodePtr Get(int aIndex) override;
    void Set(int aIndex, const JSONNodePtr& aItem) override;
    JSONNodePtr Get(std::string_view aKey) override;
    void Set(std::string_view aKey, const JSONNodePtr& aItem) override;

    JSONNodeType Tag() const override { return JSONNodeType::Object; }
    bool IsObject() const override { return true; }
    int Count() const override { return int(m_Dict.size()); }
    std::string Value() const override { return ToString(); }
    using JSONNode::Value;
    bool TextIsEmpty() const override { return false; }

    using JSONNode::Add;
    void Add(std::string_view aKey, const JSONNodePtr& aItem) override;
    void AddStringified(std::string_view aKey, const JSONNodePtr& aItem);
    bool Has(std::string_view aKey) const override { return Find(aKey) >= 0; }
    bool GetBool(std::string_view aKey, bool defaultValue);
    using JSONNode::Remove;
    JSONNodePtr Remove(std::string_view aKey) override;
    JSONNodePtr Remove(int aIndex) override;
    JSONNodePtr Remove(const JSONNodePtr& aNode) override;
    std::vector<std::string> Keys() const override;
    std::vector<JSONNodePtr> Children() const override;

    void WriteToStringBuilder(std::string& aSB, int aIndent, int aIndentInc, JSONTextMode aMode) const override;
    void Serialize(BinaryWriter& aWriter) const override;

    Storage::const_iterator begin() const { return m_Dict.begin(); }
    Storage::const_iterator end() const { return m_Dict.end(); }
    const Storage& Pairs() const { return m_Dict; }
    void Reserve(std::size_t n) { m_Dict.reserve(n); }
    static const Storage& EmptyStorage();

    // The value under a key, or an absent node; no placeholder is made.
    JSONNodePtr Find(std::string_view aKey, std::nothrow_t) const;

private:
    friend struct detail::TreeAccess;
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    static constexpr std::size_t kIndexFrom = 12;

    using Index = std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>>;

    std::ptrdiff_t Find(std::string_view aKey) const;
    void Put(std::string_view aKey, const JSONNodePtr& aItem);
    void Put(std::string_view aKey, JSONNodePtr&& aItem);
    void IndexLast();
    void RebuildIndex();

    Storage m_Dict;
    std::unique_ptr<Index> m_Index;
};

}  // namespace Velkor::Libs::JSON
