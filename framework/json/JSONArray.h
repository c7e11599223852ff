/*
 * Declares the array node, which keeps its children in order in a vector whose allocator can draw
 * on a document's arena. The node interface's keyed and indexed access both work on that one list.
 * Callers can walk it in place through the iterators or List, or take a separate copy through
 * Children.
 */
#pragma once
#include <vector>

#include "framework/json/JSONNode.h"
#include "framework/json/NodeArena.h"

namespace Velkor::Libs::JSON {

// An ordered list of child nodes.
class JSONArray final : public JSONNode {
public:
    using Storage = std::vector<JSONNodePtr, detail::StorageAllocator<JSONNodePtr>>;

    JSONArray() : JSONNode(Shape::Array) {}
    // Storage from a document's arena while it is read.
    explicit JSONArray(detail::NodeArena& arena) : JSONNode(Shape::Array), m_List(Storage::allocator_type(arena)) {}
    ~JSONArray() override;
    static JSONArrayPtr Make() { return JSONArrayPtr(MakeNode<JSONArray>()); }

    bool inline_ = false;  // write this array and everything in it compactly.

    using JSONNode::Get;
    using JSONNode::Set;
    JSONNodePtr Get(int aIndex) override;
    void Set(int aIndex, const JSONNodePtr& aItem) override;
    JSONNodePtr Get(std::string_view aKey) override;
    void Set(std::string_view aKey, const JSONNodePtr& aItem) override;

    JSONNodeType Tag() const override { return JSONNodeType::Array; }
    bool IsArray() const override { return true; }
    int Count() const override { return int(m_List.size()); }
    std::string Value() const override { return ToString(); }
    using JSONNode::Value;
    bool TextIsEmpty() const override { return false; }

    using JSONNode::Add;
    void Add(std::string_view aKey, const JSONNodePtr& aItem) override;
    using JSONNode::Remove;
    JSONNodePtr Remove(int aIndex) override;
    JSONNodePtr Remove(const JSONNodePtr& aNode) override;
    // A new vector of handles, so the array may be changed while the caller loops over the result.
    std::vector<JSONNodePtr> Children() const override { return {m_List.begin(), m_List.end()}; }
    bool Contains(const JSONNodePtr& aNode) const;

    void WriteToStringBuilder(std::string& aSB, int aIndent, int aIndentInc, JSONTextMode aMode) const override;
    void Serialize(BinaryWriter& aWriter) const override;

    // Iterates the live storage: adding or removing items can invalidate the iterators.
    Storage::const_iterator begin() const { return m_List.begin(); }
    Storage::const_iterator end() const { return m_List.end(); }
    const Storage& List() const { return m_List; }
    void Reserve(std::size_t n) { m_List.reserve(n); }
    // One shared empty list that lasts for the whole program, so a reference to it does not
    // dangle.
    static const Storage& EmptyStorage();

private:
    friend struct detail::TreeAccess;
    // Set and Add keep null-like items out, so Contains and Remove call Equals on the children
    // without testing them.
    Storage m_List;
};

}  // namespace Velkor::Libs::JSON
