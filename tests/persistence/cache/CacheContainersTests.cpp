/*
 * Checks the container types that DataCache stores its values in: which types they accept, the
 * JSON they produce and how they read it back. Tests either write through DataCache and look at
 * the text in Prefs, or put a text into Prefs and read it through DataCache. Since a value written
 * in the same run is also kept in memory, a read from the store needs a reset or a key that was
 * written directly.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/storage/Prefs.h"
#include "engine/testing/Harness.h"
#include "framework/containers/OrderedMap.h"
#include "framework/threading/MainThreadExecutor.h"
#include "persistence/cache/DataCache.h"

using namespace Velkor::Services;

namespace {

// Stands for a type that the cache cannot store; the assertions below show that a vector of it is
// refused as well.
struct NoCodec {
    int x = 0;
};

static_assert(DataCache::isSupportedType<int>());
static_assert(DataCache::isSupportedType<std::string>());
static_assert(DataCache::isSupportedType<std::vector<std::vector<std::string>>>());
static_assert(DataCache::isSupportedType<DataCache::Cache<int>>());
static_assert(!DataCache::isSupportedType<NoCodec>());
static_assert(!DataCache::isSupportedType<std::vector<NoCodec>>());

struct CacheContainersTest : ::testing::Test {
    engine::testing::Harness h;
    CacheContainersTest() { Velkor::Tools::MainThreadExecutor::initMainThread(); }
};

using Ordered = Velkor::Tools::OrderedMap<std::string, int>;

// The map's own order, not the keys' sorted order, is what reaches the store and comes back.
TEST_F(CacheContainersTest, ADictionaryIsStoredAsParallelArraysInItsOwnOrder) {
    DataCache::SetDictionary("dict", Ordered{{"zeta", 1}, {"alpha", 2}});
    EXPECT_EQ(engine::Prefs::GetString("dict"), R"({"keys":["zeta","alpha"],"values":[1,2]})");
    // Drops the in-memory copy, so the next read has to parse the stored text.
    DataCache::Reset();
    auto read = DataCache::GetDictionary<Ordered>("dict");
    ASSERT_EQ(read.Keys(), (std::vector<std::string>{"zeta", "alpha"}));
    EXPECT_EQ(read.At("zeta"), 1);
    EXPECT_EQ(read.At("alpha"), 2);
}

// Keys and values are paired by index up to the shorter array: three keys with two values give two
// pairs. A repeated key keeps its last value, and a text without both arrays reads as empty.
TEST_F(CacheContainersTest, StoredDictionariesReadOnlyThePairsBothArraysHold) {
    struct Case {
        const char* text;
        std::map<std::string, int> read;
    } cases[] = {
        {R"({"keys":["a","b","c"],"values":[1,2]})", {{"a", 1}, {"b", 2}}},
        {R"({"keys":["a"],"values":[1,2,3]})", {{"a", 1}}},
        {R"({"keys":["a","a"],"values":[1,2]})", {{"a", 2}}},
        {R"({"values":[1]})", {}},
        {R"([1,2])", {}},
    };
    for (const Case& c : cases) {
        // Written straight to the store, so DataCache holds no copy in memory that could answer
        // instead.
        engine::Prefs::SetString("stored", c.text);
        EXPECT_EQ((DataCache::GetDictionary<std::map<std::string, int>>("stored")), c.read) << c.text;
    }
}

TEST_F(CacheContainersTest, ContainersWriteTheirFieldsByName) {
    engine::reflect::SaveContext ctx;
    EXPECT_EQ(engine::reflect::WriteValue(DataCache::Cache<std::string>("v"), ctx).dump(), R"({"value":"v"})");
    EXPECT_EQ(engine::reflect::WriteValue(DataCache::TempCache<int>(7, 1700000000000LL), ctx).dump(),
              R"({"date":1700000000000,"value":7})");
    DataCache::DictionaryCache<std::string, int> empty(std::map<std::string, int>{});
    EXPECT_EQ(engine::reflect::WriteValue(empty, ctx).dump(), R"({"keys":[],"values":[]})");
}

// Every start reads the key list through the object form, and Save writes it back the same way.
TEST_F(CacheContainersTest, TheKeyListIsAnObjectValue) {
    engine::Prefs::SetString("DataCache_Keys", R"({"value":["old"]})");
    DataCache::OnGameStart();
    EXPECT_EQ(DataCache::GetSavedKeys(), (std::vector<std::string>{"old"}));
    // Writing a key that is not yet listed appends it, which puts "new" after "old" in the saved
    // list.
    DataCache::SetInt("new", 1);
    DataCache::Save();
    EXPECT_EQ(engine::Prefs::GetString("DataCache_Keys"), R"({"value":["old","new"]})");
}

}  // namespace
