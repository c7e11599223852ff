/*
 * Reads ShellStaticData from a fixture asset and checks lookups, JSON parsing, run-time edits and
 * a start without any asset. The store is created on first access, so the assets root has to be
 * set before Instance is called, both at the beginning and again after a reset of the statics.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Statics.h"
#include "engine/testing/Harness.h"
#include "persistence/staticdata/ShellStaticData.h"

using namespace Velkor::Services;

namespace {

struct ShellStaticDataTest : ::testing::Test {
    engine::testing::Harness h;
    ShellStaticDataTest() { h.SetAssetsRoot(GOLF_TEST_DIR "/persistence/fixtures/assets"); }
    ShellStaticData& Data() { return *ShellStaticData::Instance(); }
};

// The editor's order survives the data file, and the empty key is stored but never read.
TEST_F(ShellStaticDataTest, TheBakedAssetLoadsInItsOwnOrder) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : Data().data) keys.push_back(key);
    // The expected list is not alphabetical, since z_last comes before a_first, so a container
    // that sorts its keys would fail here.
    EXPECT_EQ(keys, (std::vector<std::string>{"Levels/z_last", "Levels/a_first", "", "Text/empty"}));
    EXPECT_EQ(Data().Get("Levels/a_first"), R"({"a":{"n":1}})");
}

TEST_F(ShellStaticDataTest, ReadsGiveTheDefaultForEmptyOrMissingKeys) {
    struct Case {
        const char* key;
        // An empty optional means there is no value, while "" means an empty text was stored.
        // Text/empty tells the two apart.
        std::optional<std::string> text;
    } cases[] = {{"", std::nullopt}, {"missing", std::nullopt}, {"Text/empty", ""}, {"Levels/z_last", R"([{"id":"z"}])"}};
    for (const Case& c : cases) EXPECT_EQ(Data().Get(c.key), c.text) << c.key;
    EXPECT_EQ(Data().Get("", "fallback"), "fallback");
    EXPECT_EQ(Data().Get("missing", "fallback"), "fallback");
    // hasKey and Get disagree on the empty key: it is present, yet reading it gives the default,
    // so hasKey alone does not promise a readable value.
    EXPECT_TRUE(Data().hasKey(""));
}

TEST_F(ShellStaticDataTest, JSONReadsKeepTheKindOfTheBakedText) {
    auto fallback = Velkor::Libs::JSON::JSON::Parse(R"({"default":true})");
    EXPECT_TRUE(Data().GetJSON("Levels/z_last", fallback).IsArray());
    EXPECT_EQ(Data().GetJSON("Levels/z_last", fallback).ToString(), R"([{"id":"z"}])");
    EXPECT_EQ(Data().GetJSON("Levels/a_first")["a"]["n"].AsInt(), 1);
    // The key exists, so its empty text is parsed and yields a null-like value. The fallback is
    // for keys that cannot be read, not for empty contents.
    EXPECT_TRUE(Data().GetJSON("Text/empty", fallback).IsNullLike());
    EXPECT_EQ(Data().GetJSON("", fallback).ToString(), R"({"default":true})");
    EXPECT_EQ(Data().GetJSON("missing", fallback).ToString(), R"({"default":true})");
}

// Run-time entries live in memory: a fresh run reads the asset again.
TEST_F(ShellStaticDataTest, RunTimeEditsReplaceRemoveAndIgnoreTheEmptyKey) {
    Data().Set("Levels/z_last", "[]");
    Data().Set("", "ignored");
    Data().Set("Media/new", "{}");
    Data().Remove("Levels/a_first");
    // Removing an unknown key must pass without an error.
    Data().Remove("never stored");
    EXPECT_EQ(Data().Get("Levels/z_last"), "[]");
    // Get would return the default for the empty key, so the container is searched directly to
    // show that the baked text was not overwritten.
    EXPECT_EQ(*Data().data.Find(""), R"("under the empty key")");
    EXPECT_TRUE(Data().hasKey("Media/new"));
    EXPECT_FALSE(Data().hasKey("Levels/a_first"));

    engine::Statics::ResetAll();
    h.SetAssetsRoot(GOLF_TEST_DIR "/persistence/fixtures/assets");
    EXPECT_EQ(Data().Get("Levels/z_last"), R"([{"id":"z"}])");
    EXPECT_FALSE(Data().hasKey("Media/new"));
}

// Without an asset the store starts empty.
TEST(ShellStaticDataWithoutAsset, StartsEmpty) {
    engine::testing::Harness h;
    h.SetAssetsRoot(GOLF_TEST_DIR "/persistence/fixtures/none");
    EXPECT_TRUE(ShellStaticData::Instance()->data.empty());
    // Even with no data loaded a read gives an empty optional and does not fail.
    EXPECT_FALSE(ShellStaticData::Instance()->Get("anything"));
}

}  // namespace
