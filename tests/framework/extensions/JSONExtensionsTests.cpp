/*
 * Covers the passage between JSON trees and typed records, and the merging of JSON objects. An
 * Item is itself a JSON node, so a record can sit inside an array or object and be found there
 * again. The Convert functions build records from plain JSON or JSON from records, while the Set
 * functions work with the record nodes themselves. Absent input is handled differently by each,
 * with an empty result, an absent one or an exception, and the tests fix which.
 */
#include <gtest/gtest.h>

#include <any>

#include "framework/extensions/DictionnaryExtensions.h"
#include "framework/extensions/JSONExtensions.h"

using namespace Velkor::Libs::JSON;
using namespace Velkor::Tools::Extensions;
using Velkor::Tools::OrderedMap;

namespace {

class Item : public JSONBasedClass {
public:
    std::string name;
    std::optional<std::string> id;
    // Tells a record that was filled from an object apart from one that was made without calling
    // Init.
    bool initialised = false;
    void Init(const JSONObjectPtr& json) override {
        name = json["name"].AsString();
        initialised = true;
    }
    // The dictionary conversion calls this overload, passing the entry's key as the id.
    void Init(const JSONObjectPtr& json, const std::optional<std::string>& anId) override {
        Init(json);
        id = anId;
    }
    // Writes only the name, so an id is lost when a record is turned back into JSON.
    JSONObjectPtr ToJSON() const override {
        auto o = JSONObject::Make();
        o->Add("name", name);
        return o;
    }
};

TEST(JSONExtensions, ConvertIntoListGivesOneRecordPerElement) {
    auto array = JSON::Parse(R"([{"name":"a"},{"name":"b"},3])").AsArray();
    auto list = JSONExtensions::ConvertIntoList<Item>(array);
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[1]->name, "b");
    // The number 3 is no object but still gets a record, without Init, so list positions match
    // array positions.
    EXPECT_FALSE((*list)[2]->initialised);
    // Converting also changes the source: the array now holds the new records, as the pointer
    // comparison shows.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(array->Get(i).get(), (*list)[std::size_t(i)].get());
    auto again = JSONExtensions::SetIntoList<Item>(array);
    ASSERT_EQ(again.size(), 3u);
    // With the records already in the array, SetIntoList hands back the same objects instead of
    // making new ones.
    EXPECT_EQ(again[2].get(), (*list)[2].get());
    EXPECT_FALSE(JSONExtensions::ConvertIntoList<Item>(JSONArrayPtr()).has_value());
    EXPECT_THROW(JSONExtensions::SetIntoList<Item>(JSONArrayPtr()), std::invalid_argument);
}

TEST(JSONExtensions, ListsBackToArrays) {
    EXPECT_EQ(JSONExtensions::ConvertIntoJSONArray<Item>(nullptr).ToString(), "[]");
    EXPECT_TRUE(JSONExtensions::SetIntoJSONArray<Item>(nullptr).IsAbsent());
    auto a = Velkor::Libs::JSON::MakeNode<Item>();
    a->name = "x";
    RecordList<Item> list{a, nullptr};
    auto converted = JSONExtensions::ConvertIntoJSONArray(list);
    EXPECT_EQ(converted.ToString(), R"([{"name":"x"}])");
    // Conversion writes the record out as a new object and skips the null entry; SetIntoJSONArray
    // below stores the record itself, so later changes to it show in the array.
    EXPECT_NE(converted->Get(0).get(), a.get());
    auto set = JSONExtensions::SetIntoJSONArray(list);
    EXPECT_EQ(set->Get(0).get(), a.get());
    EXPECT_EQ(JSONExtensions::ToJSONSecure<Item>(nullptr).ToString(), "{}");
}

TEST(JSONExtensions, Dictionaries) {
    auto obj = JSON::Parse(R"({"k1":{"name":"a"},"k2":5,"l1":[{"name":"p"},{"name":"q"}],"l2":[],"l3":"x"})").AsObject();
    auto map = JSONExtensions::ConvertIntoDictionary<Item>(obj);
    // Each of the five entries gives a record, even the number, the arrays and the string, though
    // those that are not objects stay uninitialised.
    ASSERT_EQ(map.size(), 5u);
    EXPECT_EQ(map.At("k1")->name, "a");
    EXPECT_EQ(map.At("k1")->id, std::optional<std::string>("k1"));
    EXPECT_FALSE(map.At("k2")->initialised);
    auto listed = JSONExtensions::ConvertIntoListedDictionary<Item>(obj);
    // Only l1 qualifies: values that are not arrays are left out, and so is the empty array l2.
    ASSERT_EQ(listed.Keys(), std::vector<std::string>{"l1"});
    EXPECT_EQ(listed.At("l1")[1]->name, "q");
    // Unlike the list conversion, the dictionary conversions left obj with plain objects, so no
    // records are found until one is stored below.
    EXPECT_TRUE(JSONExtensions::SetIntoDictionary<Item>(obj).empty());
    obj["k1"] = map.At("k1");
    auto set = JSONExtensions::SetIntoDictionary<Item>(obj);
    EXPECT_EQ(set.Keys(), std::vector<std::string>{"k1"});
    obj["l1"].AsArray()->Add(map.At("k1"));
    // l1 now has three elements, but only the one just added is an Item; p and q are still plain
    // objects and are passed over.
    EXPECT_EQ(JSONExtensions::SetIntoListedDictionary<Item>(obj).At("l1").size(), 1u);
}

