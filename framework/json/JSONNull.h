/*
 * Represents JSON null as a node with a fixed state: it reads as the text "null" and as false, and
 * both setters discard what they are given, so writing through them cannot turn it into another
 * value.
 */
#pragma once
#include "framework/json/JSONNode.h"

namespace Velkor::Libs::JSON {

// Every JSONNull is a fresh node; all of them are equal to each other.
class JSONNull final : public JSONNode {
public:
    JSONNull() = default;
    static JSONNullPtr Make() { return JSONNullPtr(MakeNode<JSONNull>()); }

    JSONNodeType Tag() const override { return JSONNodeType::NullValue; }
    bool IsNull() const override { return true; }
    std::string Value() const override { return "null"; }
    void Value(std::string_view) override {}
    using JSONNode::AsBool;
    bool AsBool() override { return false; }
    void AsBool(bool) override {}

    void WriteToStringBuilder(std::string& aSB, int aIndent, int aIndentInc, JSONTextMode aMode) const override;
    void Serialize(BinaryWriter& aWriter) const override;
    bool Equals(const JSONNode& other) const override { return other.Tag() == JSONNodeType::NullValue && other.IsNull(); }
    // Equal nodes must hash alike, and nulls are equal to each other, so one constant serves.
    std::size_t GetHashCode() const override { return 0; }
};

}  // namespace Velkor::Libs::JSON
