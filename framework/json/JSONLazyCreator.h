#pragma once
#include <optional>
#include <string>

#include "framework/json/JSONNode.h"

namespace Velkor::Libs::JSON {

// The placeholder for a missing member: null-like until a write (or an attaching read)
// turns it into a real node of its container.
//
// What a second attaching operation does is our choice: the placeholder
// keeps the node it attached and hands later attaching operations to that node, so a
// caller holding the placeholder and writing twice fills the one new member instead of
// losing the second write. It stays null-like for equality either way.
class JSONLazyCreator final : public JSONNode {
public:
    JSONLazyCreator(JSONNodePtr aNode, std::optional<std::string> aKey)
        : m_Node(std::move(aNode)), m_Key(std::move(aKey)) {}

    JSONNodeType Tag() const override { return JSONNodeType::None; }

    using JSONNode::Get;
    using JSONNode::Set;
    JSONNodePtr Get(int aIndex) override;
    void Set(int aIndex, const JSONNodePtr& aItem) override;
    JSONNodePtr Get(std::string_view aKey) override;
    void Set(std::string_view aKey, const JSONNodePtr& aItem) override;

    using JSONNode::Add;
    void Add(std::string_view aKey, const JSONNodePtr& aItem) override;
    void Add(const JSONNodePtr& aItem) override;

    double AsDouble() override;
    void AsDouble(double v) override;
    int AsInt() override;
    void AsInt(int v) override;
    int64_t AsLong() override;
    void AsLong(int64_t v) override;
    float AsFloat() override;
    void AsFloat(float v) override;
    bool AsBool() override;
    void AsBool(bool v) override;
    JSONArrayPtr AsArray() override;
    JSONObjectPtr AsObject() override;
    using JSONNode::AsString;

    void WriteToStringBuilder(std::string& aSB, int aIndent, int aIndentInc, JSONTextMode aMode) const override;
    void Serialize(BinaryWriter& aWriter) const override;
    std::size_t GetHashCode() const override { return 0; }

    bool IsAttached() const { return m_Attached != nullptr; }

private:
    JSONNodePtr Attach(JSONNodePtr aNode);

    JSONNodePtr m_Node;
    std::optional<std::string> m_Key;
    JSONNodePtr m_Attached;
};

}  // namespace Velkor::Libs::JSON
