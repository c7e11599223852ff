/*
 * Covers the JSON node library: number text, conversions, placeholders, adding and removing,
 * equality, writing and the counted handles. Indexing a missing key gives a placeholder that
 * remembers where it belongs, and some reads and writes through it attach a real node to the tree.
 * Much of what is checked here turns on that, and on the null-like values that containers refuse.
 * The handle tests at the end follow the reference count kept inside each node, also across
 * threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstdio>
#include <random>
#include <cmath>
#include <limits>
#include <thread>

#include "framework/json/JSON.h"
#include "framework/json/JSONBasedClass.h"
#include "framework/json/NumberText.h"

using namespace Velkor::Libs::JSON;

namespace {

TEST(JSONNumberText, WritesGeneralFormatWithFifteenDigits) {
    // Fixed notation runs from 0.0001 up to values below 1E+15, and beyond that an exponent of at
    // least two digits is used. The choice is made after rounding: 999999999999999.9 has sixteen
    // digits, rounds up to a power of ten and so gets an exponent. Negative zero loses its sign.
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {5, "5"},
        {0.5, "0.5"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {1e14, "100000000000000"},
        {1e15, "1E+15"},
        {1.0 / 3.0, "0.333333333333333"},
        {1702857600000.0, "1702857600000"},
        {1234567890123456789.0, "1.23456789012346E+18"},
        {-2.5, "-2.5"},
        {-0.0, "0"},
        {123456789012345.6, "123456789012346"},
        {999999999999999.9, "1E+15"},
        {1.5e-300, "1.5E-300"},
        {1e308, "1E+308"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberText::Format(c.value), c.text) << c.text;
        EXPECT_EQ(JSONNumber::Make(c.value).ToString(), c.text);
    }
}

TEST(JSONNumberText, ReadsTheCultureIndependentForm) {
    // Commas are accepted as group marks after a digit but not in front. A number too large still
    // reads and gives infinity, and one too small gives zero; neither counts as a failure.
    struct Case {
        const char* text;
        bool reads;
        double value;
    } cases[] = {
        {"12", true, 12},       {" -3.5 ", true, -3.5},  {"+7", true, 7},       {"1,000", true, 1000},
        {"1e3", true, 1000},    {"2E-2", true, 0.02},    {".5", true, 0.5},     {"5.", true, 5},
        {"", false, 0},         {"0x10", false, 0},      {"12x", false, 0},     {"e5", false, 0},
        {"1e", false, 0},       {"abc", false, 0},       {",5", false, 0},      {"1e400", true, INFINITY},
        {"-1e400", true, -INFINITY}, {"1e-400", true, 0},
    };
    for (const auto& c : cases) {
        // No row expects -123, so a Read that reported success without storing a value would be
        // noticed.
        double v = -123;
        EXPECT_EQ(NumberText::Read(c.text, v), c.reads) << c.text;
        if (c.reads) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    double v = 0;
    ASSERT_TRUE(NumberText::Read("NaN", v));
    // NaN is unequal to itself, so an equality check could not be used.
    EXPECT_TRUE(std::isnan(v));
    ASSERT_TRUE(NumberText::Read("-Infinity", v));
    EXPECT_EQ(v, -INFINITY);
}

TEST(JSONNumber, NaNAndInfinityRoundTripAsBareWords) {
    auto root = JSON::Parse("[NaN, Infinity, -Infinity]");
    ASSERT_EQ(root.Count(), 3);
    EXPECT_TRUE(std::isnan(root[0].AsDouble()));
    EXPECT_EQ(root[1].AsDouble(), INFINITY);
    EXPECT_EQ(root.ToString(), "[NaN,Infinity,-Infinity]");
}

TEST(JSONNumber, LargeIntegersAreDoubles) {
    auto n = JSONNumber::Make(2592000000.0);
    EXPECT_EQ(JSONNodePtr(n).AsLong(), 2592000000LL);
    auto big = JSON::Parse("[1234567890123456789]");
    // Doubles of this size lie 256 apart, and the nearest one ends in 768 instead of 789. The text
    // form then keeps fifteen digits, so writing loses more than parsing did.
    EXPECT_EQ(big[0].AsLong(), 1234567890123456768LL);
    EXPECT_EQ(big.ToString(), "[1.23456789012346E+18]");
}

TEST(JSONNumber, ValueWriteKeepsOldValueOnUnreadableText) {
    JSONNumberPtr n = JSONNumber::Make(4);
    n->Value("abc");
    EXPECT_EQ(n->AsDouble(), 4);
    // The comma is a group mark and not a decimal point, hence 15 and not 1.5.
    n->Value("1,5");
    EXPECT_EQ(n->AsDouble(), 15);
    // A new number has no earlier value to keep, so unreadable text gives 0.
    EXPECT_EQ(JSONNumber(std::string_view("zz")).Data(), 0);
}

TEST(JSONConversions, AsIntTruncatesAndClamps) {
    // Texts are read as numbers first and then cut toward zero, so "-3.9" gives -3. Values outside
    // the int range stop at its ends, and unreadable text and NaN give 0.
    struct Case {
        JSONNodePtr node;
        int asInt;
    } cases[] = {
        {"3.9", 3}, {"-3.9", -3}, {"abc", 0}, {1e10, 2147483647}, {-1e10, -2147483648}, {"NaN", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.node.AsInt(), c.asInt) << c.node.ToString();
    }
    EXPECT_EQ(JSONNodePtr(1e30).AsLong(), std::numeric_limits<int64_t>::max());
}

TEST(JSONConversions, AsBoolReadsWordsElseNonEmpty) {
    // Text is compared with the words true and false after trimming and without regard to case.
    // Anything else is true when its text is non-empty, which is why the number 0 and the word no
    // are both true.
    struct Case {
        JSONNodePtr node;
        bool value;
    } cases[] = {
        {"True", true}, {"false", false}, {"  TRUE ", true}, {" false\t", false}, {"", false},
        {"no", true},   {0, true},        {1, true},         {true, true},        {false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.node.AsBool(), c.value) << c.node.ToString();
    }
    EXPECT_FALSE(JSONNull::Make().AsBool());
    EXPECT_TRUE(JSONObject::Make().AsBool());  // its text "{}" is non-empty
}

TEST(JSONConversions, NullSafeConversionsNeverCreate) {
    auto root = JSONObject::Make();
    // These static forms are the way to read a member that may be missing without changing the
    // document. The As... calls on the handle store a default, as the next test shows.
    EXPECT_EQ(JSONNode::ToInt(root["n"]), 0);
    EXPECT_EQ(JSONNode::ToDouble(root["n"]), 0);
    EXPECT_FALSE(JSONNode::ToBool(root["n"]));
    EXPECT_FALSE(JSONNode::ToText(root["n"]).has_value());
    EXPECT_EQ(root.Value(), "{}");
    EXPECT_EQ(root->Count(), 0);
    EXPECT_EQ(*JSONNode::ToText(JSONNodePtr("x")), "x");
    EXPECT_EQ(*JSONNode::ToText(JSON::Parse("[1,{}]")), "[1,{}]");
}

// ---- The placeholder ----------------------------------------------------------------

TEST(JSONPlaceholder, AttachingReadsStoreTheDefault) {
    auto root = JSONObject::Make();
    // This looks like a plain read but adds the member n with the value 0. The same holds for the
    // typed reads below, each storing a default of its own kind.
    EXPECT_EQ(root["n"].AsInt(), 0);
    EXPECT_EQ(root.ToString(), R"({"n":0})");
    EXPECT_FALSE(root["b"].AsBool());
    EXPECT_EQ(root["d"].AsDouble(), 0);
    EXPECT_EQ(root["l"].AsLong(), 0);
    EXPECT_EQ(root["f"].AsFloat(), 0);
    // Asking a placeholder for an array or object attaches an empty one, and the Add then lands in
    // the tree.
    root["arr"].AsArray().Add(1);
    root["obj"].AsObject().Add("k", "v");
    EXPECT_EQ(root.ToString(), R"({"n":0,"b":false,"d":0,"l":0,"f":0,"arr":[1],"obj":{"k":"v"}})");
}

TEST(JSONPlaceholder, IsNullLikeAndChangesNothingWhenRead) {
    auto root = JSONObject::Make();
    JSONNodePtr p = root["missing"];
    EXPECT_EQ(p.Tag(), JSONNodeType::None);
    EXPECT_TRUE(p == nullptr);
    EXPECT_FALSE(p);
    EXPECT_EQ(p.Value(), "");
    EXPECT_EQ(p.AsString(), "");
    EXPECT_EQ(p.ToString(), "null");
    EXPECT_EQ(p.Count(), 0);
    // Writing text through Value or AsString on a placeholder attaches nothing, unlike the typed
    // AsInt(1) in the next test.
    p.Value("text");
    p.AsString("text");
    EXPECT_EQ(root.Count(), 0);
    EXPECT_TRUE(root["missing"] == JSONNodePtr());
    EXPECT_TRUE(root["a"] == root["b"]);  // both null-like
}

TEST(JSONPlaceholder, ChainsAttachThroughEveryLevel) {
    auto root = JSONObject::Make();
    // Three placeholders are linked here and root is still empty. The write to the last one
    // creates b and a as objects on its way up.
    JSONNodePtr c = root["a"]["b"]["c"];
    EXPECT_EQ(root.Count(), 0);
    c.AsInt(1);
    EXPECT_EQ(root.ToString(), R"({"a":{"b":{"c":1}}})");

    auto root2 = JSONObject::Make();
    root2["a"]["b"] = 5;
    EXPECT_EQ(root2.ToString(), R"({"a":{"b":5}})");
    root2["a"]["x"] = "";  // the indexer write stores an empty text
    EXPECT_EQ(root2.ToString(), R"({"a":{"b":5,"x":""}})");
}

TEST(JSONPlaceholder, ArrayAppendsInsteadOfGrowing) {
    auto arr = JSON::Parse("[1,2]");
    // Index 5 is past the end of two items. The default is appended at position 2 and the gap is
    // not filled; -1 below appends in the same way.
    EXPECT_EQ(arr[5].AsInt(), 0);
    EXPECT_EQ(arr.ToString(), "[1,2,0]");
    arr[-1] = "x";
    arr[0] = 9;
    EXPECT_EQ(arr.ToString(), R"([9,2,0,"x"])");
    arr["key"] = true;  // an array's key indexer appends
    EXPECT_EQ(arr.ToString(), R"([9,2,0,"x",true])");
    auto nested = JSONObject::Make();
    nested["list"][0] = 7;  // a position write through a placeholder makes an array
    EXPECT_EQ(nested.ToString(), R"({"list":[7]})");
}

TEST(JSONPlaceholder, HeldPlaceholderKeepsFillingTheNodeItAttached) {
    auto root = JSONObject::Make();
    JSONNodePtr p = root["p"];
    p["x"] = 1;
    // The first write turned p into an attached object. The second must go into that same object,
    // since attaching a fresh one would lose x.
    p["y"] = 2;
    EXPECT_EQ(root.ToString(), R"({"p":{"x":1,"y":2}})");
    EXPECT_EQ(p["x"].AsInt(), 1);
}

// ---- Add and the indexers -----------------------------------------------------------

TEST(JSONObjectAdd, RefusesEmptyTextsKeysAndNulls) {
    auto obj = JSONObject::Make();
    obj->Add("k", "v");
    obj->Add("k", "");  // an empty text never replaces
    EXPECT_EQ(obj["k"].AsString(), "v");
    obj->Add("", 1);
    obj->Add(JSONNodePtr(2));
    obj->Add("n", JSONNull::Make());
    obj->Add("m", JSONNodePtr());
    obj->Add("p", obj["missing"]);
    // A text node that holds no text at all is null-like and refused, as the nulls before it are.
    obj->Add("s", JSONNodePtr(MakeNode<JSONString>(std::nullopt)));
    obj["j"] = JSONNull::Make();
    EXPECT_EQ(obj.ToString(), R"({"k":"v"})");
    // The indexer does replace with an empty text, where Add just above kept the old value.
    obj["k"] = "";
    EXPECT_EQ(obj.ToString(), R"({"k":""})");
    // Empty containers are real values, so Add stores them.
    obj->Add("e", JSONObject::Make());
    obj->Add("a", JSONArray::Make());
    EXPECT_EQ(obj.ToString(), R"({"k":"","e":{},"a":[]})");
}

TEST(JSONObjectAdd, ReplacesInPlaceAndKeepsOrder) {
    auto obj = JSONObject::Make();
    for (int i = 0; i < 40; ++i) obj->Add("k" + std::to_string(i), i);
    // Replacing through Add or the indexer keeps the member's position, so k3 stays at 3 and k0 at
    // 0.
    obj->Add("k3", "three");
    obj["k0"] = false;
    EXPECT_EQ(obj.Keys().size(), 40u);
    EXPECT_EQ(obj.Keys()[3], "k3");
    EXPECT_EQ(obj[3].AsString(), "three");
    EXPECT_EQ(obj[0].AsBool(), false);
    EXPECT_EQ(obj.Remove("k1").AsInt(), 1);
    EXPECT_EQ(obj["k2"].AsInt(), 2);
    // Removing k1 moves the later members down by one, so k2 is now at position 1. Lookups by key
    // must follow the move, up to k39 at the end.
    EXPECT_EQ(obj[1].AsInt(), 2);
    EXPECT_EQ(obj["k39"].AsInt(), 39);
    EXPECT_TRUE(obj->Has("k39"));
    EXPECT_FALSE(obj->Has("k1"));
}

TEST(JSONArrayAdd, IgnoresNullLikeItems) {
    auto arr = JSONArray::Make();
    arr->Add(JSONNull::Make());
    arr->Add(JSONNodePtr());
    // An array ignores the key and keeps the empty text, which an object's Add would refuse.
    arr->Add("k", "");
    arr->Add(1);
    EXPECT_EQ(arr.ToString(), R"(["",1])");
}

TEST(JSONObject, PositionalAccessAndRemoval) {
    auto obj = JSON::Parse(R"({"a":1,"b":"x","c":true})").AsObject();
    EXPECT_TRUE(obj[7] == nullptr);
    obj[7] = 5;  // out of range: nothing
    obj[1] = 2;  // the key stays
    EXPECT_EQ(obj.ToString(), R"({"a":1,"b":2,"c":true})");
    // A node argument removes the first member with an equal value, while a plain integer, as in
    // Remove(0) below, is a position.
    EXPECT_EQ(obj.Remove(JSONNodePtr(2)).AsInt(), 2);
    EXPECT_EQ(obj.ToString(), R"({"a":1,"c":true})");
    EXPECT_TRUE(obj.Remove(JSONNodePtr(42)) == nullptr);
    EXPECT_EQ(obj.Remove(0).AsInt(), 1);
    EXPECT_TRUE(obj.Remove(5) == nullptr);
    EXPECT_TRUE(obj->GetBool("c", false));
    EXPECT_TRUE(obj->GetBool("zz", true));
    // Stores the array's text as a string member and not the array itself.
    obj->AddStringified("s", JSON::Parse("[1,2]"));
    EXPECT_EQ(obj["s"].AsString(), "[1,2]");
}

TEST(JSONArray, RemoveAndContainsUseEquals) {
    auto arr = JSON::Parse(R"([1,"a",true,2])").AsArray();
    EXPECT_TRUE(arr->Contains(JSONNodePtr("a")));
    EXPECT_TRUE(arr->Contains(JSONNodePtr(2)));
    EXPECT_FALSE(arr->Contains(JSONNodePtr(true)));  // bools are equal only to themselves
    arr.Remove(JSONNodePtr("a"));
    EXPECT_EQ(arr.ToString(), "[1,true,2]");
    EXPECT_EQ(arr.Remove(0).AsInt(), 1);
    EXPECT_TRUE(arr.Remove(9) == nullptr);
}

TEST(JSONNode, AccumulateChains) {
    auto obj = JSONObject::Make();
    // Each call returns the container, so calls can be chained. The null is skipped without
    // breaking the chain.
    obj->Accumulate("a", 1)->Accumulate("b", 2)->SafeAccumulate("c", JSONNull::Make())->SafeAccumulate("d", 4);
    EXPECT_EQ(obj.ToString(), R"({"a":1,"b":2,"d":4})");
}

// ---- Equality ------------------------------------------------------------------------

TEST(JSONEquality, FollowsTheNullAwareRules) {
    JSONNodePtr t1 = true, t2 = true;
    // Two boolean nodes are equal only if they are the same node, while comparing with a plain
    // bool goes by value.
    EXPECT_FALSE(t1 == t2);
    EXPECT_TRUE(t1 == t1);
    EXPECT_TRUE(t1 == true);
    EXPECT_FALSE(t1 == false);
    JSONNodePtr one = 1;
    EXPECT_TRUE(one == 1);
    EXPECT_TRUE(one == 1.0f);
    EXPECT_TRUE(one == JSONNodePtr(1));
    EXPECT_TRUE(1 == one);
    // Numbers and texts are not converted for a comparison, although both would write similar
    // text.
    EXPECT_FALSE(one == JSONNodePtr("1"));
    EXPECT_TRUE(JSONNodePtr("ab") == "ab");
    EXPECT_TRUE(JSONNodePtr("ab") == JSONNodePtr("ab"));
    EXPECT_TRUE(JSONNodePtr("ab") == std::string("ab"));
    EXPECT_TRUE(JSONNull::Make() == JSONNull::Make());
    EXPECT_TRUE(JSONNull::Make() == nullptr);
    EXPECT_FALSE(JSONNull::Make() == 0);
    // Containers compare by identity, so two empty objects differ.
    EXPECT_FALSE(JSONObject::Make() == JSONObject::Make());
    EXPECT_TRUE(JSONNodePtr() == JSONNull::Make());
    EXPECT_TRUE(JSONNodePtr(5) != nullptr);
    EXPECT_EQ(JSONNodePtr(true)->GetHashCode(), 1u);
    // Equal numbers must hash alike, whether made from an int or a double.
    EXPECT_EQ(JSONNodePtr(1)->GetHashCode(), JSONNodePtr(1.0)->GetHashCode());
}

// ---- Writing ---------------------------------------------------------------------------

TEST(JSONWriting, CompactAndIndentedForms) {
    // In the indented form an empty container still breaks the line between its brackets.
    EXPECT_EQ(JSONObject::Make().ToString(2), "{\n}");
    EXPECT_EQ(JSONArray::Make().ToString(2), "[\n]");
    auto root = JSON::Parse(R"({"a":[1,{"b":null,"c":"x"}],"d":{}})");
    // The null member b was already dropped while parsing and cannot reappear in the text.
    EXPECT_EQ(root.ToString(), R"({"a":[1,{"c":"x"}],"d":{}})");
    EXPECT_EQ(root.ToString(2), "{\n  \"a\" : [\n    1,\n    {\n      \"c\" : \"x\"\n    }\n  ],\n  \"d\" : {\n  }\n}");
    // The flag makes this array and everything inside it compact, while its surroundings stay
    // indented.
    root["a"].AsArray()->inline_ = true;
    EXPECT_EQ(root.ToString(2), "{\n  \"a\" : [1,{\"c\":\"x\"}],\n  \"d\" : {\n  }\n}");
}

TEST(JSONWriting, EscapesAndControlCharacters) {
    auto obj = JSONObject::Make();
    obj["k\"ey"] = std::string("a\\b\"c\nd\re\tf\bg\fh/\x01\x1f\xc3\xa9");
    std::string text = obj.ToString();
    EXPECT_EQ(text, "{\"k\\\"ey\":\"a\\\\b\\\"c\\nd\\re\\tf\\bg\\fh/\\u0001\\u001F\xc3\xa9\"}");
    auto back = JSON::Parse(text);
    EXPECT_EQ(back["k\"ey"].AsString(), obj["k\"ey"].AsString());
}

TEST(JSONWriting, WritersAreIndependentAcrossThreads) {
    auto doc = JSON::Parse(R"({"t":"tab\there","n":[1,2,3,"q\"uote"]})");
    std::string expected = doc.ToString();
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                // Each round parses a document of its own. The threads share the expected text,
                // which they read, and the atomic counter.
                auto mine = JSON::Parse(expected);
                if (mine.ToString() != expected) ++mismatches;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(mismatches.load(), 0);
}

TEST(JSONHandle, AbsentNodesAreSafe) {
    JSONNodePtr none;
    // Calls with a dot on an absent handle are answered by the handle itself and give defaults.
    // The arrow needs a node and throws, as checked below.
    EXPECT_EQ(none["a"][3].AsInt(), 0);
    none["a"] = 1;
    EXPECT_EQ(none.ToString(), "null");
    EXPECT_TRUE(none.AsObject().IsAbsent());
    EXPECT_THROW(none->Count(), std::logic_error);
    int n = 0;
    // An absent object handle can be iterated and yields no pairs.
    for (auto& kv : JSONObjectPtr()) {
        (void)kv;
        ++n;
    }
    EXPECT_EQ(n, 0);
    auto scalar = JSONNodePtr(3);
    EXPECT_TRUE(scalar["x"] == nullptr);  // scalars' indexers give an absent node
    EXPECT_TRUE(scalar.AsObject().IsAbsent());
}

TEST(JSONHandle, IteratesPairsAndChildren) {
    auto root = JSON::Parse(R"({"a":1,"b":[true,"x"]})");
    std::string seen;
    for (const auto& [k, v] : root.AsObject()) seen += k + "=" + v.ToString() + ";";
    EXPECT_EQ(seen, "a=1;b=[true,\"x\"];");
    int count = 0;
    for (const auto& c : root["b"].AsArray()) count += c.IsNullLike() ? 0 : 1;
    EXPECT_EQ(count, 2);
    EXPECT_EQ(root->DeepChildren().size(), 4u);
}


// A record that reports its own end, to see exactly when the last handle lets go.
class Watched : public JSONObjectClass {
public:
    // The counter is kept by reference and written in the destructor, so it must outlive the last
    // handle on the node.
    explicit Watched(int& ended) : m_Ended(ended) {}
    ~Watched() override { ++m_Ended; }

private:
    int& m_Ended;
};

TEST(JSONHandle, TheCountLivesInTheNode) {
    int ended = 0;
    {
        JSONPtr<Watched> rec = MakeNode<Watched>(ended);
        EXPECT_EQ(rec.use_count(), 1u);
        JSONNodePtr base = rec;                      // up-cast copy
        JSONPtr<Watched> back = base.Cast<Watched>();  // down-cast copy
        JSONPtr<JSONString> wrong = base.Cast<JSONString>();
        // A cast to the wrong type gives an absent handle and leaves the count alone, so the 3
        // below is rec, base and back.
        EXPECT_TRUE(wrong.IsAbsent());
        EXPECT_EQ(rec.use_count(), 3u);
        JSONNodePtr again(base.get());  // a plain pointer from a handle joins the count
        EXPECT_EQ(rec.use_count(), 4u);
        // A move hands over the reference: the source becomes absent and the count stays at 4.
        JSONNodePtr moved = std::move(again);
        EXPECT_TRUE(again.IsAbsent());
        EXPECT_EQ(rec.use_count(), 4u);
        moved = base;  // assigning the same node keeps the count
        EXPECT_EQ(rec.use_count(), 4u);
        moved = nullptr;
        back.reset();
        base.reset();
        EXPECT_EQ(rec.use_count(), 1u);
        EXPECT_EQ(ended, 0);
        auto array = JSONArray::Make();
        array->Add(JSONNodePtr(rec));
        rec.reset();
        EXPECT_EQ(ended, 0);  // the array holds it
        // The temporary handle made for this check is the second holder.
        EXPECT_EQ(JSONNodePtr(array[0]).use_count(), 2u);  // the array's and this one
    }
    // The end of the block destroyed the array and with it the last reference. The destructor must
    // have run once, not more.
    EXPECT_EQ(ended, 1);

    // Nodes that report themselves hand out counted references too.
    auto obj = JSONObject::Make();
    // AsObject on the node itself returns a handle that joins the existing count instead of
    // starting a second one.
    JSONObjectPtr self = obj->AsObject();
    EXPECT_EQ(self.get(), obj.get());
    EXPECT_EQ(obj.use_count(), 2u);
}

TEST(JSONHandle, ANodeNoHandleHoldsIsNotAdopted) {
    // Adopting a node that nothing counts would free memory the library does not own.
    JSONObject local;
    EXPECT_THROW(JSONNodePtr(static_cast<JSONNode*>(&local)), std::bad_weak_ptr);
    EXPECT_THROW(local.AsObject(), std::bad_weak_ptr);
    // Both attempts must throw before they touch the count, or a later release would try to delete
    // a local variable.
    EXPECT_EQ(local.RefCount(), 0u);
}

// Handles of one document copied and dropped on many threads at once, while the document
// itself goes: the counts must come back exact (the sanitizer build sees a slip).
TEST(JSONHandle, CountsHoldAcrossThreads) {
    JSONNodePtr root = JSON::Parse(R"({"shared":{"a":[1,2,3],"s":"a text longer than fifteen"},"n":5})");
    JSONNodePtr shared = root["shared"];
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 6; ++t) {
        // The thread number is captured by value because the loop goes on changing it; the other
        // locals are shared by reference.
        threads.emplace_back([&, t] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < 20000; ++i) {
                JSONNodePtr mine = shared;
                // Odd threads take the array with 3 items and even ones the text of 26 characters.
                // Both keys exist, so no placeholder is asked to attach anything and the shared
                // object stays unmodified.
                JSONNodePtr inner = (t % 2) ? mine["a"] : mine["s"];
                if ((t % 2) ? inner.Count() != 3 : inner.AsString().size() != 26) ++wrong;
            }
        });
    }
    go = true;
    root.reset();  // the document's root goes while the threads still use a part of it
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
    // root is gone and the threads have dropped their copies, so this handle is the last one. A
    // lost or doubled count would show here.
    EXPECT_EQ(shared.use_count(), 1u);
    EXPECT_EQ(JSONNodePtr(shared["a"]).use_count(), 2u);
    EXPECT_EQ(shared.ToString(), R"({"a":[1,2,3],"s":"a text longer than fifteen"})");
}
}  // namespace

namespace {
// C's "%.15G" is the same general format (exponent digits and all) and is exactly
// rounded, so it serves as the reference for the fast digit paths. Besides random bit
// patterns, the draws aim where a digit path can slip: every magnitude of the scaled
// path, exact halves at the 15th digit (to be rounded to even), neighbours of powers of
// ten (where the exponent estimate is off by one) and values that round up to one.
TEST(JSONNumberText, MatchesExactlyRoundedReferenceOnRandomDoubles) {
    // The fixed seed gives the same draws in each run, so a mismatch can be reproduced.
    std::mt19937_64 rng(12345);
    using Draw = double (*)(uint64_t);
    // Each entry turns 64 random bits into a double of one family. For the exact halves, b %
    // 900000000000000 plus 1E+14 always has fifteen integer digits, so the added 0.5 sits right
    // behind the last digit kept. The power family spans exponents from -15.00 to 14.99 in
    // hundredths.
    static const Draw draws[] = {
        [](uint64_t b) { return std::bit_cast<double>(b); },
        [](uint64_t b) { return double(int64_t(b >> 20)) / double(1 + (b & 0xFFFF)); },
        [](uint64_t b) { return double(b % 100000000) / 1000.0; },
        [](uint64_t b) { return std::pow(10.0, double(int64_t(b % 3000) - 1500) / 100.0) * (b >> 63 ? -1 : 1); },
        [](uint64_t b) { return double(int64_t(b % 900000000000000ULL) + 100000000000000LL) + 0.5; },
        [](uint64_t b) { return std::ldexp(double((b >> 11) | 1), -int(b % 100)); },
        [](uint64_t b) {
            double p = std::pow(10.0, double(int64_t(b % 33) - 16));
            // Takes up to three steps to adjacent doubles, with bit 7 choosing between down toward
            // zero and up.
            for (uint64_t steps = (b >> 8) % 4; steps > 0; --steps) p = std::nextafter(p, (b >> 7) & 1 ? 0.0 : 1e300);
            return p;
        },
        [](uint64_t b) { return 1.0 - std::ldexp(double(b % 64 + 1), -53 + int(b >> 60)); },
    };
    char ref[64];
    int mismatches = 0;
    for (int i = 0; i < 1600000; ++i) {
        // The eight families take turns, which gives 200000 draws to each.
        double v = draws[std::size_t(i) % std::size(draws)](rng());
        // C spells NaN and the infinities differently, and the fixed tables above cover them.
        if (!std::isfinite(v)) continue;
        std::snprintf(ref, sizeof ref, "%.15G", v);
        std::string expected = ref;
        // The reference keeps the sign of a negative zero, while Format drops it.
        if (expected == "-0") expected = "0";
        // All mismatches are counted, but only the first nine are reported in full.
        if (NumberText::Format(v) != expected && ++mismatches < 10) {
            ADD_FAILURE() << expected << " vs " << NumberText::Format(v);
        }
    }
    EXPECT_EQ(mismatches, 0);
}
}  // namespace

namespace {
// Texts of every length class, written over each other, in nodes made by callers and in
// nodes of a read document (whose end skips the destructor unless the text took a heap
// block: the leak check of the sanitizer build sees a slip).
TEST(JSONStringText, KeepsEveryLengthAcrossRewrites) {
    // The lengths go 0, 1, 15, 16, 1000 and back to 1, so short texts overwrite long ones as well
    // as the reverse.
    const std::string texts[] = {"", "a", std::string(15, 'n'), std::string(16, 'f'), std::string(1000, 'L'), "b"};
    auto made = JSONString::Make("");
    JSONNodePtr doc = JSON::Parse(R"(["short","a text longer than fifteen",""])");
    for (const std::string& t : texts) {
        made->Value(t);
        EXPECT_EQ(made->Data(), t);
        // The three nodes began as a short, a long and an empty text, so each rewrite is tried on
        // all three starting states.
        for (int i = 0; i < 3; ++i) {
            doc[i].Value(t);
            EXPECT_EQ(doc[i].AsString(), t);
        }
    }
    // The loop above ends with the short text b in all nodes, so a fresh document is needed whose
    // nodes still hold long texts when it is destroyed.
    JSONNodePtr grown = JSON::Parse(R"(["short","a text longer than fifteen"])");
    grown[0].Value(std::string(40, 'h'));  // the last write is on the heap: its end frees it
    grown[1].Value(std::string(40, 'g'));
    EXPECT_EQ(grown.ToString(), "[\"" + std::string(40, 'h') + "\",\"" + std::string(40, 'g') + "\"]");
}
}  // namespace
