#pragma once
#include <httplib.h>

#include <string>

#include "tests/support/Loopback.h"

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
        thread_.Start(server);
    }
    void Stop() { thread_.Stop(); }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int Port() const { return port_; }

private:
    int port_ = 0;
    testsupport::ServerThread thread_;
};

using testsupport::ClosedPort;
using testsupport::SilentServer;

}  // namespace engine::testing
