/*
 * Runs a loopback HTTP server that records each POST and answers it through a replaceable
 * callback. Both constructors bind before the serving thread starts, so Base() is usable once
 * construction ends. Handle and the test's calls to SetReply and Requests share the callback and
 * the recorded list under mutex_.
 */
#include "BackendServer.h"

#include <random>
#include <stdexcept>

#include "engine/web/Uri.h"

namespace backend_test {
namespace {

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
    // Each attempt draws a new address, because the port is fixed and may be taken on some of
    // them.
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
    thread_.Start(server_);
}

BackendServer::~BackendServer() { thread_.Stop(); }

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
            // A part without a file name is a text field. Repeated fields are all kept, while a
            // repeated file name overwrites the earlier part.
            if (part.filename.empty()) r.fields.emplace_back(name, part.content);
            else r.files[name] = part;
        }
    } else {
        for (const auto& [name, value] : engine::Uri::ParseQuery(req.body)) r.fields.emplace_back(name, value);
    }
    Reply reply;
    {
        // The callback is copied under the lock and called after its release, so it may itself
        // call Requests() without deadlocking.
        std::lock_guard lock(mutex_);
        requests_.push_back(r);
        reply = reply_;
    }
    // With no callback set, a bare success reply is sent.
    auto [status, body] = reply ? reply(r) : std::make_pair(200, std::string(R"({"status":1})"));
    res.status = status;
    res.set_content(body, "application/json");
}

std::string RefusedBase() { return "http://127.0.0.1:" + std::to_string(testsupport::ClosedPort()); }

// Returns the first match; the marker text tells an absent field from an empty one.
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
