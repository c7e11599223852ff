/*
 * Runs HttpClient against a real HTTP server on the loopback interface and compares what the
 * server received with what the client got back. The echo route records each request under a
 * mutex, because it runs off the test thread. The test steps the harness until the promise settles
 * and only then reads the record.
 */
#include "engine/web/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "LoopbackServer.h"
#include "engine/testing/Harness.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

// Sleeps 2 ms of real time before each frame so the network side can progress, and gives up after
// 5 s instead of hanging. True only means settled, possibly by rejection, so callers check
// IsResolved as well.
template <typename T>
bool StepUntilSettled(testing::Harness& h, const Promise<T>& promise) {
    auto until = std::chrono::steady_clock::now() + 5s;
    while (promise.IsPending()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(2ms);
        h.Step();
    }
    return true;
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.server.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            authorization = req.get_header_value("Authorization");
            contentType = req.get_header_value("Content-Type");
            // Counts the header lines, since reading one value would not show whether a second was
            // sent.
            accepts = req.get_header_value_count("Accept");
            // The client's source port stands for its connection: three requests over one
            // connection leave one entry in the set.
            clientPorts.insert(req.remote_port);
            res.set_header("Set-Cookie", "a=1");
            res.set_header("Set-Cookie", "b=2");
            res.status = 201;
            res.set_content(req.body, "application/json");
        });
        server.Start();
    }

    testing::LoopbackServer server;  // outlives the harness, whose reset closes the idle connections
    testing::Harness h;
    std::mutex mutex;
    std::string authorization, contentType;
    std::size_t accepts = 0;
    std::set<int> clientPorts;
};

TEST_F(HttpClientTest, SendsBearerHeadersAndBodyAndReusesTheConnection) {
    HttpClient client;
    // A default header is added to the message's own of the same name and does not give way to it,
    // hence the two Accept lines expected below.
    client.DefaultHeaders().Add("Accept", "application/json");
    for (int i = 0; i < 3; ++i) {
        HttpMessage message;
        message.method = "POST";
        message.url = server.Url("/echo");
        message.SetBearerToken("tok-" + std::to_string(i));
        message.headers.Add("Accept", "text/plain");
        message.SetBody("{\"n\":" + std::to_string(i) + "}", "application/json; charset=utf-8");
        auto reply = client.Send(std::move(message));
        ASSERT_TRUE(StepUntilSettled(h, reply));
        ASSERT_TRUE(reply.IsResolved());
        const HttpResponse& r = reply.Value();
        EXPECT_EQ(r.status, 201);
        EXPECT_EQ(r.Text(), "{\"n\":" + std::to_string(i) + "}");
        EXPECT_EQ(r.headers.GetAll("set-cookie"), (std::vector<std::string>{"a=1", "b=2"}));
        std::lock_guard lock(mutex);
        EXPECT_EQ(authorization, "Bearer tok-" + std::to_string(i));
        EXPECT_EQ(contentType, "application/json; charset=utf-8");
        EXPECT_EQ(accepts, 2u);
    }
    // Keep-alive: every message rode the same client-side connection.
    EXPECT_EQ(clientPorts.size(), 1u);
}

TEST_F(HttpClientTest, RelativeOrNonHttpUrlsAreRefusedWithoutSending) {
    HttpClient client;
    for (const char* url : {"/echo", "file:///etc/hostname", "ftp://127.0.0.1/x", ""}) {
        HttpMessage request;
        request.url = url;
        auto reply = client.Send(request);
        // No frame is stepped after Send, so the rejection has to be there as soon as Send
        // returns.
        EXPECT_TRUE(reply.IsRejected()) << url;
        std::string message;
        reply.Done([](const HttpResponse&) {}, [&](std::exception_ptr e) { message = ExceptionMessage(e); });
        EXPECT_NE(message.find("absolute http(s) URL"), std::string::npos);
    }
}

}  // namespace
}  // namespace engine
