#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/async/Promise.h"
#include "engine/web/HttpResponse.h"

namespace engine {

// Text fields of a form, sent in the order they were added; names may repeat.
class FormFields {
public:
    using Field = std::pair<std::string, std::string>;
    void Add(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }
    const std::vector<Field>& Entries() const { return fields_; }
    bool Empty() const { return fields_.empty(); }
    // application/x-www-form-urlencoded: "a=1&b=x+y", unreserved characters kept,
    // a space as "+", everything else %XX.
    std::string UrlEncoded() const;

private:
    std::vector<Field> fields_;
};

// The one file a multipart form carries.
struct FormFilePart {
    std::string fieldName = "file";
    std::string fileName;
    // Empty sends "application/octet-stream", the usual default for binary parts.
    std::string contentType;
    std::vector<std::uint8_t> bytes;
};

// One GET or form POST. Send() hands it to the curl worker; the outcome arrives on the
// main thread at a frame's drain, where both IsDone() (for per-frame polling) and the
// promise see it at the same moment. The promise always resolves, also on connection
// and protocol errors: the response says which, so each caller decides what a failure means.
class HttpRequest {
public:
    static HttpRequest Get(std::string url);
    // URL-encoded fields.
    static HttpRequest Post(std::string url, const FormFields& fields);
    // multipart/form-data: the file part first, then the fields in order; the
    // boundary is random and named in the Content-Type.
    static HttpRequest Post(std::string url, const FormFields& fields, const FormFilePart& file);

    HttpRequest(HttpRequest&&) noexcept;
    HttpRequest& operator=(HttpRequest&&) noexcept;
    ~HttpRequest();

    // Request header fields (If-None-Match, Authorization...). Throws on line breaks.
    void SetHeader(std::string name, std::string value);
    // Whole seconds for the whole transfer, 0 for none. Counted by curl in real time,
    // so a manual engine clock neither hastens nor stops it.
    void SetTimeout(int seconds) { timeoutSeconds_ = seconds; }
    int Timeout() const { return timeoutSeconds_; }

    const std::string& Url() const { return url_; }
    const std::string& Method() const { return method_; }
    const HttpHeaders& Headers() const { return headers_; }
    const std::vector<std::uint8_t>& Body() const { return body_; }

    // Once only; a second call is misuse (std::logic_error).
    Promise<HttpResponse> Send();
    bool IsSent() const;
    bool IsDone() const;
    // InProgress until done.
    const HttpResponse& Response() const;

private:
    struct State;
    HttpRequest(std::string method, std::string url);

    std::string method_;
    std::string url_;
    HttpHeaders headers_;
    std::vector<std::uint8_t> body_;
    bool hasBody_ = false;
    int timeoutSeconds_ = 0;
    std::shared_ptr<State> state_;
};

}  // namespace engine
