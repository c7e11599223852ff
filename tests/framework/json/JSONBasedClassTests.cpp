/*
 * Pins down how user records derived from JSONBasedClass behave when held as JSON nodes, and how
 * FromObject turns plain values into nodes. A record answers to the object tag but is no
 * container: its text comes from calling ToJSON at the moment of writing, while indexers and Add
 * do not reach its fields. The small record classes supply the two cases, one with JSON and one
 * without.
 */
#include <gtest/gtest.h>

#include "framework/json/JSONBasedClass.h"
#include "framework/json/JSONFromObject.h"

using namespace Velkor::Libs::JSON;

namespace {

// A record whose JSON holds a with 1.
class OneRecord : public JSONBasedClass {
public:
    int a = 1;
    using JSONBasedClass::Init;
    void Init(const JSONObjectPtr& json) override { a = json["a"].AsInt(); }
    JSONObjectPtr ToJSON() const override {
        auto o = JSONObject::Make();
        o->Add("a", a);
        return o;
    }
};

// ToJSON gives an absent handle here, which makes the record count as having no value: an object
// refuses to store it and ToText returns nothing.
class NoJSONRecord : public JSONBasedClass {
public:
    using JSONBasedClass::Init;
    void Init(const JSONObjectPtr&) override {}
    JSONObjectPtr ToJSON() const override { return {}; }
};

TEST(JSONBasedClass, AnswersNodeMembersAsARecord) {
    auto rec = Velkor::Libs::JSON::MakeNode<OneRecord>();
    JSONNodePtr node = rec;
    EXPECT_EQ(node.Tag(), JSONNodeType::Object);
    EXPECT_TRUE(node.IsObject());
    EXPECT_FALSE(node.IsArray() || node.IsString() || node.IsNumber() || node.IsNull() || node.IsBoolean());
    EXPECT_EQ(node.Value(), R"({"a":1})");
    EXPECT_EQ(node.ToString(), R"({"a":1})");
    EXPECT_EQ(node.ToString(2), "{\n  \"a\" : 1\n}");
    // The field a is visible in the text but not through the indexer, and the count stays 0,
    // because the node interface does not look into what ToJSON builds.
    EXPECT_TRUE(node["a"] == nullptr);
    EXPECT_EQ(node.Count(), 0);
    EXPECT_EQ(node.AsInt(), 0);
    EXPECT_FALSE(node.AsBool());
    EXPECT_EQ(node.AsString(), "");
    EXPECT_TRUE(node.AsArray().IsAbsent());
    EXPECT_EQ(node.AsObject().ToString(), R"({"a":1})");
    EXPECT_TRUE(node->Accumulate("b", 2).IsAbsent());
    // Writes through the node interface are dropped without an error, so the text is unchanged
    // afterwards.
    node.Add("b", 2);
    node["c"] = 3;
    EXPECT_EQ(node.ToString(), R"({"a":1})");
    EXPECT_THROW(rec->GetPageIndex("id"), std::logic_error);
    EXPECT_FALSE(rec->IsSame(*rec));
    EXPECT_TRUE(rec->Update(*rec));
}

TEST(JSONBasedClass, StoredRecordsWriteTheirJSONWhenWritten) {
    auto rec = Velkor::Libs::JSON::MakeNode<OneRecord>();
    auto obj = JSONObject::Make();
    obj->Add("r", rec);
    rec->a = 7;  // the text is built when written
    EXPECT_EQ(obj.ToString(), R"({"r":{"a":7}})");
    EXPECT_EQ(JSONNodePtr(obj["r"]).get(), rec.get());  // the record itself, not a copy
    obj->Add("none", Velkor::Libs::JSON::MakeNode<NoJSONRecord>());
    EXPECT_FALSE(obj->Has("none"));
    EXPECT_FALSE(JSONNode::ToText(JSONNodePtr(Velkor::Libs::JSON::MakeNode<NoJSONRecord>())).has_value());
}

TEST(JSONObjectClass, HoldsItsObject) {
    auto rec = Velkor::Libs::JSON::MakeNode<JSONObjectClass>();
    EXPECT_TRUE(rec->Data.IsAbsent());
    rec->Init(JSONObjectPtr(), std::string("id"));
    // Initialising with an absent object still leaves a record that writes as an empty object.
    EXPECT_EQ(JSONNodePtr(rec).ToString(), "{}");
    auto data = JSON::Parse(R"({"x":[1,2]})").AsObject();
    rec->Init(data, std::nullopt);
    EXPECT_EQ(rec->ToJSON().get(), data.get());
    // ToJSON hands out the held object itself, so this write changes the record, as the next check
    // shows.
    rec->ToJSON()["y"] = 1;
    EXPECT_EQ(rec->GetPageIndex("anything"), R"({"x":[1,2],"y":1})");
}

TEST(JSONFromObject, ByType) {
    auto rec = Velkor::Libs::JSON::MakeNode<OneRecord>();
    EXPECT_EQ(FromObject(rec).ToString(), R"({"a":1})");
    // A record is converted to the object its ToJSON builds. A plain node, as in the last check of
    // this test, comes back as the same node.
    EXPECT_TRUE(FromObject(rec).get() != rec.get());
    EXPECT_EQ(FromObject(5).ToString(), "5");
    // This value is above 2147483647, so it shows that 64-bit integers are not narrowed to 32
    // bits.
    EXPECT_EQ(FromObject(int64_t(2592000000)).ToString(), "2592000000");
    EXPECT_EQ(FromObject(1.5f).ToString(), "1.5");
    EXPECT_EQ(FromObject(true).ToString(), "true");
    EXPECT_EQ(FromObject(std::string("t")).ToString(), "\"t\"");
    EXPECT_TRUE(FromObject(short(3)).IsAbsent());  // only 32-/64-bit integers
    EXPECT_TRUE(FromObject(std::any()).IsAbsent());
    EXPECT_EQ(FromObject(std::any(7)).ToString(), "7");
    EXPECT_TRUE(FromObject(std::any(std::vector<int>{1})).IsAbsent());
    JSONNodePtr n = JSONArray::Make();
    EXPECT_EQ(FromObject(n).get(), n.get());
}

}  // namespace
