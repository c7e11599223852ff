#include "engine/web/WebWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "LoopbackServer.h"
#include "engine/async/MainThread.h"
#include "engine/testing/Harness.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackServer;

WebTransfer Get(const std::string& url) {
    WebTransfer t;
    t.url = url;
    return t;
}

// A transfer that answers late is waited for, its completion queued for the next drain; one
// that outlasts the patience is not, and lands at a later wait once it answers.
TEST(WebWorker, AwaitInFlightWaitsForRepliesUpToItsPatience) {
    testing::Harness h;
    LoopbackServer server;
    std::atomic<bool> release{false};
    server.server.Get("/late", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(150ms);
        res.set_content("late", "text/plain");
    });
    server.server.Get("/held", [&release](const httplib::Request&, httplib::Response& res) {
        while (!release) std::this_thread::sleep_for(5ms);
        res.set_content("held", "text/plain");
    });
    server.Start();

    int late = 0, held = 0;
    WebWorker::Submit(Get(server.Url("/late")), [&](HttpResponse r) { late += r.IsSuccess() ? 1 : 100; });
    WebWorker::AwaitInFlight(10s);
    MainThread::Drain();
    EXPECT_EQ(late, 1);

    WebWorker::Submit(Get(server.Url("/held")), [&](HttpResponse r) { held += r.IsSuccess() ? 1 : 100; });
    WebWorker::AwaitInFlight(50ms);
    MainThread::Drain();
    EXPECT_EQ(held, 0) << "a held reply cannot have landed";
    release = true;
    WebWorker::AwaitInFlight(10s);
    MainThread::Drain();
    EXPECT_EQ(held, 1);
}

}  // namespace
}  // namespace engine
