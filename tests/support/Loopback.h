#pragma once
#include <httplib.h>

#include <string>
#include <thread>

// Loopback servers for the tests of anything that talks HTTP: one copy for every test
// program that needs them.
namespace testsupport {

// A socket bound to a free port of 127.0.0.1 (the port comes back in `port`).
int BindLoopback(int& port);

// A port that accepts connections (the kernel completes them) and never answers.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    int Port() const { return port_; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string Url() const { return Base() + "/"; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A loopback port nothing listens on.
int ClosedPort();

// Runs a bound server's listen loop on a thread of its own until Stop.
class ServerThread {
public:
    ~ServerThread() { Stop(); }
    // Returns once the server accepts connections.
    void Start(httplib::Server& server);
    void Stop();

private:
    httplib::Server* server_ = nullptr;
    std::thread thread_;
};

}  // namespace testsupport
