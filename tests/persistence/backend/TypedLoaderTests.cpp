/*
 * Runs the typed reads of DataLoader against a local test server and checks which source answers:
 * a cached copy, baked static data or the network. Each test seeds the cache, bakes a text or sets
 * the server's reply, starts a read, and steps the harness where the answer has to come from a
 * reply. Afterwards it looks at the promise, at the cached text and often at the number of
 * requests the server saw. The cache and the baked data are reached through static calls, so a key
 * seeded by the fixture helpers is the one the loader sees.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BackendFixture.h"
#include "engine/storage/Prefs.h"
#include "persistence/backend/DataLoader.h"
#include "persistence/cache/DataCache.h"
#include "persistence/staticdata/ShellStaticData.h"

using namespace backend_test;
using namespace Velkor::Services;
namespace json = Velkor::Libs::JSON;

namespace {

// A record that knows when two copies are the same item, so refreshed lists merge into
// the cached objects.
struct Item : json::JSONBasedClass {
    std::string id;
    std::string name;
    using JSONBasedClass::Init;
    void Init(const json::JSONObjectPtr& o) override {
        id = o["id"].AsString();
        name = o["name"].AsString();
    }
    // Entries of a JSON map carry their id as the key, so {"gold":{"name":"Gold"}} yields a record
    // with id "gold". An id inside the object wins over the key.
    void Init(const json::JSONObjectPtr& o, const std::optional<std::string>& key) override {
        Init(o);
        if (key && id.empty()) id = *key;
    }
    json::JSONObjectPtr ToJSON() const override {
        auto o = json::JSONObject::Make();
        o["id"] = id;
        o["name"] = name;
        return o;
    }
    // Only the id decides, so a renamed record still counts as the same item. A record of another
    // type makes the pointer cast give null and compares as different.
    bool IsSame(const JSONBasedClass& other) const override {
        auto* item = dynamic_cast<const Item*>(&other);
        return item && item->id == id;
    }
    // The id needs no copy because IsSame has already found it equal. Call it only after IsSame
    // returned true: the reference cast throws std::bad_cast for a record of another type.
    bool Update(const JSONBasedClass& other) override {
        name = dynamic_cast<const Item&>(other).name;
        return true;
    }
};

using Items = std::vector<Velkor::Libs::JSON::JSONPtr<Item>>;

// A null record is printed as "null", so a hole in a list shows up as a readable mismatch instead
// of a crash.
std::vector<std::string> Names(const Items& items) {
    std::vector<std::string> out;
    for (const auto& i : items) out.push_back(i ? i->id + ":" + i->name : "null");
    return out;
}

// The data is pasted in as raw JSON, so it must be valid JSON text itself: Reply("[]") gives
// {"status":1,"data":[]}.
std::string Reply(const std::string& data) { return R"({"status":1,"data":)" + data + "}"; }

struct TypedLoaderTest : BackendFixture {
    TypedLoaderTest() { DataCache::OnGameStart(); }
    static void Bake(const std::string& key, const std::string& text) { ShellStaticData::Instance()->Set(key, text); }
    static std::string Cached(const std::string& key) { return DataCache::GetJSONArray(key).ToString(); }
    // A cached list of records, as an earlier typed read leaves it.
    static void Seed(const std::string& key, const std::string& array, int64_t time, TIME_UNIT unit) {
        // The text must parse as a JSON array, since the converted list is dereferenced at once.
        auto items = *Velkor::Tools::Extensions::JSONExtensions::ConvertIntoList<Item>(json::JSON::Parse(array).AsArray());
        DataCache::CacheList(key, &items, time, unit);
    }
    // The empty promise does not settle, so each round runs to its limit of 0.01, and after 500
    // rounds the wait gives up without failing. The caller's own checks must notice a request that
    // did not come.
    void WaitForRequests(std::size_t n) {
        for (int i = 0; i < 500 && server.Count() < n; ++i) StepUntilSettled(h, engine::Promise<void>(), 0.01);
        h.Step(2);
    }
    // The request reaching the server is not its reply reaching us: under load the reply
    // can take longer than the two frames above.
    void StepUntil(const std::function<bool()>& done) {
        // The condition is tested before each round, so one that already holds costs no step.
        // Giving up is silent here too, which is why callers check the condition again afterwards.
        for (int i = 0; i < 500 && !done(); ++i) StepUntilSettled(h, engine::Promise<void>(), 0.01);
    }
};

TEST_F(TypedLoaderTest, AValidCachedListAnswersWithoutARequestAndWithTheSameRecords) {
    Seed("items", R"([{"id":"a","name":"cached"}])", 1, TIME_UNIT::Hours);
    // The second pass shows that forceReset without adminUse does not bypass a cached list that is
    // still valid.
    for (bool forceReset : {false, true}) {
        auto first = DataLoader::GetList<Item>({.route = "/public/items", .dataKey = "items", .cacheKey = "items",
                                                .forceReset = forceReset});
        auto second = DataLoader::GetList<Item>({.route = "/public/items", .dataKey = "items", .cacheKey = "items"});
        ASSERT_TRUE(first.IsResolved() && second.IsResolved());
        ASSERT_EQ(Names(first.Value()), (std::vector<std::string>{"a:cached"}));
        // Compares pointers, not contents: both reads must hand out the same record object.
        EXPECT_EQ(first.Value().front(), second.Value().front());
    }
    // A few frames give a background request the chance to leave before the count is taken.
    h.Step(3);
    EXPECT_EQ(server.Count(), 0u);
}

// The expired copy answers at once; the reply then updates the very records handed out.
TEST_F(TypedLoaderTest, AnExpiredListAnswersAtOnceAndTheReplyMergesIntoItsRecords) {
    // The reply puts the new record first and leaves out "b", so order, additions and removals can
    // all be told apart from the cached list.
    server.SetReply(200, Reply(R"({"items":[{"id":"new","name":"n"},{"id":"a","name":"renamed"}]})"));
    Seed("items", R"([{"id":"a","name":"old"},{"id":"b","name":"gone"}])", 1, TIME_UNIT::Seconds);
    // Two seconds pass on a lifetime of one, so the seeded list has expired before the read.
    h.Advance(2);
    auto stale = DataLoader::GetList<Item>({.route = "/public/items", .dataKey = "items", .cacheKey = "items"});
    ASSERT_TRUE(stale.IsResolved());
    ASSERT_EQ(Names(stale.Value()), (std::vector<std::string>{"a:old", "b:gone"}));
    // Holding the record from before the reply lets the test see whether that object is updated or
    // merely replaced by another.
    const Velkor::Libs::JSON::JSONPtr<Item> handedOut = stale.Value().front();

    WaitForRequests(1);
    StepUntil([&] { return handedOut->name == "renamed"; });
    EXPECT_EQ(handedOut->name, "renamed");
    auto fresh = DataCache::GetList<Item>("items");
    ASSERT_TRUE(fresh);
    // Order and membership follow the reply: "b" is gone, "new" comes first, and "a" has moved
    // from index 0 to index 1.
    EXPECT_EQ(Names(*fresh), (std::vector<std::string>{"new:n", "a:renamed"}));
    EXPECT_EQ((*fresh)[1], handedOut);
    // Stored with the default lifetime of 3 hours.
    h.Advance(3 * 3600 - 10);
    // 10790 seconds have been added since the reply, ten short of the 10800 that make 3 hours.
    EXPECT_TRUE(DataCache::GetList<Item>("items"));
    // Brings the total to 10810 seconds, just past the lifetime.
    h.Advance(20);
    EXPECT_FALSE(DataCache::GetList<Item>("items"));
}

TEST_F(TypedLoaderTest, BakedDataAnswersAtOnceAndIsCachedWithTheCallsLifetime) {
    Bake("Items/base", R"([{"id":"baked","name":"b"}])");
    DataRequest request{.route = "/custom_user_data/items", .dataKey = "items", .cacheKey = "items",
                        .pathInStreamingAssets = "Items/base", .nbCacheTime = 10, .timeUnit = TIME_UNIT::Seconds};
    auto baked = DataLoader::GetList<Item>(request);
    ASSERT_TRUE(baked.IsResolved());
    EXPECT_EQ(Names(baked.Value()), (std::vector<std::string>{"baked:b"}));
    // The baked answer was written under the cache key, so the next read can find it there.
    EXPECT_EQ(Cached("items"), R"([{"id":"baked","name":"b"}])");

    // Changing the baked text shows where the next answer comes from: "baked:b" can now only be
    // the cached copy.
    Bake("Items/base", R"([{"id":"changed","name":"c"}])");
    auto again = DataLoader::GetList<Item>(request);
    EXPECT_EQ(Names(again.Value()), (std::vector<std::string>{"baked:b"}));
    // Eleven seconds exceed the request's lifetime of ten.
    h.Advance(11);
    auto expired = DataLoader::GetList<Item>(request);
    EXPECT_EQ(Names(expired.Value()), (std::vector<std::string>{"baked:b"})) << "the expired copy comes first";
    h.Step(3);
    EXPECT_EQ(server.Count(), 0u) << "the offline gate refused every background read";
}

TEST_F(TypedLoaderTest, BakedDataOfTheWrongKindOrUnreadableIsIgnored) {
    // An object where a list is wanted, an empty text and an unterminated one must all be passed
    // over in the same way.
    struct Case {
        const char* text;
    } cases[] = {{R"({"id":"object, not a list"})"}, {""}, {R"(["unterminated)"}};
    for (const Case& c : cases) {
        Bake("Items/bad", c.text);
        auto read = DataLoader::GetList<Item>(
            {.route = "/custom_user_data/items", .dataKey = "items", .pathInStreamingAssets = "Items/bad"});
        // This rejection comes from the network step, which shows that the loader went on past the
        // unusable baked text instead of failing on it.
        EXPECT_EQ(RejectionText(read), "OFFLINE SELECTED") << c.text;
    }
    // The reverse mismatch: a baked list where a map is wanted. The map read falls through as
    // well, but rejects with a different text from the list reads.
    Bake("Items/list", R"([{"id":"x"}])");
    auto map = DataLoader::GetMap<Item>({.route = "/custom_user_data/items", .pathInStreamingAssets = "Items/list"});
    EXPECT_EQ(RejectionText(map), "SETUP NO INTERNET");
}

// adminUse with forceReset reads the network only, but its answer is still cached.
TEST_F(TypedLoaderTest, AnAdministrativeForcedReadSkipsCacheAndBakedDataButStoresItsReply) {
    OpenSession("tok");
    server.SetReply(200, Reply(R"({"items":[{"id":"net","name":"n"}]})"));
    Bake("Items/base", R"([{"id":"baked"}])");
    // The cache and the baked data both hold usable records, so "net" in the answer can only have
    // come from the server.
    Seed("items", R"([{"id":"cached"}])", 1, TIME_UNIT::Hours);
    auto read = DataLoader::GetList<Item>({.route = "/admin/items", .dataKey = "items", .serverUrl = server.Base(),
                                           .cacheKey = "items", .pathInStreamingAssets = "Items/base",
                                           .adminUse = true, .forceReset = true});
    ASSERT_TRUE(StepUntilSettled(h, read));
    ASSERT_TRUE(read.IsResolved()) << RejectionText(read);
    EXPECT_EQ(Names(read.Value()), (std::vector<std::string>{"net:n"}));
    // The reply has replaced the seeded record, although the read itself skipped the cache.
    EXPECT_EQ(Cached("items"), R"([{"id":"net","name":"n"}])");
}

TEST_F(TypedLoaderTest, NetworkRepliesWithoutTheWantedMemberOrCacheKey) {
    // A successful reply in which "items" and "missing" are absent and "one" is text instead of an
    // object.
    server.SetReply(200, Reply(R"({"one":"not an object","other":[]})"));
    // Taken before the reads, so that an entry written by one of them shows up as a difference.
    const auto before = engine::Prefs::Entries();
    auto list = DataLoader::GetList<Item>({.route = "/public/items", .dataKey = "items"});
    auto one = DataLoader::GetOne<Item>({.route = "/public/items", .dataKey = "one"});
    auto map = DataLoader::GetMap<Item>({.route = "/public/items", .dataKey = "missing"});
    ASSERT_TRUE(StepUntilSettled(h, list));
    ASSERT_TRUE(StepUntilSettled(h, one));
    ASSERT_TRUE(StepUntilSettled(h, map));
    ASSERT_TRUE(list.IsResolved()) << RejectionText(list);
    // An absent member is not an error: lists and maps resolve empty, and a single record resolves
    // to null.
    EXPECT_TRUE(list.Value().empty());
    ASSERT_TRUE(one.IsResolved()) << RejectionText(one);
    EXPECT_EQ(one.Value(), nullptr);
    ASSERT_TRUE(map.IsResolved()) << RejectionText(map);
    EXPECT_TRUE(map.Value().empty());
    EXPECT_EQ(engine::Prefs::Entries(), before) << "nothing is cached without a cache key";
}

TEST_F(TypedLoaderTest, MapsComeFromAValidCacheBakedDataOrTheNetworkNeverFromAnExpiredCopy) {
    server.SetReply(200, Reply(R"({"skins":{"red":{"name":"Red"},"blue":{"name":"Blue"}}})"));
    // This map expires after one second and the next one after an hour, so the two-second advance
    // below leaves only "valid" usable.
    DataCache::CacheDictionaryEnvelope("skins", DataLoader::RecordMap<Item>{}, 1, TIME_UNIT::Seconds);
    DataCache::CacheJSONObject("valid", json::JSON::Parse(R"({"gold":{"name":"Gold"}})").AsObject(), 1,
                               TIME_UNIT::Hours);
    h.Advance(2);

    auto cached = DataLoader::GetMap<Item>({.route = "/public/skins", .dataKey = "skins", .cacheKey = "valid"});
    ASSERT_TRUE(cached.IsResolved());
    // The cached object held no id; it was filled in from the map key.
    EXPECT_EQ(cached.Value().At("gold")->id, "gold");

    Bake("Skins/base", R"({"green":{"name":"Green"}})");
    auto baked = DataLoader::GetMap<Item>(
        {.route = "/custom/skins", .dataKey = "skins", .cacheKey = "baked", .pathInStreamingAssets = "Skins/base"});
    ASSERT_TRUE(baked.IsResolved());
    EXPECT_EQ(baked.Value().Keys(), (std::vector<std::string>{"green"}));
    // The cached text contains the id taken from the key, although the baked text had only a name.
    EXPECT_EQ(DataCache::GetJSONObject("baked").ToString(), R"({"green":{"id":"green","name":"Green"}})");

    auto network = DataLoader::GetMap<Item>({.route = "/public/skins", .dataKey = "skins", .cacheKey = "skins"});
    // Lists differ here: an expired list resolves at once, while an expired map leaves the read
    // waiting for the reply.
    EXPECT_TRUE(network.IsPending()) << "an expired map is not an answer";
    ASSERT_TRUE(StepUntilSettled(h, network));
    ASSERT_TRUE(network.IsResolved()) << RejectionText(network);
    EXPECT_EQ(network.Value().At("red")->name, "Red");
    EXPECT_EQ(network.Value().At("blue")->id, "blue");
    auto stored = DataCache::GetDictionaryEnvelope<Item>("skins");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->At("blue")->name, "Blue");
}

// A lifetime of 0 stores the map already expired; the read still answers with what it got.
TEST_F(TypedLoaderTest, AMapCachedWithLifetimeZeroStillAnswersTheRead) {
    server.SetReply(200, Reply(R"({"skins":{"red":{"name":"Red"}}})"));
    auto read = DataLoader::GetMap<Item>(
        {.route = "/public/skins", .dataKey = "skins", .cacheKey = "skins", .nbCacheTime = 0});
    ASSERT_TRUE(StepUntilSettled(h, read));
    ASSERT_TRUE(read.IsResolved()) << RejectionText(read);
    EXPECT_EQ(read.Value().At("red")->name, "Red");
    // The typed read treats the entry as expired, while the key itself is still present in the
    // cache.
    EXPECT_FALSE(DataCache::GetDictionaryEnvelope<Item>("skins"));
    EXPECT_TRUE(DataCache::HasDataKey("skins"));
}

}  // namespace