TEST(JSONExtensions, MergeTable) {
    // Without replace, base values win, nested objects merge key by key, and plain array elements
    // are appended, so [1,2] twice gives [1,2,1,2]. Objects at the same array position merge:
    // {"x":1} and {"y":2} become one. With replace, the added value wins, and an array under a key
    // is taken over whole. If the kinds differ, base is kept in the cases without replace.
    struct Case {
        const char* base;
        const char* add;
        bool replace;
        const char* result;
    } cases[] = {
        {R"({"a":[1,2]})", R"({"a":[1,2]})", false, R"({"a":[1,2,1,2]})"},
        {R"({"a":[1,2]})", R"({"a":[1,2]})", true, R"({"a":[1,2]})"},
        {R"({"a":1,"b":"x"})", R"({"a":2,"c":3})", false, R"({"a":1,"b":"x","c":3})"},
        {R"({"a":1,"b":"x"})", R"({"a":2,"c":3})", true, R"({"a":2,"b":"x","c":3})"},
        {R"({"o":{"p":1,"q":{"r":1}}})", R"({"o":{"q":{"s":2},"t":3}})", false, R"({"o":{"p":1,"q":{"r":1,"s":2},"t":3}})"},
        {R"({"a":[{"x":1},2]})", R"({"a":[{"y":2},3,4]})", true, R"({"a":[{"y":2},3,4]})"},
        {R"({"a":[{"x":1}]})", R"({"a":[{"y":2},5]})", false, R"({"a":[{"x":1,"y":2},5]})"},
        {R"({"a":{"x":1}})", R"({"a":[1]})", false, R"({"a":{"x":1}})"},
        {R"({"a":"s"})", R"({"a":{"x":1}})", false, R"({"a":"s"})"},
    };
    for (const auto& c : cases) {
        auto base = JSON::Parse(c.base).AsObject();
        auto result = JSONExtensions::Merge(base, JSON::Parse(c.add).AsObject(), c.replace);
        // The merge works in place and returns base itself, so the caller's object is changed.
        EXPECT_EQ(result.get(), base.get());
        EXPECT_EQ(base.ToString(), c.result) << c.base << " + " << c.add;
    }
    EXPECT_THROW(JSONExtensions::Merge(JSONObjectPtr(), JSONObject::Make(), false), std::invalid_argument);
    // Arrays merged directly: position by position with replace, objects merged in place.
    auto arr = JSON::Parse(R"([{"x":1},2])").AsArray();
    // Differs from an array under a key: here {"x":1} survives and gains y, 2 is replaced by 3,
    // and the extra 4 is appended.
    JSONExtensions::Merge(arr, JSON::Parse(R"([{"y":2},3,4])").AsArray(), true);
    EXPECT_EQ(arr.ToString(), R"([{"x":1,"y":2},3,4])");
}

TEST(JSONExtensions, FuseAddsInOrder) {
    auto fused = JSONExtensions::Fuse({JSON::Parse(R"({"k":"x","a":1})").AsObject(), JSON::Parse(R"({"k":"","a":2,"n":null})").AsObject()});
    // The later a overrides the earlier one, so Fuse replaces where the dictionary version keeps
    // the first, and a null value adds no key.
    EXPECT_EQ(fused.ToString(), R"({"k":"x","a":2})");
    EXPECT_THROW(JSONExtensions::Fuse({JSONObjectPtr()}), std::invalid_argument);
}

TEST(DictionnaryExtensionsJSON, MapsToObjects) {
    struct Date {
        int day;
    };
    // The types are known only at run time. Date has no JSON form, so its entry is dropped without
    // an error.
    OrderedMap<std::string, std::any> map{{"a", 1}, {"b", std::string()}, {"c", Date{3}}, {"d", std::string("t")}};
    EXPECT_EQ(DictionnaryExtensions::ConvertToJSON(map).ToString(), R"({"a":1,"d":"t"})");
    // The explicit int is needed since nullptr says nothing about the value type.
    EXPECT_TRUE(DictionnaryExtensions::ConvertToJSON<int>(nullptr).IsAbsent());
    OrderedMap<std::string, int> ints{{"x", 1}, {"y", 2}};
    EXPECT_EQ(DictionnaryExtensions::ConvertToJSON(ints).ToString(), R"({"x":1,"y":2})");
    auto item = Velkor::Libs::JSON::MakeNode<Item>();
    item->name = "n";
    OrderedMap<std::string, RecordList<Item>> lists{{"l", {item}}, {"e", {}}};
    // An empty list is kept as an empty array, so its key does not disappear.
    EXPECT_EQ(DictionnaryExtensions::ConvertToJSON(lists).ToString(), R"({"l":[{"name":"n"}],"e":[]})");
}

}  // namespace
