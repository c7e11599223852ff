#pragma once
#include <httplib.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/async/Promise.h"
#include "engine/testing/Harness.h"
#include "tests/support/Loopback.h"

namespace backend_test {

// What the server saw of one request.
struct Received {
    std::string path;
    std::string contentType;
    // Form fields in the order they arrived (URL-encoded or multipart text parts).
    std::vector<std::pair<std::string, std::string>> fields;
    std::map<std::string, httplib::MultipartFormData> files;
};

// A loopback back end: every POST is recorded and answered by `reply` (status, body).
class BackendServer {
public:
    using Reply = std::function<std::pair<int, std::string>(const Received&)>;

    // On a free port of 127.0.0.1.
    BackendServer();
    // On `port` of a loopback address of its own (127.x.y.z), for URLs whose port is fixed.
    explicit BackendServer(int port);
    ~BackendServer();

    void SetReply(Reply reply);
    void SetReply(int status, std::string body);
    std::string Base() const { return "http://" + host_ + ":" + std::to_string(port_); }
    const std::string& Host() const { return host_; }
    std::vector<Received> Requests() const;
    std::size_t Count() const { return Requests().size(); }

private:
    void Handle(const httplib::Request& req, httplib::Response& res);
    void Run();

    httplib::Server server_;
    std::string host_ = "127.0.0.1";
    int port_ = 0;
    testsupport::ServerThread thread_;
    mutable std::mutex mutex_;
    Reply reply_;
    std::vector<Received> requests_;
};

using testsupport::SilentServer;

// A loopback URL nothing listens on.
std::string RefusedBase();

// Steps frames until the promise settles or `realSeconds` have passed; true when it
// settled. Replies arrive in real time and request time-outs run on the engine clock, so
// each frame also waits its own length in real time: the two clocks keep pace.
template <class T>
bool StepUntilSettled(engine::testing::Harness& h, const engine::Promise<T>& p, double realSeconds = 10) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (p.IsPending() && std::chrono::steady_clock::now() < end) {
        h.Step(1);
        std::this_thread::sleep_for(std::chrono::duration<double>(h.FrameDelta()));
    }
    return !p.IsPending();
}

template <class T>
std::string RejectionText(const engine::Promise<T>& p) {
    return p.IsRejected() ? engine::ExceptionMessage(p.Error()) : "(not rejected)";
}

std::string Field(const Received& r, const std::string& name);
std::vector<std::string> FieldNames(const Received& r);

}  // namespace backend_test
