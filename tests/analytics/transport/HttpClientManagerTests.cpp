/*
 * Drives the HTTP client manager against a local server and checks that queued posts go out one at
 * a time, in order, with each reply or failure reaching its own caller. The test steps the harness
 * to move the client forward, while the server's handlers run on other threads and note what
 * arrives. A mutex guards what both sides touch, and one flag decides when the held replies go
 * out.
 */
#include "analytics/transport/HttpClientManager.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "TransportTestSupport.h"
#include "engine/testing/Harness.h"
#include "tests/engine/web/LoopbackServer.h"

namespace Velkor::HTTPClient::Manager {
namespace {

using transport_testing::StepFor;
using transport_testing::StepUntil;

// A server whose "/slow" route holds its reply until the test releases it, so the test
// can see what reaches the server while a reply is outstanding.
class QueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto record = [this](const httplib::Request& req) {
            std::lock_guard lock(mutex);
            arrivals.push_back(req.path + " " + req.body);
            accept = req.get_header_value("Accept");
            contentType = req.get_header_value("Content-Type");
        };
        server.server.Post("/slow", [this, record](const httplib::Request& req, httplib::Response& res) {
            record(req);
            // record has taken and freed the mutex by now. It must not be called under this lock,
            // as one thread cannot lock a std::mutex twice.
            std::unique_lock lock(mutex);
            released.wait(lock, [this] { return release; });
            res.set_content("slow:" + req.body, "text/plain");
        });
        server.server.Post("/fast", [record](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content("fast:" + req.body, "text/plain");
        });
        server.server.Post("/fail", [record](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.status = 500;
            res.set_content("broken", "text/plain");
        });
        // Answers late rather than never: the wait ends after 3 seconds even without a release.
        // This route does not note its request.
        server.server.Post("/hang", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex);
            released.wait_for(lock, std::chrono::seconds(3), [this] { return release; });
            res.set_content("late", "text/plain");
        });
        server.Start();
    }
    // Runs after a failed assertion too, so a /slow handler, which waits without a time limit, is
    // let go before the fixture's members are destroyed.
    void TearDown() override { Release(); }

    void Release() {
        {
            std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
    }
    // Returns a copy, since a handler may add to the list as soon as the lock is gone.
    std::vector<std::string> Arrivals() {
        std::lock_guard lock(mutex);
        return arrivals;
    }

    engine::testing::LoopbackServer server;  // outlives the harness
    engine::testing::Harness h;
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::vector<std::string> arrivals;
    std::string accept, contentType;
};

TEST_F(QueueTest, TheSecondRequestWaitsForTheFirstReplyAndEachCallerGetsItsOwn) {
    auto& client = HttpClientManager::Instance();
    auto first = client.PostAsync(server.Url("/slow"), HttpBody::Text("A"));
    auto second = client.PostAsync(server.Url("/fast"), HttpBody::Text("B"));
    ASSERT_TRUE(StepUntil(h, [&] { return !Arrivals().empty(); }));
    // A post made while the run is sending joins that run: no second run starts.
    auto third = client.PostAsync(server.Url("/fast"), HttpBody::Text("C"));
    // Gives a wrongly sent B or C time to show up; without it the check below could pass merely
    // because they had not arrived yet.
    StepFor(h, 0.3);
    EXPECT_EQ(Arrivals(), (std::vector<std::string>{"/slow A"}));
    EXPECT_TRUE(client.IsProcessing());
    EXPECT_TRUE(second.IsPending());

    Release();
    // The third post is last in the queue, so once it settles the first two have settled as well.
    ASSERT_TRUE(StepUntil(h, [&] { return !third.IsPending(); }));
    EXPECT_EQ(Arrivals(), (std::vector<std::string>{"/slow A", "/fast B", "/fast C"}));
    EXPECT_EQ(first.Value().Text(), "slow:A");
    EXPECT_EQ(second.Value().Text(), "fast:B");
    EXPECT_EQ(third.Value().Text(), "fast:C");
    StepUntil(h, [&] { return !client.IsProcessing(); });
    EXPECT_FALSE(client.IsProcessing());
    EXPECT_EQ(HttpClientManager::QueuedCount(), 0u);
}

TEST_F(QueueTest, AFailingRequestRejectsItsCallerAndTheQueueGoesOn) {
    auto& client = HttpClientManager::Instance();
    // Nothing listens on this port, so the connection itself fails and there is no reply to hand
    // over.
    auto dead = client.PostAsync("http://127.0.0.1:" + std::to_string(transport_testing::ClosedPort()) + "/x",
                                 HttpBody::Text("lost"));
    auto refused = client.PostAsync(server.Url("/fail"), HttpBody::Text("err"));
    auto next = client.PostAsync(server.Url("/fast"), HttpBody::Text("after"));
    ASSERT_TRUE(StepUntil(h, [&] { return !next.IsPending(); }));
    EXPECT_TRUE(dead.IsRejected());
    // An error status is an ordinary reply.
    ASSERT_TRUE(refused.IsResolved());
    EXPECT_EQ(refused.Value().status, 500);
    EXPECT_EQ(refused.Value().Text(), "broken");
    ASSERT_TRUE(next.IsResolved());
    EXPECT_EQ(next.Value().Text(), "fast:after");
}

TEST_F(QueueTest, ASilentServerTimesOutAndDoesNotHoldTheQueue) {
    HttpClientManager::SetTimeoutSeconds(1);
    auto& client = HttpClientManager::Instance();
    // The route holds its reply for 3 seconds and the timeout is 1, so the rejection comes from
    // the client giving up, not from the server.
    auto hung = client.PostAsync(server.Url("/hang"), HttpBody::Text("h"));
    auto next = client.PostAsync(server.Url("/fast"), HttpBody::Text("n"));
    ASSERT_TRUE(StepUntil(h, [&] { return !next.IsPending(); }, 6.0));
    EXPECT_TRUE(hung.IsRejected());
    EXPECT_TRUE(next.IsResolved());
    EXPECT_EQ(HttpClientManager::kDefaultTimeoutSeconds, 30);
}

TEST_F(QueueTest, JsonPostsAskForJsonAndLabelTheirBodyAsText) {
    auto headers = HttpClientManager::RequestHeaders();
    headers.Add("Authorization", "Bearer t");
    auto reply = HttpClientManager::Instance().PostJsonAsync(server.Url("/fast"), "{\"a\":1}", headers);
    ASSERT_TRUE(StepUntil(h, [&] { return !reply.IsPending(); }));
    // Held to the end of the test because the recorded fields are read directly. Arrivals() locks
    // the same mutex and must not be called from here on.
    std::lock_guard lock(mutex);
    EXPECT_EQ(accept, "application/json");
    EXPECT_EQ(contentType, "text/plain; charset=utf-8");
    EXPECT_EQ(arrivals.back(), "/fast {\"a\":1}");
    // Each read of the header set is a new, empty one.
    EXPECT_TRUE(HttpClientManager::RequestHeaders().Empty());
}

TEST_F(QueueTest, ARelativeEndpointFailsAndQueuesNothing) {
    // Rejected within the call itself: no step is run before the checks.
    auto reply = HttpClientManager::Instance().PostJsonAsync("/relative", "{}");
    EXPECT_TRUE(reply.IsRejected());
    EXPECT_EQ(HttpClientManager::QueuedCount(), 0u);
    EXPECT_FALSE(HttpClientManager::Instance().IsProcessing());
}

}  // namespace
}  // namespace Velkor::HTTPClient::Manager
