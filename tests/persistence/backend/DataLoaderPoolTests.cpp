/*
 * Drives DataLoader against the loopback back end to pin down which source answers a read: a
 * cached copy, baked data or the network, with the offline gate deciding what may be sent. It also
 * follows requests that fail in transport into a pool, through a restart, and out again in order
 * when flushed. Loader, cache, pool and preferences are reached through static calls, so the tests
 * act on shared state, and the order of saving, resetting and reopening matters. Network results
 * need stepped frames, while cached, baked and refused reads are checked as soon as the call
 * returns.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "BackendFixture.h"
#include "engine/storage/Prefs.h"
#include "persistence/backend/DataLoader.h"
#include "persistence/backend/RequestHandler.h"
#include "persistence/backend/SDK.h"
#include "persistence/cache/DataCache.h"
#include "persistence/staticdata/ShellStaticData.h"

using namespace backend_test;
using namespace Velkor::Services;
namespace json = Velkor::Libs::JSON;

namespace {

// The text must hold a JSON object, since the parsed value is taken as one directly.
json::JSONObjectPtr Obj(const std::string& text) { return json::JSON::Parse(text).AsObject(); }

// The cache is started in the constructor, after the base fixture is built and before each test
// body. The two host helpers change only the address, so the configured port stays as it was.
struct DataLoaderTest : BackendFixture {
    DataLoaderTest() { DataCache::OnGameStart(); }
    // The .invalid top-level domain is reserved and never resolves, so requests fail at name
    // lookup whatever network the test runs on.
    void HostUnresolvable() { WorkspaceSettings::Instance()->LocalIP = "backend.invalid"; }
    void HostBack() { WorkspaceSettings::Instance()->LocalIP = server.Host(); }
    std::vector<std::string> PooledRoutes() {
        std::vector<std::string> routes;
        for (const auto& r : DataLoader::REQUESTS_POOL().Requests()) routes.push_back(r->Route);
        return routes;
    }
};

TEST_F(DataLoaderTest, OfflineGateRefusesAllButPublicAndAdministrativeRequests) {
    // An open session keeps the administrative case from being rejected for a missing login, so
    // the gate alone decides the outcomes.
    OpenSession("tok");
    // /Public/x is refused while /public/member/login passes, so the prefix is case-sensitive. The
    // last row repeats the first row's route and differs only in the administrative flag, which is
    // enough to let it through.
    struct Case {
        const char* route;
        bool admin;
        bool sent;
    } cases[] = {{"/custom_user_data/send", false, false},
                 {"/custom_user_data/get", false, false},
                 {"/Public/x", false, false},
                 {"/public/member/login", false, true},
                 {"/custom_user_data/send", true, true}};
    for (const Case& c : cases) {
        // The server's count grows over the whole loop, so each case compares against its own
        // starting point: two loads give 2 when sent and 0 when refused.
        const std::size_t before = server.Count();
        DataRequest request{.route = c.route, .dataKey = "items", .adminUse = c.admin, .poolRequest = true};
        auto array = DataLoader::GetInternetArray(request, true);
        auto object = DataLoader::GetInternetObject(request);
        StepUntilSettled(h, array);
        StepUntilSettled(h, object);
        EXPECT_EQ(server.Count() - before, c.sent ? 2u : 0u) << c.route;
        if (!c.sent) {
            EXPECT_EQ(RejectionText(array), "OFFLINE SELECTED") << c.route;
            EXPECT_EQ(RejectionText(object), "SETUP NO INTERNET") << c.route;
        }
    }
    // Every request asked for pooling, yet the pool stays empty: a refusal by the gate is not a
    // failure worth resending.
    EXPECT_TRUE(DataLoader::REQUESTS_POOL().Requests().empty());
}

TEST_F(DataLoaderTest, RepliesMapToArraysAndObjects) {
    server.SetReply(200, R"({"status":1,"data":{"items":[1,2],"one":{"k":"v"}}})");
    auto list = DataLoader::GetInternetArray({.route = "/public/x", .dataKey = "items"}, true);
    auto noKey = DataLoader::GetInternetArray({.route = "/public/x"}, true);
    // With false as the second argument, an object under dataKey comes back as an array of one
    // element.
    auto wrapped = DataLoader::GetInternetArray({.route = "/public/x", .dataKey = "one"}, false);
    auto object = DataLoader::GetInternetObject({.route = "/public/x", .dataKey = "one"});
    for (auto* p : {&list, &noKey, &wrapped}) ASSERT_TRUE(StepUntilSettled(h, *p));
    ASSERT_TRUE(StepUntilSettled(h, object));
    EXPECT_EQ(list.Value().ToString(), "[1,2]");
    EXPECT_EQ(RejectionText(noKey), "dataKey should be defined");
    EXPECT_EQ(wrapped.Value().ToString(), R"([{"k":"v"}])");
    EXPECT_EQ(object.Value().ToString(), R"({"k":"v"})");
}

TEST_F(DataLoaderTest, CachedCopiesAnswerFirstAndExpiredOnesAreRefreshed) {
    server.SetReply(200, R"({"status":1,"data":{"items":["new"]}})");
    // After the two-second advance the one-hour entry is still valid and both one-second entries
    // have expired.
    DataCache::CacheJSONArray("valid", json::JSON::Parse(R"(["cached"])").AsArray(), 1, TIME_UNIT::Hours);
    DataCache::CacheJSONArray("gated", json::JSON::Parse(R"(["old"])").AsArray(), 1, TIME_UNIT::Seconds);
    DataCache::CacheJSONArray("public", json::JSON::Parse(R"(["old"])").AsArray(), 1, TIME_UNIT::Seconds);
    h.Advance(2);

    auto valid = DataLoader::GetJSONArray({.route = "/custom_user_data/get", .dataKey = "items", .cacheKey = "valid"});
    // Value() is read without stepping a frame, so the cached copy has to be there when the call
    // returns. The same holds for the two expired copies below.
    EXPECT_EQ(valid.Value().ToString(), R"(["cached"])");
    auto gated = DataLoader::GetJSONArray({.route = "/custom_user_data/get", .dataKey = "items", .cacheKey = "gated"});
    EXPECT_EQ(gated.Value().ToString(), R"(["old"])");
    auto refreshed = DataLoader::GetJSONArray(
        {.route = "/public/x", .dataKey = "items", .cacheKey = "public", .nbCacheTime = 1, .timeUnit = TIME_UNIT::Hours});
    EXPECT_EQ(refreshed.Value().ToString(), R"(["old"])");
    // Without a cacheKey there is no stored copy to answer with, so the gate's refusal reaches the
    // caller.
    auto fresh = DataLoader::GetJSONArray({.route = "/custom_user_data/get", .dataKey = "items"});
    EXPECT_EQ(RejectionText(fresh), "OFFLINE SELECTED");

    // The refresh runs behind a promise that has already resolved, so the test cannot wait on it.
    // It steps frames in slices of 0.02 real seconds, at most 200 of them, until the server has
    // recorded a request.
    for (int i = 0; i < 200 && server.Count() == 0; ++i) StepUntilSettled(h, engine::Promise<void>(), 0.02);
    // The server records a request before replying, so a few more frames are needed for the reply
    // to arrive and be cached.
    h.Step(3);
    // One request in total: the valid copy needed no refresh and the gate held back the one for
    // "gated".
    EXPECT_EQ(server.Count(), 1u);
    EXPECT_EQ(DataCache::GetJSONArray("public").ToString(), R"(["new"])");
    // Reading the cache directly hides an expired entry, although the loader above still returned
    // its old value.
    EXPECT_TRUE(DataCache::GetJSONArray("gated").IsNullLike());
}

// Under the offline gate baked data is what answers, and it is cached with the call's
// lifetime; an object, a forced administrative read or a valid cache do not use it.
TEST_F(DataLoaderTest, TheArrayLoaderFallsBackOnBakedArrays) {
    ShellStaticData::Instance()->Set("Items/array", R"(["baked"])");
    ShellStaticData::Instance()->Set("Items/object", R"({"a":1})");
    auto baked = DataLoader::GetJSONArray({.route = "/custom_user_data/get", .dataKey = "items", .cacheKey = "items",
                                           .pathInStreamingAssets = "Items/array", .nbCacheTime = 1,
                                           .timeUnit = TIME_UNIT::Minutes});
    ASSERT_TRUE(baked.IsResolved());
    EXPECT_EQ(baked.Value().ToString(), R"(["baked"])");
    // The cache is inspected one frame after the promise resolved.
    h.Step();
    EXPECT_EQ(DataCache::GetJSONArray("items").ToString(), R"(["baked"])");
    // 61 seconds is just past the one-minute lifetime passed in the call.
    h.Advance(61);
    EXPECT_TRUE(DataCache::GetJSONArray("items").IsNullLike()) << "cached with the call's lifetime";

    auto uncached = DataLoader::GetJSONArray(
        {.route = "/custom_user_data/get", .dataKey = "items", .pathInStreamingAssets = "Items/array"});
    EXPECT_EQ(uncached.Value().ToString(), R"(["baked"])");

    // Neither entry yields a baked array, so the read falls through to the network path and ends
    // at the gate.
    struct Refused {
        const char* name;
        DataRequest request;
    } refused[] = {
        {"an object", {.route = "/custom_user_data/get", .dataKey = "items", .pathInStreamingAssets = "Items/object"}},
        {"a missing key", {.route = "/custom_user_data/get", .dataKey = "items", .pathInStreamingAssets = "Items/none"}},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(RejectionText(DataLoader::GetJSONArray(r.request)), "OFFLINE SELECTED");
    }
    // A forced administrative read goes to the network only.
    OpenSession("tok");
    server.SetReply(200, R"({"status":1,"data":{"items":["net"]}})");
    auto forced = DataLoader::GetJSONArray({.route = "/x", .dataKey = "items", .pathInStreamingAssets = "Items/array",
                                            .adminUse = true, .forceReset = true});
    // A baked array would have resolved the promise at once; still being unresolved here shows
    // that it was passed over.
    EXPECT_FALSE(forced.IsResolved());
    StepUntilSettled(h, forced);
    ASSERT_TRUE(forced.IsResolved()) << RejectionText(forced);
    EXPECT_EQ(forced.Value().ToString(), R"(["net"])");
}

// Unresolvable host: pooled without the handler's fields, kept over a restart of the
// cache and the store, and sent in order with fresh fields once the back end is back.
TEST_F(DataLoaderTest, FailedRequestsArePooledSurviveARestartAndAreSentWhenTheServerIsBack) {
    // The process id keeps parallel runs apart, and removing the directory first clears leftovers
    // from a run that had the same id.
    auto dir = std::filesystem::temp_directory_path() / ("golf-pool-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // The store is switched to a file before the cache starts again, so the pool is written
    // somewhere that can be reopened later.
    ASSERT_TRUE(engine::Prefs::OpenFile(dir / "prefs.db"));
    DataCache::OnGameStart();
    OpenSession("member-token");
    HostUnresolvable();

    auto plain = DataLoader::GetInternetObject({.route = "/public/score", .parameters = Obj(R"({"score":3})"),
                                                .poolRequest = true});
    auto admin = DataLoader::GetInternetObject({.route = "/admin/score", .serverUrl = "http://backend.invalid",
                                                .parameters = Obj(R"({"score":4})"), .adminUse = true,
                                                .poolRequest = true});
    ASSERT_TRUE(StepUntilSettled(h, plain));
    ASSERT_TRUE(StepUntilSettled(h, admin));
    EXPECT_EQ(RejectionText(plain), "Cannot resolve destination host");
    EXPECT_EQ(RejectionText(admin), "Cannot resolve destination host");
    // The handler adds its own fields to the parameters object it is given, so the stored entry
    // must hold the caller's fields alone. Otherwise the session token would end up on disk and
    // old values would be resent.
    const std::string stored = engine::Prefs::GetString("POOLED_REQUESTS");
    EXPECT_NE(stored.find(R"({"route":"/public/score","parameters":{"score":3},"useAppSlug":true})"), std::string::npos)
        << stored;
    EXPECT_EQ(stored.find("member-token"), std::string::npos) << stored;
    EXPECT_EQ(stored.find("device"), std::string::npos) << stored;

    // Saving comes before the resets, which stand in for the process ending. The routes read back
    // afterwards have to come from the reopened file.
    DataCache::Save();
    DataCache::Reset();
    DataLoader::Reset();
    ASSERT_TRUE(engine::Prefs::OpenFile(dir / "prefs.db"));
    DataCache::OnGameStart();
    EXPECT_EQ(PooledRoutes(), (std::vector<std::string>{"/public/score", "/admin/score"}));

    HostBack();
    auto flushed = DataLoader::FlushRequestsPool(false);
    ASSERT_TRUE(StepUntilSettled(h, flushed));
    ASSERT_TRUE(flushed.IsResolved()) << RejectionText(flushed);
    // Both requests reach this server, though the administrative one was first made with an
    // explicit address at backend.invalid. A pooled request is resent to the address configured at
    // flush time.
    const auto sent = server.Requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].path, "/org.golf/public/score");
    EXPECT_EQ(Field(sent[0], "score"), "3");
    EXPECT_EQ(Field(sent[0], "device"), "android");
    EXPECT_EQ(sent[1].path, "/org.golf/admin/score");
    EXPECT_EQ(Field(sent[1], "token"), "member-token");
    EXPECT_TRUE(PooledRoutes().empty());
    EXPECT_EQ(DataCache::GetJSONArray("POOLED_REQUESTS").ToString(), "[]");
    // The preferences move back to memory before the directory is deleted, so the store no longer
    // uses the file being removed.
    engine::Prefs::OpenInMemory();
    std::filesystem::remove_all(dir);
}

TEST_F(DataLoaderTest, FlushTreatsDoneCodesAsSentAndStopsAtOtherFailures) {
    OpenSession("tok");
    for (const char* route : {"/admin/a", "/admin/b", "/admin/c"})
        DataLoader::REQUESTS_POOL().AddRequest(Velkor::Libs::JSON::MakeNode<APIRequest>(route, Obj("{}"), true));
    server.SetReply([](const Received& r) -> std::pair<int, std::string> {
        if (r.path.ends_with("/a")) return {200, R"({"status":0,"errors":[{"code":702,"message":"done"}]})"};
        if (r.path.ends_with("/b")) return {200, R"({"status":0,"errors":[{"code":500,"message":"denied"}]})"};
        return {200, R"({"status":1})"};
    });
    auto first = DataLoader::FlushRequestsPool(false);
    ASSERT_TRUE(StepUntilSettled(h, first));
    EXPECT_EQ(RejectionText(first), "denied");
    // Code 702 removes /admin/a and the flush goes on; code 500 stops it with /admin/b still at
    // the head, so /admin/c is not tried and the order is kept.
    EXPECT_EQ(PooledRoutes(), (std::vector<std::string>{"/admin/b", "/admin/c"}));

    server.SetReply(200, R"({"status":0,"errors":[{"code":601,"message":"stale"}]})");
    auto second = DataLoader::FlushRequestsPool(false);
    ASSERT_TRUE(StepUntilSettled(h, second));
    EXPECT_TRUE(second.IsResolved()) << RejectionText(second);
    EXPECT_TRUE(PooledRoutes().empty());
    // 601 on the first administrative send logged the member out; the next head then
    // fails with NOT_LOGGED_IN without being sent, which also counts as done.
    EXPECT_EQ(server.Count(), 3u);
    // Flushing an empty pool resolves to true at once, with no frame stepped.
    EXPECT_TRUE(DataLoader::FlushRequestsPool(false).Value());
}

TEST_F(DataLoaderTest, StartUpWithAccountCreationFlushesThePoolOnceBeforeTheFirstRequest) {
    DataLoader::REQUESTS_POOL().AddRequest(Velkor::Libs::JSON::MakeNode<APIRequest>("/public/pooled", Obj("{}"), true));
    auto first = RequestHandler::Post("/user/sync");
    ASSERT_TRUE(StepUntilSettled(h, first));
    auto second = RequestHandler::Post("/user/sync");
    ASSERT_TRUE(StepUntilSettled(h, second));
    const auto sent = server.Requests();
    // One pooled request and two syncs make three. A second flush would not show in this count, as
    // the pool is empty by then, but the order shows the pool going first.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].path, "/org.golf/public/pooled");
    EXPECT_EQ(sent[1].path, "/org.golf/user/sync");
    EXPECT_TRUE(PooledRoutes().empty());
    EXPECT_FALSE(SDK::HasFailed());
}

}  // namespace

namespace {

TEST_F(DataLoaderTest, TypedReadsConvertTheArrayIntoRecords) {
    server.SetReply(200, R"({"status":1,"data":{"status":1,"errors":[]}})");
    // No dataKey is given here, which GetInternetArray rejects in the test above when its second
    // argument is true; a typed read of one record accepts it.
    auto one = DataLoader::GetOne<APIResponse>({.route = "/public/custom_user_data/send"});
    ASSERT_TRUE(StepUntilSettled(h, one));
    ASSERT_TRUE(one.IsResolved()) << RejectionText(one);
    EXPECT_TRUE(one.Value()->IsSuccess());
    auto refused = DataLoader::GetOne<APIResponse>({.route = "/custom_user_data/send"});
    EXPECT_EQ(RejectionText(refused), "OFFLINE SELECTED");
}

}  // namespace
