/*
 * Tests WendleController against a loopback server, from the request it posts to the record it
 * returns. The fixture opens a session and sets a default list reply; each test may swap the
 * reply, calls the controller and steps the harness until the promise settles. The controller
 * keeps the list and its initialized flag in static state, so the number of list requests shows
 * whether a call used the cache. A last test reads and writes a record with no server.
 */
#include <gtest/gtest.h>

#include "../backend/BackendFixture.h"
#include "persistence/appversion/WendleController.h"
#include "persistence/backend/VelkorError.h"

using namespace backend_test;
using namespace Velkor::Services;
using namespace Velkor::Services::GamingCloud;
using namespace Velkor::Services::GamingCloud::Wendle;
namespace json = Velkor::Libs::JSON;

namespace {

// Velkor::Services has a PLATFORM of its own.
using Platform = Velkor::Services::GamingCloud::PLATFORM;
using Record = Velkor::Services::GamingCloud::Wendle::Wendle;

// The first entry gives status and platform as numbers in strings; the second leaves both out,
// which exercises the defaults.
constexpr const char* kList =
    R"({"status":1,"data":{"token":"tk","wendles":[{"wendle_id":"w1","name":"One","status":"3","platform":"2"},)"
    R"({"wendle_id":"w2","mail":"a@b.example","force_display":true}]}})";

struct WendleTest : BackendFixture {
    WendleTest() {
        // The base fixture has already been constructed here, so the server's address is known.
        WendleSettings::Instance()->BASE_URL = server.Base();
        OpenSession("adm1n");
        server.SetReply(200, kList);
    }
    // Counts only the list route, so other requests do not disturb the cache checks.
    size_t ListRequests() {
        size_t n = 0;
        for (const auto& r : server.Requests()) n += r.path == "/velkor/org-admin/wendles/get/all";
        return n;
    }
};

TEST_F(WendleTest, TheFirstListIsKeptAndOnlyAForcedReadAsksAgain) {
    auto first = WendleController::GetAll();
    ASSERT_TRUE(StepUntilSettled(h, first));
    ASSERT_TRUE(first.IsResolved()) << RejectionText(first);
    EXPECT_TRUE(WendleController::IsInitialized());
    ASSERT_EQ(first.Value().size(), 2u);
    // "3" is read as READY and "2" as ANDROID; the second entry falls back to DRAFT and NONE.
    EXPECT_EQ(first.Value()[0]->Status, STATUS::READY);
    EXPECT_EQ(first.Value()[0]->Platform, Platform::ANDROID);
    EXPECT_EQ(first.Value()[1]->Status, STATUS::DRAFT);
    EXPECT_EQ(first.Value()[1]->Platform, Platform::NONE);
    EXPECT_TRUE(first.Value()[1]->ForceDisplay);
    EXPECT_EQ(ListRequests(), 1u);
    const Received r = server.Requests().at(0);
    // The token sent is the session's, not the "tk" found in the reply.
    EXPECT_EQ(Field(r, "token"), "adm1n");

    auto cached = WendleController::GetAll();
    // Resolved without a single step, as the kept list needs no request.
    EXPECT_TRUE(cached.IsResolved());
    EXPECT_EQ(ListRequests(), 1u);

    // A successful reply without "wendles" empties the kept list; the old entries do not survive a
    // refresh.
    server.SetReply(200, R"({"status":1,"data":{"token":"tk"}})");
    auto refreshed = WendleController::Refresh();
    ASSERT_TRUE(StepUntilSettled(h, refreshed));
    EXPECT_EQ(ListRequests(), 2u);
    EXPECT_TRUE(WendleController::Wendles().empty());
}

TEST_F(WendleTest, AForcedFirstReadPostsForTheStartAndForItself) {
    // Nothing is loaded yet, so the start posts once and the forced read posts again, making two.
    auto forced = WendleController::GetAll(true);
    ASSERT_TRUE(StepUntilSettled(h, forced));
    ASSERT_TRUE(forced.IsResolved()) << RejectionText(forced);
    EXPECT_EQ(ListRequests(), 2u);
}

TEST_F(WendleTest, AFailedStartIsRetriedByTheNextCall) {
    server.SetReply(500, "down");
    auto failed = WendleController::Init();
    ASSERT_TRUE(StepUntilSettled(h, failed));
    EXPECT_TRUE(failed.IsRejected());
    // A failed start leaves the controller uninitialized, which is why the plain GetAll below
    // posts again: one failed request and one retry.
    EXPECT_FALSE(WendleController::IsInitialized());

    server.SetReply(200, kList);
    auto retried = WendleController::GetAll();
    ASSERT_TRUE(StepUntilSettled(h, retried));
    ASSERT_TRUE(retried.IsResolved()) << RejectionText(retried);
    EXPECT_TRUE(WendleController::IsInitialized());
    EXPECT_EQ(ListRequests(), 2u);
}

TEST_F(WendleTest, ApplicationRoutesSendThePlatformInLowerCase) {
    server.SetReply(200, R"({"status":1,"data":{"wendle":{"wendle_id":"w7","status":"PENDING","platform":"IOS"}}})");
    // The request names ANDROID while the reply says IOS, so the platform checked below must come
    // from the reply.
    auto read = WendleController::GetAppWendle("abc", Platform::ANDROID);
    ASSERT_TRUE(StepUntilSettled(h, read));
    ASSERT_TRUE(read.IsResolved()) << RejectionText(read);
    EXPECT_EQ(read.Value()->Id, "w7");
    // The names ToJSON writes read back as well as numbers.
    EXPECT_EQ(read.Value()->Status, STATUS::PENDING);
    EXPECT_EQ(read.Value()->Platform, Platform::IOS);
    Received r = server.Requests().back();
    // The entity id appears in the path as well as in the "entityId" field.
    EXPECT_EQ(r.path, "/velkor.abc/app-admin/app_version/get/wendle");
    EXPECT_EQ(Field(r, "platform"), "android");
    EXPECT_EQ(Field(r, "entityId"), "abc");

    auto set = WendleController::Set("w7", "abc", Platform::BOTH);
    ASSERT_TRUE(StepUntilSettled(h, set));
    r = server.Requests().back();
    EXPECT_EQ(r.path, "/velkor.abc/app-admin/app_version/set/wendle");
    // The record's id is the first field of the body.
    EXPECT_EQ(FieldNames(r).at(0), "wendle_id");
    EXPECT_EQ(Field(r, "platform"), "both");

    // The reply set at the top of the test is still in force, so this call resolves too.
    auto chosen = WendleController::Choose("abc", Platform::IOS);
    ASSERT_TRUE(StepUntilSettled(h, chosen));
    EXPECT_EQ(server.Requests().back().path, "/velkor.abc/app-admin/app_version/choose/wendle");
    ASSERT_TRUE(chosen.IsResolved()) << RejectionText(chosen);

    // An unknown status name rejects the call, whereas a missing status becomes DRAFT.
    server.SetReply(200, R"({"status":1,"data":{"wendle":{"status":"soon"}}})");
    auto bad = WendleController::Choose("abc", Platform::IOS);
    ASSERT_TRUE(StepUntilSettled(h, bad));
    EXPECT_TRUE(bad.IsRejected());
}

TEST_F(WendleTest, WithoutASessionEveryCallIsRefused) {
    MemberController::LogOut();
    auto refused = WendleController::GetAppWendle("abc", Platform::ANDROID);
    // Refused at once, before any frame is stepped.
    ASSERT_TRUE(refused.IsRejected());
    try {
        // Rethrowing recovers the typed error and its code; an exception of another type would
        // escape the catch and fail the test.
        std::rethrow_exception(refused.Error());
    } catch (const VelkorError& e) {
        EXPECT_EQ(e.Code, ERROR_STATUS::NOT_LOGGED_IN);
    }
    h.Step(3);
    // Still zero after three more frames, so the refused call did not leave a request queued.
    EXPECT_EQ(server.Count(), 0u);
}

TEST(WendleRecordTest, TheWrittenFormNamesStatusAndPlatformAndReadsBack) {
    Record w(json::JSON::Parse(R"({"wendle_id":"w1","slug":"s","status":3,"platform":2,"git_branch":"main"})").AsObject());
    const std::string text = w.ToJSON().ToString();
    // Numbers go in and names come out: 3 becomes "READY" and 2 becomes "ANDROID". The flag is
    // written even though the input lacked it, while absent texts such as the name are left out.
    EXPECT_EQ(text, R"({"wendle_id":"w1","slug":"s","status":"READY","platform":"ANDROID","git_branch":"main",)"
                    R"("force_display":false})");
    Record back(json::JSON::Parse(text).AsObject());
    EXPECT_EQ(back.Status, STATUS::READY);
    EXPECT_EQ(back.Platform, Platform::ANDROID);
    // A null object is accepted and gives the same defaults as missing fields.
    Record empty(nullptr);
    EXPECT_EQ(empty.Status, STATUS::DRAFT);
    EXPECT_EQ(empty.Platform, Platform::NONE);
    EXPECT_FALSE(empty.Id);
}

}  // namespace
