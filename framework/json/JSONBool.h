#pragma once
#include "framework/json/JSONNode.h"

namespace Velkor::Libs::JSON {

class JSONBool final : public JSONNode {
public:
    explicit JSONBool(bool aData) : m_Data(aData) {}
    // Made from a text: a boolean word sets the value, anything else leaves false.
    explicit JSONBool(std::string_view aData) { Value(aData); }
    static JSONBoolPtr Make(bool aData) { return JSONBoolPtr(MakeNode<JSONBool>(aData)); }

    JSONNodeType Tag() const override { return JSONNodeType::Boolean; }
    bool IsBoolean() const override { return true; }
    std::string Value() const override { return m_Data ? "true" : "false"; }
    void Value(std::string_view v) override;
    bool TextIsEmpty() const override { return false; }

    using JSONNode::AsBool;
    bool AsBool() override { return m_Data; }
    void AsBool(bool v) override { m_Data = v; }

    void WriteToStringBuilder(std::string& aSB, int aIndent, int aIndentInc, JSONTextMode aMode) const override;
    void Serialize(BinaryWriter& aWriter) const override;
    // Equal only to a plain bool of the same truth, or to itself.
    bool EqualsBool(bool v) const override { return m_Data == v; }
    std::size_t GetHashCode() const override { return m_Data ? 1 : 0; }

private:
    bool m_Data = false;
};

}  // namespace Velkor::Libs::JSON
