#pragma once
#include "framework/json/JSONNode.h"

namespace Velkor::Libs::JSON {

// A number, always held as a double (integers above 2^53 lose precision).
class JSONNumber final : public JSONNode {
public:
    explicit JSONNumber(double aData) : m_Data(aData) {}
    // Made from a text: an unreadable text leaves 0.
    explicit JSONNumber(std::string_view aData) { Value(aData); }
    static JSONNumberPtr Make(double aData) { return JSONNumberPtr(MakeNode<JSONNumber>(aData)); }

    JSONNodeType Tag() const override { return JSONNodeType::Number; }
    bool IsNumber() const override { return true; }
    std::string Value() const override;
    void Value(std::string_view v) override;
    bool TextIsEmpty() const override { return false; }

    using JSONNode::AsDouble;
    double AsDouble() override { return m_Data; }
    void AsDouble(double v) override { m_Data = v; }
    double Data() const { return m_Data; }

    void WriteToStringBuilder(std::string& aSB, int aIndent, int aIndentInc, JSONTextMode aMode) const override;
    void Serialize(BinaryWriter& aWriter) const override;
    bool Equals(const JSONNode& other) const override;
    bool EqualsNumber(double v) const override { return m_Data == v; }
    std::size_t GetHashCode() const override;

    // Whether a plain value is of a numeric type.
    template <class V>
    static constexpr bool IsNumeric(const V&) {
        return kIsNumericValue<V>;
    }

private:
    double m_Data = 0;
};

}  // namespace Velkor::Libs::JSON
