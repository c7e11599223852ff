/*
 * Sends GET and POST requests and delivers the replies through promises, as text or parsed JSON.
 * The request calls queue a routine on MainThreadExecutor and return their promise at once; the
 * routine then sends, waits and settles that promise. Since the dispatcher starts the routine at
 * its next update, nothing has been sent when the call returns. DownloadJSON chains a parsing step
 * onto a text download, and BuildQueryString only composes a url.
 */
#include "framework/web/WebRequest.h"

#include <stdexcept>

#include "engine/core/Clock.h"
#include "engine/web/Uri.h"
#include "framework/logging/ShellLog.h"
#include "framework/threading/MainThreadExecutor.h"

namespace Velkor::Tools {
namespace {

namespace json = Velkor::Libs::JSON;

engine::FormFields BuildFields(const json::JSONObjectPtr& parameters) {
    engine::FormFields fields;
    for (const auto& [key, value] : parameters) fields.Add(key, value.Stringified());
    return fields;
}

std::shared_ptr<engine::HttpRequest> BuildPost(const std::string& url, json::JSONObjectPtr parameters,
                                               const std::shared_ptr<const FormFile>& file) {
    if (parameters.IsNullLike()) parameters = json::JSONObject::Make();
    // An empty parameter set gets one filler field, so the form has at least one field in it.
    if (parameters.Count() == 0) parameters["Fill"] = "Empty";
    engine::FormFields fields = BuildFields(parameters);
    if (!file) return std::make_shared<engine::HttpRequest>(engine::HttpRequest::Post(url, fields));
    engine::FormFilePart part;
    part.fileName = file->Name;
    part.contentType = file->MimeType.value_or("");
    // Bytes must be present here; PostRequest turns away a part without content before it calls
    // this.
    part.bytes = *file->Bytes;
    return std::make_shared<engine::HttpRequest>(engine::HttpRequest::Post(url, fields, part));
}

// A parser that throws rejects like every other failure instead of ending the routine.
template <class T>
void ResolveParsed(const engine::Promise<T>& promise, const std::string& text) {
    try {
        promise.Resolve(json::JSON::Parse(text));
    } catch (...) {
        promise.Reject(std::current_exception());
    }
}

// A deadline of 0 or less means no limit, and the clock is then not read.
bool TimedOut(double deadline) { return deadline > 0 && engine::Clock::Current().Now() >= deadline; }

// Made outside the co_await expression and borrowing the request, which the routine's
// frame owns: g++ 12 mishandles the lifetime of temporaries with owning captures inside
// a co_await, destroying the captured request too early.
engine::Until WaitForDone(const engine::HttpRequest& request, double deadline = 0) {
    const engine::HttpRequest* borrowed = &request;
    // With a deadline the wait can end before the reply is there, so such a caller has to test
    // IsDone before it reads the response.
    return engine::Until{[borrowed, deadline] { return borrowed->IsDone() || TimedOut(deadline); }};
}

}  // namespace

engine::Promise<WebRequest::JSONNodePtr> WebRequest::GetRequest(const std::string& url) {
    auto request = std::make_shared<engine::HttpRequest>(engine::HttpRequest::Get(url));
    engine::Promise<JSONNodePtr> promise;
    MainThreadExecutor::ExecuteRoutine(GetRequestRoutine(request, promise));
    return promise;
}

engine::Routine WebRequest::GetRequestRoutine(std::shared_ptr<engine::HttpRequest> request,
                                              engine::Promise<JSONNodePtr> promise) {
    request->Send();
    // No deadline is passed, so only the request's own completion ends this wait.
    co_await WaitForDone(*request);
    const engine::HttpResponse& reply = request->Response();
    // A failed connection is logged as well as rejected; an error status is only rejected.
    if (reply.result == engine::HttpResult::ConnectionError) {
        ShellLog::Log(reply.error);
        promise.Reject(std::runtime_error(reply.error));
    } else if (!reply.IsSuccess()) {
        // A GET answered with an error status fails as a POST does, rather than handing
        // the error page to the caller as if it were data.
        promise.Reject(std::runtime_error(reply.error));
    } else {
        ResolveParsed(promise, reply.Text());
    }
}

engine::Promise<WebRequest::JSONNodePtr> WebRequest::PostRequest(const std::string& url, JSONObjectPtr parameters,
                                                                  int requestTimeout,
                                                                  const std::shared_ptr<const FormFile>& file) {
    // Checked before anything is built or queued: the caller gets a promise that is already
    // rejected, and no request goes out.
    if (file && !file->Bytes)
        return engine::Promise<JSONNodePtr>::Rejected(
            std::invalid_argument("The form file '" + file->Name + "' has no content"));
    engine::Promise<JSONNodePtr> promise;
    // Whatever building or queueing throws is moved into the promise, so the caller has one
    // failure path to handle instead of two.
    try {
        MainThreadExecutor::ExecuteRoutine(PostRequestRoutine(BuildPost(url, parameters, file), promise, requestTimeout));
    } catch (...) {
        promise.Reject(std::current_exception());
    }
    return promise;
}

engine::Routine WebRequest::PostRequestRoutine(std::shared_ptr<engine::HttpRequest> request,
                                               engine::Promise<JSONNodePtr> promise, int requestTimeout) {
    request->SetTimeout(requestTimeout);
    // The limit becomes a point on the engine clock: a timeout of 10 at time 25 gives 35. Zero or
    // a negative timeout gives 0, which TimedOut takes as no limit.
    const double deadline = requestTimeout > 0 ? engine::Clock::Current().Now() + requestTimeout : 0;
    request->Send();
    // The transport's own time-out runs on real time; the engine clock ends the wait too,
    // so a paused or manually stepped clock sees the same time-out as the player does.
    co_await WaitForDone(*request, deadline);
    // Reached without a reply only when the deadline ended the wait. If the request finished by
    // the same check, IsDone wins and the reply is used even though the deadline has passed.
    if (!request->IsDone()) {
        promise.Reject(std::runtime_error(kTimeoutText));
        co_return;
    }
    const engine::HttpResponse& reply = request->Response();
    if (!reply.IsSuccess()) {
        promise.Reject(std::runtime_error(reply.error));
        co_return;
    }
    ResolveParsed(promise, reply.Text());
}

// The url and form are taken by value because a coroutine keeps references as references, and the
// caller's objects may be gone when it resumes. This routine sets no timeout and does not queue
// itself; whoever calls it has to run it.
engine::Routine WebRequest::PostRequestRoutineEditor(std::string url, engine::FormFields form,
                                                     engine::Promise<JSONNodePtr> promise) {
    auto request = std::make_shared<engine::HttpRequest>(engine::HttpRequest::Post(std::move(url), form));
    request->Send();
    co_await WaitForDone(*request);
    const engine::HttpResponse& reply = request->Response();
    if (!reply.IsSuccess()) {
        promise.Reject(std::runtime_error(reply.error));
        co_return;
    }
    ResolveParsed(promise, reply.Text());
}

engine::Promise<std::string> WebRequest::DownloadTextFile(const std::string& url) {
    engine::Promise<std::string> promise;
    MainThreadExecutor::ExecuteRoutine(DownloadTextFileRoutine(url, promise));
    return promise;
}

// The url is a copy for the same reason: the routine runs after DownloadTextFile has returned.
engine::Routine WebRequest::DownloadTextFileRoutine(std::string url, engine::Promise<std::string> promise) {
    auto request = std::make_shared<engine::HttpRequest>(engine::HttpRequest::Get(url));
    request->Send();
    co_await WaitForDone(*request);
    const engine::HttpResponse& reply = request->Response();
    if (!reply.IsSuccess()) {
        promise.Reject(std::runtime_error(reply.error));
    } else {
        // The body is passed on as it came, with no parsing.
        promise.Resolve(reply.Text());
    }
}

engine::Promise<WebRequest::JSONObjectPtr> WebRequest::DownloadJSON(const std::string& url) {
    // The url is captured by value, since this step runs after the download, when the caller's
    // string may no longer exist.
    return DownloadTextFile(url).Then([url](const std::string& text) -> engine::Promise<JSONObjectPtr> {
        // Logged before parsing, so content that fails to parse can still be seen in the log.
        ShellLog::Log(LogSource::Web, "Content : " + text);
        JSONNodePtr node = json::JSON::Parse(text);
        // A null-like result becomes a rejection that names the url, so the cast below works on an
        // actual node.
        if (node.IsNullLike())
            return engine::Promise<JSONObjectPtr>::Rejected(
                std::runtime_error("Can't parse content at url : " + url));
        return engine::Promise<JSONObjectPtr>::Resolved(node.Cast<json::JSONObject>());
    });
}

std::string WebRequest::BuildQueryString(const std::string& url, const JSONObjectPtr& queryStrings) {
    std::string pairs;
    for (const auto& [key, value] : queryStrings) {
        if (!pairs.empty()) pairs += "&";
        // Key and value are escaped separately, before the joining signs go in, so an "&" or "="
        // inside either is not taken for a separator. A value with no text form still yields its
        // key, followed by "=".
        pairs += engine::Uri::Escape(key) + "=" + engine::Uri::Escape(json::JSONNode::ToText(value).value_or(""));
    }
    auto uri = engine::Uri::Parse(url);
    // A url that already carries a query is extended with "&"; one without a query, or one that
    // cannot be parsed, gets "?". Parsing serves only this choice, and the url itself is kept as
    // it was given.
    const char* separator = uri && !uri->query.empty() ? "&" : "?";
    return url + separator + pairs;
}

}  // namespace Velkor::Tools
