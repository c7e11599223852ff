/*
 * Turns each POST into a queue entry with a deferred result and sends the entries in order over
 * one HTTP client. The overloads that take a text address parse it first and then join the URI
 * overloads, which build the message, append it and start a run if none is active. A run
 * alternates between sending the head entry and completing it until the queue is empty. The queue
 * and the time-out are static, while the client and the busy flag belong to the instance.
 */
#include "analytics/transport/HttpClientManager.h"

#include <memory>
#include <stdexcept>

#include "engine/core/Statics.h"

namespace Velkor::HTTPClient::Manager {

namespace {
// A function-local static is built on first use, so code that runs during static initialisation
// already finds a valid slot.
std::unique_ptr<HttpClientManager>& InstanceSlot() {
    static std::unique_ptr<HttpClientManager> instance;
    return instance;
}

const engine::StaticReset reset_([] { HttpClientManager::Reset(); });

// Leaves out a port of 0 and writes "/" for an empty path: a host with port 8080, no path and the
// query a=1 ends in ":8080/?a=1".
std::string Rebuild(const engine::Uri& uri) {
    std::string text = uri.scheme + "://" + uri.host;
    if (uri.port != 0) text += ":" + std::to_string(uri.port);
    text += uri.path.empty() ? "/" : uri.path;
    if (!uri.query.empty()) text += "?" + uri.query;
    return text;
}

// An address that parses but has no host, such as a bare path, is refused too, because Rebuild
// needs a host to form the URL.
std::optional<engine::Uri> ParseAbsolute(const std::string& endpoint) {
    auto uri = engine::Uri::Parse(endpoint);
    if (!uri || uri->host.empty()) return std::nullopt;
    return uri;
}
}  // namespace

HttpClientManager& HttpClientManager::Instance() {
    auto& slot = InstanceSlot();
    if (!slot) slot.reset(new HttpClientManager());
    return *slot;
}

// Zero and negative values fall back to the default of 30. Messages already built keep the value
// they copied in CreatePostMessage.
void HttpClientManager::SetTimeoutSeconds(int seconds) {
    _timeoutSeconds = seconds > 0 ? seconds : kDefaultTimeoutSeconds;
}

// Dropping the instance also drops its busy flag, so the next one starts idle. The queue and the
// time-out are static and would outlive it, hence the separate clearing.
void HttpClientManager::Reset() {
    InstanceSlot().reset();
    _requestQueue.clear();
    _timeoutSeconds = kDefaultTimeoutSeconds;
}

engine::HttpMessage HttpClientManager::CreatePostMessage(const engine::Uri& endpoint,
                                                         const engine::HttpHeaders& headers, HttpBody body) {
    engine::HttpMessage message;
    message.method = "POST";
    message.url = Rebuild(endpoint);
    for (const auto& [name, value] : headers.Entries()) message.headers.Add(name, value);
    message.SetBody(std::move(body.text), std::move(body.contentType));
    message.timeoutSeconds = _timeoutSeconds;
    return message;
}

engine::Promise<engine::HttpResponse> HttpClientManager::PostAsync(const std::string& endpoint, HttpBody body,
                                                                   std::optional<engine::HttpHeaders> headers) {
    auto uri = ParseAbsolute(endpoint);
    // A bad address comes back as a rejected result, not as a throw, and its request does not
    // enter the queue.
    if (!uri)
        return engine::Promise<engine::HttpResponse>::Rejected(
            std::invalid_argument("Invalid URI: not an absolute address: " + endpoint));
    return PostAsync(*uri, std::move(body), std::move(headers));
}

engine::Promise<engine::HttpResponse> HttpClientManager::PostAsync(const engine::Uri& endpoint, HttpBody body,
                                                                   std::optional<engine::HttpHeaders> headers) {
    QueueModel entry;
    entry.RequestMessage = CreatePostMessage(endpoint, headers ? *headers : RequestHeaders(), std::move(body));
    // The handle is copied before the entry moves into the queue. Both refer to one deferred
    // result, which CompleteHead settles later.
    auto task = entry.Task;
    _requestQueue.push_back(std::move(entry));
    (void)FlushRequestsQueue();
    return task;
}

engine::Promise<engine::HttpResponse> HttpClientManager::PostJsonAsync(const std::string& endpoint, std::string json,
                                                                       std::optional<engine::HttpHeaders> headers) {
    auto uri = ParseAbsolute(endpoint);
    if (!uri)
        return engine::Promise<engine::HttpResponse>::Rejected(
            std::invalid_argument("Invalid URI: not an absolute address: " + endpoint));
    return PostJsonAsync(*uri, std::move(json), std::move(headers));
}

engine::Promise<engine::HttpResponse> HttpClientManager::PostJsonAsync(const engine::Uri& endpoint, std::string json,
                                                                       std::optional<engine::HttpHeaders> headers) {
    engine::HttpHeaders set = headers ? std::move(*headers) : RequestHeaders();
    set.Add("Accept", "application/json");
    return PostAsync(endpoint, HttpBody::Text(std::move(json)), std::move(set));
}

engine::Promise<void> HttpClientManager::FlushRequestsQueue() {
    if (_processingQueue || _requestQueue.empty()) return engine::Promise<void>::Resolved();
    // The flag goes up before the first send, so a post made during the run only queues its entry
    // and leaves the sending to this run.
    _processingQueue = true;
    engine::Promise<void> done;
    SendNext(done);
    return done;
}

void HttpClientManager::SendNext(engine::Promise<void> done) {
    if (_requestQueue.empty()) {
        _processingQueue = false;
        done.Resolve();
        return;
    }
    // The entry stays at the head while in flight, so a reset in between drops it with
    // the rest instead of completing a caller that is gone.
    auto reply = _httpClientInstance.Send(_requestQueue.front().RequestMessage);
    reply.Done(
        [this, done](const engine::HttpResponse& response) {
            if (response.result == engine::HttpResult::ConnectionError)
                CompleteHead(done, std::nullopt,
                             std::make_exception_ptr(std::runtime_error("HTTP request got no reply: " + response.error)));
            else
                CompleteHead(done, response, nullptr);
        },
        [this, done](std::exception_ptr error) { CompleteHead(done, std::nullopt, error); });
}

void HttpClientManager::CompleteHead(engine::Promise<void> done, std::optional<engine::HttpResponse> response,
                                     std::exception_ptr error) {
    if (_requestQueue.empty()) return;
    // The entry leaves the queue before its result is settled. The busy flag is still up, so a
    // continuation that posts again merely appends, and SendNext below reaches the new entry in
    // its turn.
    QueueModel entry = std::move(_requestQueue.front());
    _requestQueue.pop_front();
    if (response) {
        entry.ResponseMessage = std::move(response);
        entry.Task.Resolve(*entry.ResponseMessage);
    } else {
        entry.Task.Reject(error);
    }
    SendNext(std::move(done));
}

}  // namespace Velkor::HTTPClient::Manager
