#pragma once
#include <cstddef>
#include <deque>
#include <exception>
#include <optional>
#include <string>

#include "engine/async/Promise.h"
#include "engine/web/HttpClient.h"
#include "engine/web/HttpResponse.h"
#include "engine/web/Uri.h"

namespace Velkor::HTTPClient::Manager {

// Request content with its own content type, as a post carries it.
struct HttpBody {
    std::string text;
    std::string contentType;

    // A text body keeps the default label of text content; the caller asks for JSON
    // through the Accept header only.
    static HttpBody Text(std::string text) { return {std::move(text), "text/plain; charset=utf-8"}; }
    static HttpBody Form(std::string urlEncoded) {
        return {std::move(urlEncoded), "application/x-www-form-urlencoded"};
    }
};

// One entry of the queue: the request, the reply once it came, and the deferred result
// the caller waits on.
struct QueueModel {
    engine::HttpMessage RequestMessage;
    std::optional<engine::HttpResponse> ResponseMessage;
    engine::Promise<engine::HttpResponse> Task;
};

// Sends POSTs strictly one after another: every post joins one first-in, first-out queue
// and a single flushing run sends each request only after the previous reply arrived.
// Error statuses are ordinary replies. A send that gets no reply at all (refused,
// unreachable, timed out) rejects that entry's result and the run goes on with the next,
// so one dead request never stalls the queue.
class HttpClientManager {
public:
    static HttpClientManager& Instance();
    // A fresh, empty header set for each read.
    static engine::HttpHeaders RequestHeaders() { return {}; }

    engine::Promise<engine::HttpResponse> PostAsync(const std::string& endpoint, HttpBody body,
                                                    std::optional<engine::HttpHeaders> headers = std::nullopt);
    engine::Promise<engine::HttpResponse> PostAsync(const engine::Uri& endpoint, HttpBody body,
                                                    std::optional<engine::HttpHeaders> headers = std::nullopt);
    engine::Promise<engine::HttpResponse> PostJsonAsync(const std::string& endpoint, std::string json,
                                                        std::optional<engine::HttpHeaders> headers = std::nullopt);
    engine::Promise<engine::HttpResponse> PostJsonAsync(const engine::Uri& endpoint, std::string json,
                                                        std::optional<engine::HttpHeaders> headers = std::nullopt);

    static engine::HttpMessage CreatePostMessage(const engine::Uri& endpoint, const engine::HttpHeaders& headers,
                                                 HttpBody body);
    // Resolves when this run has emptied the queue; at once when a run is already sending
    // (that run picks up the new entries) or nothing is queued.
    engine::Promise<void> FlushRequestsQueue();

    bool IsProcessing() const { return _processingQueue; }
    static std::size_t QueuedCount() { return _requestQueue.size(); }

    // Every request gets a finite whole-transfer time-out so a silent server cannot hold
    // the queue for ever.
    static constexpr int kDefaultTimeoutSeconds = 30;
    static void SetTimeoutSeconds(int seconds);
    static int TimeoutSeconds() { return _timeoutSeconds; }

    static void Reset();

private:
    HttpClientManager() = default;
    void SendNext(engine::Promise<void> done);
    // Hands the head entry its reply or its failure, then sends the next one.
    void CompleteHead(engine::Promise<void> done, std::optional<engine::HttpResponse> response,
                      std::exception_ptr error);

    engine::HttpClient _httpClientInstance;
    bool _processingQueue = false;

    static inline std::deque<QueueModel> _requestQueue;
    static inline int _timeoutSeconds = kDefaultTimeoutSeconds;
};

}  // namespace Velkor::HTTPClient::Manager
