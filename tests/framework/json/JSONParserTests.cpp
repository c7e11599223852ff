#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "framework/json/JSON.h"

using namespace Velkor::Libs::JSON;

namespace {

// Parses and writes back compactly; "<absent>" for an absent result.
std::string Round(std::string_view text) {
    JSONNodePtr n = JSON::Parse(text);
    return n.IsAbsent() ? "<absent>" : n.ToString();
}

// A text and what it writes back as.
struct RoundCase {
    const char* text;
    const char* written;
};

template <std::size_t N>
void ExpectRounds(const RoundCase (&cases)[N]) {
    for (const auto& c : cases) {
        EXPECT_EQ(Round(c.text), c.written) << "input: " << c.text;
    }
}

TEST(JSONParse, LeniencyTable) {
    const RoundCase cases[] = {
        {"", "<absent>"},
        {"12", "<absent>"},
        {"hello", "<absent>"},
        {"\"just a string\"", "<absent>"},
        {"5, [1]", "[1]"},  // a value before the first bracket is dropped
        {R"({"a":null,"b":"","c":1})", R"({"c":1})"},
        {R"([1,null,"",2])", R"([1,"",2])"},
        {"{a:hello}", R"({"a":"hello"})"},
        {"[TRUE,False,Null,nULL]", "[true,false]"},
        {R"(["12",1e3,0x10,-0.5,1,000])", R"(["12",1000,"0x10",-0.5,1,0])"},
        {"{\"s\":\"a\nb\"}", R"({"s":"ab"})"},
        {"{\"s\":\"a\tb c\"}", "{\"s\":\"a\\tb c\"}"},
        {R"({"a":1])", R"({"a":1})"},
        {R"([1,2})", "[1,2]"},
        {R"({"a":1} 5)", R"({"a":1})"},
        {"[1] 5,", "[1,5]"},
        {R"({"a":1} k:5,)", R"({"a":1,"k":5})"},
        {R"({"a":1} 5,)", R"({"a":1})"},
        {R"({"a":{"b":1})", R"({"a":{"b":1}})"},  // left open: the current container
        {R"({"a":1,"a":2,"b":3})", R"({"a":2,"b":3})"},
        {R"({"a":1} {"b":2})", R"({"b":2})"},  // the container closed last at the outermost level
        {R"([1] [2])", "[2]"},                 // (appended to the first array, which is dropped)
        {R"({ "x" : [ 1 , 2 ] , "y" : { } })", R"({"x":[1,2],"y":{}})"},
        {R"({\a:1,b\c:2})", R"({"b":2})"},  // outside quotes a backslash and the next character vanish
        {R"({"k":"\"\\\/\b\f\n\r\t\u0041\u00e9"})", "{\"k\":\"\\\"\\\\/\\b\\f\\n\\r\\tA\xc3\xa9\"}"},
        {R"({"e":"\ud83d\ude00","l":"\ud83d"})", "{\"e\":\"\xf0\x9f\x98\x80\",\"l\":\"\xef\xbf\xbd\"}"},
        {R"({"":1,"k":2})", R"({"k":2})"},
        {R"({"k":{}})", R"({"k":{}})"},
        {R"({"q":"a:b,c{d}[e]"})", R"({"q":"a:b,c{d}[e]"})"},
    };
    ExpectRounds(cases);
}

// Numbers read straight before their delimiter and keys told apart by summaries must give
// what the general token path gives.
TEST(JSONParse, NumbersAndKeysAtTheReadersShortcuts) {
    const RoundCase cases[] = {
        {"[1,2]", "[1,2]"},
        {"[1 ,2]", "[1,2]"},
        {"[1 2]", "[12]"},  // blanks inside a token are dropped
        {"[-0,-5]", "[0,-5]"},
        {R"({"a":12 })", R"({"a":12})"},
        {R"({"a":1e999})", R"({"a":Infinity})"},
        {"[123456789012345,1234567890123456]", "[123456789012345,1.23456789012346E+15]"},
        {"[9007199254740993]", "[9.00719925474099E+15]"},
        {"[1.5e3x,2]", R"(["1.5e3x",2])"},
        {"[1.}", "[1]"},
        {"[007]", "[7]"},
        {R"([1"x"])", R"(["1x"])"},
        {R"({"a":1:2})", R"({"1":2})"},
        {"[1[2]]", "[[2]]"},
        {"[-,1]", R"(["-",1])"},
        // Same length, same first and last eight bytes: alike in summary, still two keys.
        {R"({"aaaaaaaaXbbbbbbbb":1,"aaaaaaaaYbbbbbbbb":2})", R"({"aaaaaaaaXbbbbbbbb":1,"aaaaaaaaYbbbbbbbb":2})"},
        {R"({"a":1,"b":2,"a":3})", R"({"a":3,"b":2})"},
        {R"({"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k10":10,"k11":11,"k12":12,"k13":13,"k1":0})",
         R"({"k1":0,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k10":10,"k11":11,"k12":12,"k13":13})"},
    };
    ExpectRounds(cases);
}

TEST(JSONParse, TypesOfTokens) {
    auto root = JSON::Parse(R"({"q":"12","n":12,"w":word,"t":tRuE})");
    EXPECT_TRUE(root["q"].IsString());
    EXPECT_TRUE(root["n"].IsNumber());
    EXPECT_TRUE(root["w"].IsString());
    EXPECT_EQ(root["w"].AsString(), "word");
    EXPECT_TRUE(root["t"].IsBoolean());
}

