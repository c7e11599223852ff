/*
 * Turns the placeholder for a missing member into a real node on the first write, or on the first
 * number, bool, array or object read. These operations forward to m_Attached once it is set;
 * before that they choose a node kind that fits the call and pass it to Attach. Get attaches
 * nothing: it returns a further placeholder with this one as its container, so a chain of missing
 * members is built from the outside in when its last link is written.
 */
#include "framework/json/JSONLazyCreator.h"

#include "framework/json/JSONArray.h"
#include "framework/json/JSONBool.h"
#include "framework/json/JSONNumber.h"
#include "framework/json/JSONObject.h"

namespace Velkor::Libs::JSON {

// Must run only while m_Attached is empty, which callers test first: m_Node is dropped here, and
// using it again would throw. When m_Node is itself a placeholder, its Add first attaches an
// object or array to its own container.
JSONNodePtr JSONLazyCreator::Attach(JSONNodePtr aNode) {
    if (m_Key) {
        m_Node->Add(std::string_view(*m_Key), aNode);
    } else {
        m_Node->Add(aNode);
    }
    m_Node.reset();
    m_Attached = aNode;
    return aNode;
}

JSONNodePtr JSONLazyCreator::Get(int aIndex) {
    if (m_Attached) return m_Attached->Get(aIndex);
    return JSONNodePtr(MakeNode<JSONLazyCreator>(Self(), std::nullopt));
}

JSONNodePtr JSONLazyCreator::Get(std::string_view aKey) {
    if (m_Attached) return m_Attached->Get(aKey);
    return JSONNodePtr(MakeNode<JSONLazyCreator>(Self(), std::string(aKey)));
}

// The index only selects an array as the new kind; on this first write the item is appended,
// whatever aIndex is.
void JSONLazyCreator::Set(int aIndex, const JSONNodePtr& aItem) {
    if (m_Attached) return m_Attached->Set(aIndex, aItem);
    Attach(JSONArray::Make())->Add(aItem);
}

// The new object takes the value through its key indexer, so the member written is the
// one stored (an empty text included), as `root["a"]["b"] = value` reads.
void JSONLazyCreator::Set(std::string_view aKey, const JSONNodePtr& aItem) {
    if (m_Attached) return m_Attached->Set(aKey, aItem);
    Attach(JSONObject::Make())->Set(aKey, aItem);
}

void JSONLazyCreator::Add(std::string_view aKey, const JSONNodePtr& aItem) {
    if (m_Attached) return m_Attached->Add(aKey, aItem);
    Attach(JSONObject::Make())->Add(aKey, aItem);
}

void JSONLazyCreator::Add(const JSONNodePtr& aItem) {
    if (m_Attached) return m_Attached->Add(aItem);
    Attach(JSONArray::Make())->Add(aItem);
}

double JSONLazyCreator::AsDouble() {
    if (m_Attached) return m_Attached->AsDouble();
    Attach(JSONNumber::Make(0));
    return 0;
}
void JSONLazyCreator::AsDouble(double v) {
    if (m_Attached) return m_Attached->AsDouble(v);
    Attach(JSONNumber::Make(v));
}
int JSONLazyCreator::AsInt() {
    if (m_Attached) return m_Attached->AsInt();
    Attach(JSONNumber::Make(0));
    return 0;
}
void JSONLazyCreator::AsInt(int v) {
    if (m_Attached) return m_Attached->AsInt(v);
    Attach(JSONNumber::Make(v));
}
int64_t JSONLazyCreator::AsLong() {
    if (m_Attached) return m_Attached->AsLong();
    Attach(JSONNumber::Make(0));
    return 0;
}
void JSONLazyCreator::AsLong(int64_t v) {
    if (m_Attached) return m_Attached->AsLong(v);
    Attach(JSONNumber::Make(double(v)));
}
float JSONLazyCreator::AsFloat() {
    if (m_Attached) return m_Attached->AsFloat();
    Attach(JSONNumber::Make(0));
    return 0;
}
void JSONLazyCreator::AsFloat(float v) {
    if (m_Attached) return m_Attached->AsFloat(v);
    Attach(JSONNumber::Make(double(v)));
}
bool JSONLazyCreator::AsBool() {
    if (m_Attached) return m_Attached->AsBool();
    Attach(JSONBool::Make(false));
    return false;
}
void JSONLazyCreator::AsBool(bool v) {
    if (m_Attached) return m_Attached->AsBool(v);
    Attach(JSONBool::Make(v));
}
JSONArrayPtr JSONLazyCreator::AsArray() {
    if (m_Attached) return m_Attached->AsArray();
    auto a = JSONArray::Make();
    Attach(a);
    return a;
}
JSONObjectPtr JSONLazyCreator::AsObject() {
    if (m_Attached) return m_Attached->AsObject();
    auto o = JSONObject::Make();
    Attach(o);
    return o;
}

void JSONLazyCreator::WriteToStringBuilder(std::string& aSB, int, int, JSONTextMode) const { aSB += "null"; }

}  // namespace Velkor::Libs::JSON
