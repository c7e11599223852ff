#pragma once
#include <httplib.h>

#include <mutex>
#include <string>
#include <thread>

namespace engine::testing {

// An HTTP server on a free loopback port for the duration of one test.
class LoopbackServer {
public:
    httplib::Server server;

    LoopbackServer() = default;
    ~LoopbackServer() { Stop(); }

    // Routes must be added before Start.
    void Start() {
        // Stop waits for idle keep-alive connections; keep that wait short.
        server.set_keep_alive_timeout(1);
        port_ = server.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::yield();
    }
    void Stop() {
        server.stop();
        if (thread_.joinable()) thread_.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int Port() const { return port_; }

private:
    int port_ = 0;
    std::thread thread_;
};

// A port that accepts connections (the kernel completes them) and never answers.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A loopback port nothing listens on.
int ClosedPort();

}  // namespace engine::testing
