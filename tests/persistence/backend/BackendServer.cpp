#include "BackendServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>

#include "engine/web/Uri.h"
#include <stdexcept>

namespace backend_test {
namespace {

int BindLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

std::string RandomLoopbackHost() {
    static std::mt19937 rng(std::random_device{}());
    std::uniform_int_distribution<int> octet(1, 254);
    return "127." + std::to_string(octet(rng)) + "." + std::to_string(octet(rng)) + "." + std::to_string(octet(rng));
}

}  // namespace

BackendServer::BackendServer() {
    server_.Post(".*", [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
    port_ = server_.bind_to_any_port(host_);
    Run();
}

BackendServer::BackendServer(int port) : port_(port) {
    server_.Post(".*", [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
    for (int attempt = 0; attempt < 20; ++attempt) {
        host_ = RandomLoopbackHost();
        if (server_.bind_to_port(host_, port)) {
            Run();
            return;
        }
    }
    throw std::runtime_error("no free loopback address for port " + std::to_string(port));
}

void BackendServer::Run() {
    // One request per connection, so stopping never waits out a kept-alive connection.
    server_.set_keep_alive_max_count(1);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
}

BackendServer::~BackendServer() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

void BackendServer::SetReply(Reply reply) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
}

void BackendServer::SetReply(int status, std::string body) {
    SetReply([status, body](const Received&) { return std::make_pair(status, body); });
}

std::vector<Received> BackendServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void BackendServer::Handle(const httplib::Request& req, httplib::Response& res) {
    Received r;
    r.path = req.path;
    r.contentType = req.get_header_value("Content-Type");
    if (req.is_multipart_form_data()) {
        for (const auto& [name, part] : req.files) {
            if (part.filename.empty()) r.fields.emplace_back(name, part.content);
            else r.files[name] = part;
        }
    } else {
        for (const auto& [name, value] : engine::Uri::ParseQuery(req.body)) r.fields.emplace_back(name, value);
    }
    Reply reply;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(r);
        reply = reply_;
    }
    auto [status, body] = reply ? reply(r) : std::make_pair(200, std::string(R"({"status":1})"));
    res.status = status;
    res.set_content(body, "application/json");
}

SilentServer::SilentServer() {
    fd_ = BindLoopback(port_);
    ::listen(fd_, 8);
}

SilentServer::~SilentServer() { ::close(fd_); }

std::string RefusedBase() {
    int port = 0;
    ::close(BindLoopback(port));
    return "http://127.0.0.1:" + std::to_string(port);
}

std::string Field(const Received& r, const std::string& name) {
    for (const auto& [k, v] : r.fields)
        if (k == name) return v;
    return "(missing)";
}

std::vector<std::string> FieldNames(const Received& r) {
    std::vector<std::string> names;
    for (const auto& f : r.fields) names.push_back(f.first);
    return names;
}

}  // namespace backend_test
