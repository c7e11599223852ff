/*
 * Checks a message, merges it with the client's default headers and hands it to the web worker as
 * a transfer. The reply comes back through a promise that the worker's callback shares.
 */
#include "engine/web/HttpClient.h"

#include <stdexcept>

#include "engine/web/Uri.h"
#include "engine/web/WebWorker.h"

namespace engine {

Promise<HttpResponse> HttpClient::Send(HttpMessage message) const {
    auto uri = Uri::Parse(message.url);
    if (!uri || (uri->scheme != "http" && uri->scheme != "https") || uri->host.empty())
        return Promise<HttpResponse>::Rejected(std::invalid_argument("HttpClient needs an absolute http(s) URL"));
    WebTransfer transfer;
    transfer.method = message.method;
    transfer.url = std::move(message.url);
    transfer.headers = defaults_;
    for (auto& [name, value] : message.headers.Entries()) transfer.headers.Add(name, value);
    // POST and PUT count as having a body even when it is empty, so they carry a Content-Type as
    // well.
    transfer.hasBody = !message.body.empty() || message.method == "POST" || message.method == "PUT";
    if (transfer.hasBody)
        transfer.headers.Set("Content-Type",
                             message.contentType.empty() ? "application/octet-stream" : message.contentType);
    transfer.body = std::move(message.body);
    transfer.timeoutSeconds = message.timeoutSeconds;
    Promise<HttpResponse> promise;
    WebWorker::Submit(std::move(transfer), [promise](HttpResponse response) { promise.Resolve(std::move(response)); });
    return promise;
}

}  // namespace engine
