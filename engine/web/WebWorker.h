#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/web/HttpResponse.h"

namespace engine {

// One transfer as the worker sees it; HttpRequest and HttpClient both reduce to this.
struct WebTransfer {
    std::string method = "GET";
    std::string url;
    HttpHeaders headers;
    std::vector<std::uint8_t> body;
    bool hasBody = false;
    // Whole seconds for the entire transfer; 0 waits for ever.
    int timeoutSeconds = 0;
};

// The curl worker: one thread driving one multi handle, so every transfer shares its
// connection cache (keep-alive reuse) and its DNS cache. Completions come back through
// MainThread::Post, so callers only ever see results on the main thread at a frame's
// drain; each transfer is a BackgroundWork, so in lockstep the drain after the submit
// waits for it. Time-outs are curl's own and run on real time, not on the engine clock.
class WebWorker {
public:
    using Completion = std::function<void(HttpResponse)>;
    // Starts the thread on first use.
    static void Submit(WebTransfer transfer, Completion onMainThread);
    // Transfers in flight before a reset are aborted and their completions dropped.
    static void Reset();
};

}  // namespace engine
