/*
 * Builds GET, form and multipart requests and sends them through the web worker. The factories
 * fill in method, headers and body, Send copies them into a transfer, and the worker's callback
 * stores the reply in a State block. The request and the callback share that block, so a reply
 * still has a place to go when the request has been moved or destroyed.
 */
#include "engine/web/HttpRequest.h"

#include <cctype>
#include <stdexcept>

#include "engine/crypto/Bytes.h"
#include "engine/crypto/Random.h"
#include "engine/web/WebWorker.h"

namespace engine {
namespace {

// Encodes for a form body: "a b&c" becomes "a+b%26c". Bytes outside ASCII are escaped one by one.
std::string FormEscape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        // Without this cast a negative char would be invalid for isalnum and would give a wrong
        // index into kHex.
        auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

// Quotes and line breaks in a part's names would end the quoted parameter or the
// header line early; they are escaped the way browsers escape them.
std::string QuotedParameter(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '"') out += "%22";
        else if (c == '\r') out += "%0D";
        else if (c == '\n') out += "%0A";
        else out += c;
    }
    return out;
}

void Append(std::vector<std::uint8_t>& body, std::string_view text) { body.insert(body.end(), text.begin(), text.end()); }

}  // namespace

struct HttpRequest::State {
    bool sent = false;
    bool done = false;
    HttpResponse response;
    Promise<HttpResponse> promise;
};

std::string FormFields::UrlEncoded() const {
    std::string out;
    for (const auto& [name, value] : fields_) {
        if (!out.empty()) out += '&';
        out += FormEscape(name) + "=" + FormEscape(value);
    }
    return out;
}

HttpRequest::HttpRequest(std::string method, std::string url)
    : method_(std::move(method)), url_(std::move(url)), state_(std::make_shared<State>()) {}
// Moving takes state_ along and leaves it null, so a moved-from request may only be assigned to or
// destroyed.
HttpRequest::HttpRequest(HttpRequest&&) noexcept = default;
HttpRequest& HttpRequest::operator=(HttpRequest&&) noexcept = default;
HttpRequest::~HttpRequest() = default;

HttpRequest HttpRequest::Get(std::string url) { return HttpRequest("GET", std::move(url)); }

HttpRequest HttpRequest::Post(std::string url, const FormFields& fields) {
    HttpRequest r("POST", std::move(url));
    r.headers_.Set("Content-Type", "application/x-www-form-urlencoded");
    Append(r.body_, fields.UrlEncoded());
    // Set even when there are no fields, so the POST still counts as having a body.
    r.hasBody_ = true;
    return r;
}

HttpRequest HttpRequest::Post(std::string url, const FormFields& fields, const FormFilePart& file) {
    HttpRequest r("POST", std::move(url));
    // 128 random bits: no realistic body contains the boundary by chance.
    const std::string boundary = "engine-form-" + crypto::ToHex(crypto::RandomBytes(16));
    r.headers_.Set("Content-Type", "multipart/form-data; boundary=" + boundary);
    auto& body = r.body_;
    // The file part comes first, then the fields. A part opens with two dashes and the boundary,
    // and a blank line separates its headers from its content.
    Append(body, "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + QuotedParameter(file.fieldName) +
                     "\"; filename=\"" + QuotedParameter(file.fileName) + "\"\r\nContent-Type: " +
                     (file.contentType.empty() ? "application/octet-stream" : QuotedParameter(file.contentType)) +
                     "\r\n\r\n");
    body.insert(body.end(), file.bytes.begin(), file.bytes.end());
    Append(body, "\r\n");
    for (const auto& [name, value] : fields.Entries())
        Append(body, "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + QuotedParameter(name) +
                         "\"\r\n\r\n" + value + "\r\n");
    // The two dashes after the boundary mark the end of the whole body.
    Append(body, "--" + boundary + "--\r\n");
    r.hasBody_ = true;
    return r;
}

// Replaces an earlier value, so setting Content-Type on a multipart request loses the boundary its
// body depends on.
void HttpRequest::SetHeader(std::string name, std::string value) { headers_.Set(std::move(name), std::move(value)); }

Promise<HttpResponse> HttpRequest::Send() {
    // A State holds one reply and one promise, so a second send throws instead of reusing them.
    if (state_->sent) throw std::logic_error("an HttpRequest is sent once");
    state_->sent = true;
    WebTransfer transfer;
    transfer.method = method_;
    transfer.url = url_;
    transfer.headers = headers_;
    transfer.body = body_;
    transfer.hasBody = hasBody_;
    transfer.timeoutSeconds = timeoutSeconds_;
    WebWorker::Submit(std::move(transfer), [state = state_](HttpResponse response) {
        state->response = std::move(response);
        state->done = true;
        // Resolved last, so code waiting on the promise already finds IsDone true and Response
        // filled.
        state->promise.Resolve(state->response);
    });
    return state_->promise;
}

bool HttpRequest::IsSent() const { return state_->sent; }
bool HttpRequest::IsDone() const { return state_->done; }
// Holds a default-constructed response until IsDone is true.
const HttpResponse& HttpRequest::Response() const { return state_->response; }

}  // namespace engine
