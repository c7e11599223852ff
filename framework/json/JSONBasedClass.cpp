/*
 * Gives records their default node behaviour by turning them into a JSON object on demand. Text
 * and binary output each call ToJSON() and forward to the result, with null standing in when there
 * is none. JSONObjectClass is the simple record that holds its object directly.
 */
#include "framework/json/JSONBasedClass.h"

#include <stdexcept>

#include "framework/json/JSONBinary.h"

namespace Velkor::Libs::JSON {

void JSONBasedClass::Init(const JSONObjectPtr& json, const std::optional<std::string>&) { Init(json); }

std::string JSONBasedClass::GetPageIndex(std::string_view) const {
    throw std::logic_error("JSONBasedClass.GetPageIndex: not implemented");
}

// By default no record equals another, and Update reports true without changing anything.
bool JSONBasedClass::IsSame(const JSONBasedClass&) const { return false; }
bool JSONBasedClass::Update(const JSONBasedClass&) { return true; }

std::string JSONBasedClass::Value() const {
    JSONObjectPtr json = ToJSON();
    return json.get() ? json->ToString() : std::string();
}

bool JSONBasedClass::TextIsEmpty() const { return ToJSON().get() == nullptr; }

std::optional<std::string> JSONBasedClass::Text() const {
    JSONObjectPtr json = ToJSON();
    if (!json.get()) {
        return std::nullopt;
    }
    return json->ToString();
}

void JSONBasedClass::WriteToStringBuilder(std::string& aSB, int aIndent, int aIndentInc, JSONTextMode aMode) const {
    JSONObjectPtr json = ToJSON();
    if (json.get()) {
        json->WriteToStringBuilder(aSB, aIndent, aIndentInc, aMode);
    } else {
        aSB += "null";
    }
}

void JSONBasedClass::Serialize(BinaryWriter& aWriter) const {
    JSONObjectPtr json = ToJSON();
    if (json.get()) {
        json->Serialize(aWriter);
    } else {
        // Still writes one value, because a reader expects a tag at this position.
        aWriter.WriteByte(uint8_t(JSONNodeType::NullValue));
    }
}

// Null-like input becomes a new empty object, so Data is present after Init.
void JSONObjectClass::Init(const JSONObjectPtr& json) { Data = JSONNode::IsNullLike(json.get()) ? JSONObject::Make() : json; }

std::string JSONObjectClass::GetPageIndex(std::string_view) const { return Data.ToString(); }

}  // namespace Velkor::Libs::JSON
