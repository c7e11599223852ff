// The scalar kinds: JSONString, JSONNumber, JSONBool, JSONNull.
#include <bit>
#include <cstdint>

#include "framework/json/JSONBool.h"
#include "framework/json/JSONNull.h"
#include "framework/json/JSONNumber.h"
#include "framework/json/JSONString.h"
#include "framework/json/NumberText.h"

namespace Velkor::Libs::JSON {

void JSONString::WriteToStringBuilder(std::string& aSB, int, int, JSONTextMode) const {
    aSB.push_back('"');
    Escape(aSB, m_Data.View());
    aSB.push_back('"');
}

bool JSONString::Equals(const JSONNode& other) const {
    if (this == &other) {
        return true;
    }
    // The cast yields null for a node of another kind, so the string "1" never equals the number
    // 1.
    auto* s = dynamic_cast<const JSONString*>(&other);
    // Equal text is not enough: two strings that differ in m_HasData compare as different.
    return s && s->m_Data.View() == m_Data.View() && s->m_HasData == m_HasData;
}

std::string JSONNumber::Value() const { return NumberText::Format(m_Data); }

void JSONNumber::Value(std::string_view v) {
    double d = 0;
    // Read leaves d alone on failure, and the old number stays; "1,234.5" stores 1234.5, while
    // "12x" changes nothing.
    if (NumberText::Read(v, d)) {
        m_Data = d;
    }
}

void JSONNumber::WriteToStringBuilder(std::string& aSB, int, int, JSONTextMode) const {
    NumberText::Append(aSB, m_Data);
}

bool JSONNumber::Equals(const JSONNode& other) const {
    if (this == &other) {
        return true;
    }
    auto* n = dynamic_cast<const JSONNumber*>(&other);
    // NaN differs from itself as a double, so two NaN nodes are unequal, while the identity check
    // above still makes a node equal itself.
    return n && n->m_Data == m_Data;
}

std::size_t JSONNumber::GetHashCode() const {
    uint64_t bits = std::bit_cast<uint64_t>(m_Data);
    // XORs the upper half into the lower, since whole numbers such as 1.0 (0x3FF0000000000000)
    // have a zero low half; 1.0 gives 0x3FF00000.
    return std::size_t(uint32_t(bits) ^ uint32_t(bits >> 32));
}

// Trims and lowercases a copy, so " TRUE\n" sets true; other text, including empty or "1", keeps
// the current value.
void JSONBool::Value(std::string_view v) {
    std::size_t b = 0, e = v.size();
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (b < e && blank(v[b])) ++b;
    while (e > b && blank(v[e - 1])) --e;
    std::string word(v.substr(b, e - b));
    for (char& c : word) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    if (word == "true") {
        m_Data = true;
    } else if (word == "false") {
        m_Data = false;
    }
}

void JSONBool::WriteToStringBuilder(std::string& aSB, int, int, JSONTextMode) const {
    aSB += m_Data ? "true" : "false";
}

void JSONNull::WriteToStringBuilder(std::string& aSB, int, int, JSONTextMode) const { aSB += "null"; }

}  // namespace Velkor::Libs::JSON
