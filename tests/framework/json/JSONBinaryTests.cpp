/*
 * Fixes the binary form of JSON nodes byte by byte, and the Base64, stream and file calls built on
 * it. Bytes and FromBytes carry a node through the writer and the reader, and Hex makes the result
 * comparable as text. Other tests feed hand-made bytes to the reader to check its rules for nulls,
 * empty keys, bad tags, truncation and nesting depth.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/json/JSON.h"
#include "framework/json/JSONBasedClass.h"
#include "framework/json/JSONBinary.h"

using namespace Velkor::Libs::JSON;

namespace {

std::string Bytes(const JSONNodePtr& n) {
    BinaryWriter w;
    n->Serialize(w);
    return w.Take();
}

std::string Hex(const std::string& s) {
    std::string out;
    // Two hex digits, a space and the terminator fill the buffer exactly.
    char buf[4];
    // The bytes are taken as unsigned, since a negative char such as C8 would print as FFFFFFC8
    // and be cut by the buffer.
    for (unsigned char c : s) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    if (!out.empty()) out.pop_back();
    return out;
}

JSONNodePtr FromBytes(const std::string& bytes) {
    BinaryReader r(bytes);
    return JSONNode::Deserialize(r);
}

TEST(JSONBinary, BytesOfEachKind) {
    // A null hex means that the case is checked by its round trip alone. In the nested case, 02
    // opens the object, 01 00 00 00 is its member count in little-endian order, 01 6B is the key
    // with its length, 01 and 02 00 00 00 open an array of two, 04 leads the eight bytes of a
    // double, and 03 01 78 is the text x.
    struct Case {
        JSONNodePtr node;
        const char* hex;
    } cases[] = {
        {JSONObject::Make(), "02 00 00 00 00"},
        {1, "04 00 00 00 00 00 00 F0 3F"},
        {true, "06 01"},
        {false, "06 00"},
        {"ab", "03 02 61 62"},
        {JSONNull::Make(), "05"},
        {JSON::Parse(R"({"k":[1,"x"]})"), "02 01 00 00 00 01 6B 01 02 00 00 00 04 00 00 00 00 00 00 F0 3F 03 01 78"},
        {std::string(200, 'a'), nullptr},
    };
    for (const auto& c : cases) {
        if (c.hex) {
            EXPECT_EQ(Hex(Bytes(c.node)), c.hex) << c.node.ToString();
        }
        // A null node reads back as an absent handle, whose text is null, so its expected text is
        // spelled out.
        EXPECT_EQ(FromBytes(Bytes(c.node)).ToString(), c.node.Tag() == JSONNodeType::NullValue ? "null" : c.node.ToString());
    }
    // 200 is 128 + 72: the low seven bits 48 get the continuation bit and become C8, and the
    // remaining 1 follows as 01.
    EXPECT_EQ(Hex(Bytes(JSONNodePtr(std::string(200, 'a'))).substr(0, 3)), "03 C8 01");  // LEB128 200
}

TEST(JSONBinary, ReadingAppliesTheContainerRules) {
    // {"k": null, "": 1, "e": ""} and [null, ""]: the object keeps nothing, the array one text.
    std::string obj = std::string("\x02\x03\x00\x00\x00", 5) + "\x01k\x05" + std::string("\x00\x04", 2) +
                      std::string(8, '\0') + "\x01" "e\x03" + std::string("\x00", 1);
    // In the bytes above, the literal is split after \x01 because a following e would be taken as
    // a further hex digit. The explicit lengths keep the zero bytes, where a plain C string would
    // end.
    EXPECT_EQ(FromBytes(obj).ToString(), "{}");
    // The count says two items, but the null (05) is dropped while reading and the empty text (03
    // 00) is kept.
    std::string arr = std::string("\x01\x02\x00\x00\x00\x05\x03\x00", 8);
    EXPECT_EQ(FromBytes(arr).ToString(), R"([""])");
    EXPECT_EQ(FromBytes(std::string("\x01\xff\xff\xff\xff", 5)).ToString(), "[]");  // negative count
    EXPECT_TRUE(FromBytes("\x05").IsAbsent());
    // A boolean byte need not be 1 to read as true.
    EXPECT_EQ(FromBytes("\x06\x07").ToString(), "true");
}

TEST(JSONBinary, UnknownTagsAndTruncation) {
    // The zero tag needs an explicit length, or its string would be empty and test the end of the
    // stream instead. The last case claims 2147483647 items with no data behind them and must fail
    // on the first missing byte.
    struct Case {
        std::string bytes;
        const char* message;
    } cases[] = {
        {"\x08", "Error deserializing JSON. Unknown tag: Binary"},
        {"\x07", "Error deserializing JSON. Unknown tag: None"},
        {"\x09", "Error deserializing JSON. Unknown tag: 9"},
        {std::string("\x00", 1), "Error deserializing JSON. Unknown tag: 0"},
        {"", "Unable to read beyond the end of the stream."},
        {"\x04\x00\x00", "Unable to read beyond the end of the stream."},
        {"\x03\x05" "ab", "Unable to read beyond the end of the stream."},
        {"\x01\xff\xff\xff\x7f", "Unable to read beyond the end of the stream."},
    };
    for (const auto& c : cases) {
        try {
            FromBytes(c.bytes);
            ADD_FAILURE() << "no error for " << Hex(c.bytes);
        } catch (const JSONException& e) {
            EXPECT_STREQ(e.what(), c.message) << Hex(c.bytes);
        }
    }
}

TEST(JSONBinary, DeepNestingFailsCleanly) {
    const std::string open("\x01\x01\x00\x00\x00", 5), empty("\x01\x00\x00\x00\x00", 5);
    // Builds levels - 1 arrays of one item around an empty array, at five bytes a level.
    auto nested = [&](int levels) {
        std::string bytes;
        for (int i = 0; i < levels - 1; ++i) bytes += open;
        return bytes + empty;
    };
    // At the limit it reads, as the text parser does, and writes back the same bytes.
    std::string ok = nested(JSON::kMaxDepth);
    JSONNodePtr root = FromBytes(ok);
    // Each level writes one pair of brackets and nothing else.
    EXPECT_EQ(root.ToString().size(), std::size_t(2 * JSON::kMaxDepth));
    EXPECT_EQ(Bytes(root), ok);
    for (const std::string& deep : {nested(JSON::kMaxDepth + 1), nested(20000)}) {
        try {
            FromBytes(deep);
            ADD_FAILURE() << "no error";
        } catch (const JSONException& e) {
            EXPECT_STREQ(e.what(), "Error deserializing JSON. Nesting deeper than 10000 levels.");
        }
    }
}

// A tree built by hand has no depth limit; writing and destroying it must not recurse.
TEST(JSONBinary, HandBuiltTreeDeeperThanTheLimit) {
    // Levels alternate between array and object, starting with an array, so there are 50000 of
    // each. The compact text is 50000 * 2 + 50000 * 6 + 1 = 400001 characters long.
    const int depth = 100000;
    JSONNodePtr root = JSONArray::Make();
    JSONNodePtr tip = root;
    for (int i = 1; i < depth; ++i) {
        JSONNodePtr next = i % 2 ? JSONNodePtr(JSONObject::Make()) : JSONNodePtr(JSONArray::Make());
        // The same call serves both kinds of parent, since an array ignores the key and appends.
        tip.Add("k", next);
        tip = next;
    }
    tip.Add("k", 1);
    // Drops the extra handle on the innermost node, so that resetting root at the end releases the
    // whole chain at once.
    tip.reset();
    std::string text = root.ToString();
    EXPECT_EQ(text.size(), std::size_t(depth / 2 * 2 + depth / 2 * 6 + 1));  // [] and {"k":}, then 1
    // With an indent of zero, each object adds two spaces around its colon, and each container
    // adds two line breaks, one after opening and one before closing.
    EXPECT_EQ(root.ToString(0).size(), text.size() + std::size_t(depth / 2) * 2 + std::size_t(2 * depth));
    EXPECT_THROW(FromBytes(Bytes(root)), JSONException);  // too deep to read back
    root.reset();
}

TEST(JSONBinary, Base64AndStreams) {
    auto doc = JSON::Parse(R"({"a":[1,2,{"b":"c"}],"t":true})");
    std::string b64 = doc->SaveToBase64();
    EXPECT_EQ(JSONNode::LoadFromBase64(b64).ToString(), doc.ToString());
    // The bytes are 06 01, which Base64 pads to four characters.
    EXPECT_EQ(JSONNodePtr(true)->SaveToBase64(), "BgE=");
    EXPECT_THROW(JSONNode::LoadFromBase64("not base64!"), JSONException);
    std::stringstream ss;
    doc->SaveToStream(ss);
    EXPECT_EQ(JSONNode::LoadFromStream(ss).ToString(), doc.ToString());
    EXPECT_EQ(Base64Encode("f"), "Zg==");
    EXPECT_EQ(Base64Encode("fo"), "Zm8=");
    // Whitespace inside the text is skipped, unlike the invalid characters rejected above.
    EXPECT_EQ(Base64Decode("Zm9v YmE="), "fooba");
}

TEST(JSONBinary, SaveToFileCreatesFoldersAndDoesNotTruncate) {
    auto dir = std::filesystem::temp_directory_path() / ("json_bin_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // Starts with no folder at all, so the save has to create both levels below it.
    std::filesystem::remove_all(dir);
    std::string file = (dir / "a" / "b" / "doc.bin").string();
    auto big = JSON::Parse(R"({"long":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"})");
    big->SaveToFile(file);
    auto size1 = std::filesystem::file_size(file);
    JSONNodePtr small = JSON::Parse("[1]");
    small->SaveToFile(file);
    EXPECT_EQ(std::filesystem::file_size(file), size1);  // the tail stays
    // [1] takes 14 bytes: tag, four for the count, nine for the number. The reader stops after
    // them, so the old tail does no harm.
    EXPECT_EQ(JSONNode::LoadFromFile(file).ToString(), "[1]");
    std::filesystem::remove_all(dir);
}

TEST(JSONBinary, CompressedFormsAlwaysFail) {
    auto doc = JSONObject::Make();
    std::stringstream ss;
    EXPECT_THROW(doc->SaveToCompressedBase64(), JSONException);
    EXPECT_THROW(doc->SaveToCompressedStream(ss), JSONException);
    EXPECT_THROW(doc->SaveToCompressedFile("/tmp/never"), JSONException);
    EXPECT_THROW(JSONNode::LoadFromCompressedBase64(""), JSONException);
    EXPECT_THROW(JSONNode::LoadFromCompressedStream(ss), JSONException);
    EXPECT_THROW(JSONNode::LoadFromCompressedFile("/tmp/never"), JSONException);
    // The failure comes before a file is opened, so nothing is left on disk.
    EXPECT_FALSE(std::filesystem::exists("/tmp/never"));
}

TEST(JSONBinary, PlaceholderAndRecordsChoices) {
    auto root = JSONObject::Make();
    // A placeholder for a missing key is written as a null and does not become a member of root.
    EXPECT_EQ(Hex(Bytes(root["missing"])), "05");
    auto rec = Velkor::Libs::JSON::MakeNode<JSONObjectClass>();
    rec->Init(JSON::Parse(R"({"a":1})").AsObject());
    // A record is written as the object it holds, so what comes back is a plain object.
    EXPECT_EQ(FromBytes(Bytes(JSONNodePtr(rec))).ToString(), R"({"a":1})");
}

}  // namespace
