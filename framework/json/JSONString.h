#pragma once
#include <optional>
#include <string>

#include "framework/json/JSONNode.h"
#include "framework/json/NodeText.h"

namespace Velkor::Libs::JSON {

// A text value. Made from an absent text it holds none: its Value is the empty text, it
// writes as "" and its binary form is the empty text.
class JSONString final : public JSONNode {
public:
    explicit JSONString(std::string_view aData) : m_Data(aData) {}
    explicit JSONString(const std::string& aData) : m_Data(aData) {}
    explicit JSONString(const char* aData) : m_Data(aData ? std::string_view(aData) : std::string_view()) {}
    // A document's reader keeps the texts longer than the small-string buffer in its arena:
    // one heap block per such text, and its release, were a tenth of reading a document of
    // mostly texts.
    JSONString(std::string_view aData, detail::NodeArena& arena)
        : m_Data(aData, arena) {}
    explicit JSONString(std::nullopt_t) : m_HasData(false) {}
    static JSONStringPtr Make(std::string aData) { return JSONStringPtr(MakeNode<JSONString>(std::move(aData))); }

    JSONNodeType Tag() const override { return JSONNodeType::String; }
    bool IsString() const override { return true; }
    std::string Value() const override { return std::string(m_Data.View()); }
    void Value(std::string_view v) override {
        m_Data.Assign(v);
        m_HasData = true;
        if (m_Data.OwnsMemory()) {
            MayOwnMemory();
        }
    }
    bool HasData() const { return m_HasData; }
    std::string_view Data() const { return m_Data; }
    bool TextIsEmpty() const override { return m_Data.empty(); }

    void WriteToStringBuilder(std::string& aSB, int aIndent, int aIndentInc, JSONTextMode aMode) const override;
    void Serialize(BinaryWriter& aWriter) const override;
    bool Equals(const JSONNode& other) const override;
    bool EqualsText(std::string_view text) const override { return m_HasData && m_Data.View() == text; }
    std::size_t GetHashCode() const override { return std::hash<std::string_view>()(m_Data.View()); }

private:
    // The flag first: it fits in the base's tail padding, which keeps the node 8 bytes smaller.
    bool m_HasData = true;
    detail::NodeText m_Data;
};

}  // namespace Velkor::Libs::JSON
