#pragma once
#include <memory>
#include <string>

#include "engine/async/Promise.h"
#include "engine/routines/Routine.h"
#include "engine/web/HttpRequest.h"
#include "framework/json/JSON.h"
#include "framework/web/FormFile.h"

namespace Velkor::Tools {

// The framework's web requests. Each operation returns its promise at once and does the
// network work in a routine on the main thread (started at the next frame), so every
// promise settles on the main thread. No retries, caching or queueing here.
class WebRequest {
public:
    using JSONNodePtr = Velkor::Libs::JSON::JSONNodePtr;
    using JSONObjectPtr = Velkor::Libs::JSON::JSONObjectPtr;

    // Resolves with the parsed body of a 2xx reply; rejects on a connection error (logged)
    // and on an HTTP error status.
    static engine::Promise<JSONNodePtr> GetRequest(const std::string& url);
    // Form POST: one text field per top-level parameter (its Stringified text), or the
    // single field "Fill"="Empty" added to the caller's object when it has no keys. With a
    // file the whole form goes out as multipart. requestTimeout is in whole seconds, 0 for
    // none; it runs on the engine clock as well as in the transport, whichever ends first.
    static engine::Promise<JSONNodePtr> PostRequest(const std::string& url, JSONObjectPtr parameters,
                                                    int requestTimeout,
                                                    const std::shared_ptr<const FormFile>& file = nullptr);
    static engine::Promise<std::string> DownloadTextFile(const std::string& url);
    static engine::Promise<JSONObjectPtr> DownloadJSON(const std::string& url);
    // Keys and values are percent-encoded.
    static std::string BuildQueryString(const std::string& url, const JSONObjectPtr& queryStrings);

    static constexpr const char* kTimeoutText = "Request timeout";

    // A form POST polled once per frame and without a time-out, for tools that post from
    // the editor; the game itself does not use it. Settles like PostRequest.
    static engine::Routine PostRequestRoutineEditor(std::string url, engine::FormFields form,
                                                    engine::Promise<JSONNodePtr> promise);

private:
    static engine::Routine GetRequestRoutine(std::shared_ptr<engine::HttpRequest> request,
                                             engine::Promise<JSONNodePtr> promise);
    static engine::Routine PostRequestRoutine(std::shared_ptr<engine::HttpRequest> request,
                                              engine::Promise<JSONNodePtr> promise, int requestTimeout);
    static engine::Routine DownloadTextFileRoutine(std::string url, engine::Promise<std::string> promise);
};

}  // namespace Velkor::Tools
