/*
 * Opens loopback sockets for tests that need a connection to go wrong: one that listens but never
 * accepts or answers, and a port number whose socket is already closed.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace engine::testing {
namespace {

int BindLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 makes the kernel choose a free port, which getsockname reads back below.
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

}  // namespace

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

}  // namespace engine::testing