TEST(JSONParse, ErrorTexts) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"\"", "JSON Parse: Quotation marks seems to be messed up."},
        {R"({"a":"b})", "JSON Parse: Quotation marks seems to be messed up."},
        {"[1]]", "JSON Parse: Too many closing brackets"},
        {"}", "JSON Parse: Too many closing brackets"},
    };
    for (const auto& c : cases) {
        try {
            JSON::Parse(c.text);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const JSONException& e) {
            EXPECT_STREQ(e.what(), c.message) << c.text;
        }
    }
    EXPECT_THROW(JSON::Parse("[\"ab\\"), JSONException);  // backslash at the very end
    EXPECT_THROW(JSON::Parse(R"(["\u12"])"), JSONException);
    EXPECT_THROW(JSON::Parse(R"(["\u12zz"])"), JSONException);
    EXPECT_THROW(JSON::Parse("[\"\\u1"), JSONException);
    EXPECT_NO_THROW(JSON::Parse("[1]\\"));  // outside quotes a final backslash is dropped
}

// At the limit a document parses, writes in both forms, compares and goes away; one level
// more fails with the clear error. None of it may use the thread's stack per level (the
// sanitizer build runs this too, where frames are several times larger).
TEST(JSONParse, NestingLimit) {
    ASSERT_EQ(JSON::kMaxDepth, 10000);
    const int depth = JSON::kMaxDepth;
    std::string arrays = std::string(depth, '[') + std::string(depth, ']');
    std::string objects;
    for (int i = 0; i < depth; ++i) objects += "{\"k\":";
    objects += "1" + std::string(depth, '}');
    for (const std::string& text : {arrays, objects}) {
        JSONNodePtr root = JSON::Parse(text);
        EXPECT_TRUE(root.ToString() == text);  // (not EXPECT_EQ: a failure would print megabytes)
        // Indented with a zero step: one line per level without megabytes of blanks.
        std::string indented = root.ToString(0);
        // Two line breaks a level (one in the empty innermost array), " : " after each key.
        std::size_t extra = text[0] == '{' ? 4 * std::size_t(depth) : 2 * std::size_t(depth) - 1;
        EXPECT_EQ(indented.size(), text.size() + extra);
        EXPECT_TRUE(JSON::Parse(indented).ToString() == text);
        EXPECT_TRUE(root == root);
        EXPECT_FALSE(root == JSON::Parse(text));  // containers compare by identity
    }
    EXPECT_EQ(JSON::Parse(std::string(depth, '[')).ToString(), "[]");  // left open: the current, innermost one

    for (const std::string& text : {std::string(depth + 1, '['), "{\"a\":" + std::string(depth, '[')}) {
        try {
            JSON::Parse(text);
            ADD_FAILURE() << "no error at depth " << depth + 1;
        } catch (const JSONException& e) {
            EXPECT_STREQ(e.what(), "JSON Parse: Nesting deeper than 10000 levels.");
        }
    }
}

// Mended rule: a text that is one JSON string literal is decoded, then parsed.
TEST(JSONParse, StringLiteralHoldingJSONIsDecodedFirst) {
    auto root = JSON::Parse(R"("{\"a\":\"x y\",\"n\":\"12\",\"m\":12,\"t\":\"true\"}")");
    EXPECT_EQ(root.ToString(), R"({"a":"x y","n":"12","m":12,"t":"true"})");
    EXPECT_TRUE(root["n"].IsString());
    // A doubly encoded text decodes twice.
    auto twice = JSON::Parse(R"("\"[1,\\\"a b\\\"]\"")");
    EXPECT_EQ(twice.ToString(), R"([1,"a b"])");
    // Starting and ending with quotes without being one literal: outer quotes are stripped.
    EXPECT_EQ(Round(R"("[1]")"), "[1]");
    EXPECT_EQ(Round(R"("[1]"x"")"), "[1]");  // not one literal: only the outer quotes go
    EXPECT_EQ(Round("\"\""), "<absent>");
}

TEST(JSONParse, WrittenTextParsesBackToTheSameText) {
    const char* docs[] = {
        R"({"a":[1,2.5,-3E-07,"x\ny",{"b":true,"c":false}],"d":"\u0001\u001F","e":{"f":[[],{}]}})",
        R"([1E+300,0.333333333333333,"é","\\",""])",
    };
    for (const char* d : docs) {
        std::string once = JSON::Parse(d).ToString();
        EXPECT_EQ(JSON::Parse(once).ToString(), once);
        EXPECT_EQ(JSON::Parse(JSON::Parse(d).ToString(3)).ToString(), once);
    }
}

// Parsed nodes share their document's memory; each must stay usable on its own, on any
// thread, for as long as someone holds it (the sanitizer build catches a slip here).
TEST(JSONParse, NodesOutliveTheirDocument) {
    JSONNodePtr kept;
    JSONArrayPtr grown;
    std::thread([&] {
        JSONNodePtr root = JSON::Parse(R"({"keep":{"a":[1,2],"s":"a text longer than fifteen"},"grow":[1]})");
        kept = root["keep"];
        grown = root["grow"].AsArray();
    }).join();  // the root and the arena's reader are gone with the thread
    for (int i = 0; i < 1000; ++i) grown->Add(i);  // storage grows past what the parse made
    JSONArray::Storage copy = grown->List();
    kept["a"].Add(3);
    kept["b"] = "x";
    EXPECT_EQ(kept.ToString(), R"({"a":[1,2,3],"s":"a text longer than fifteen","b":"x"})");
    EXPECT_EQ(copy.size(), 1001u);
    std::thread([moved = std::move(grown)]() mutable { moved.reset(); }).join();
    kept.reset();
    copy.clear();
}

TEST(JSONParse, SameAsJSONNodeParse) {
    EXPECT_EQ(JSONNode::Parse("{a:1}").ToString(), JSON::Parse("{a:1}").ToString());
}

}  // namespace
