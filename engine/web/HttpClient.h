#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/async/Promise.h"
#include "engine/web/HttpResponse.h"

namespace engine {

// A request for the client: any method, an absolute http(s) URL, ordered headers and
// a body with its own content type.
struct HttpMessage {
    std::string method = "GET";
    std::string url;
    HttpHeaders headers;
    std::vector<std::uint8_t> body;
    std::string contentType;  // sent only with a body; empty sends application/octet-stream
    int timeoutSeconds = 0;

    // "Authorization: Bearer <token>", replacing any earlier authorisation.
    void SetBearerToken(const std::string& token) { headers.Set("Authorization", "Bearer " + token); }
    void SetBody(std::string text, std::string type) {
        body.assign(text.begin(), text.end());
        contentType = std::move(type);
    }
};

// Sends messages on the shared curl worker, so connections are kept alive and reused
// between messages to the same host, names stay cached for 60 s and TLS starts at 1.2.
// The promise resolves on the main thread with the reply (or a connection error in
// its result); it rejects only on misuse: a URL that is not absolute http(s).
class HttpClient {
public:
    // Added to every message before its own headers.
    HttpHeaders& DefaultHeaders() { return defaults_; }
    Promise<HttpResponse> Send(HttpMessage message) const;

private:
    HttpHeaders defaults_;
};

}  // namespace engine
