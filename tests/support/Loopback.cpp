#include "tests/support/Loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

int BindLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port; getsockname then reads back which one.
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

SilentServer::SilentServer() {
    fd_ = BindLoopback(port_);
    ::listen(fd_, 8);
}

SilentServer::~SilentServer() { ::close(fd_); }

int ClosedPort() {
    int port = 0;
    ::close(BindLoopback(port));
    return port;
}

void ServerThread::Start(httplib::Server& server) {
    server_ = &server;
    thread_ = std::thread([&server] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
}

void ServerThread::Stop() {
    if (server_) server_->stop();
    // The join waits for the listen loop, so stop comes first. A repeated Stop, as from the
    // destructor, finds nothing left to join.
    if (thread_.joinable()) thread_.join();
}

}  // namespace testsupport
