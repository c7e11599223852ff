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
// drain. Time-outs are curl's own and run on real time, not on the engine clock.
class WebWorker {
public:
    using Completion = std::function<void(HttpResponse)>;
    // Starts the thread on first use.
    static void Submit(WebTransfer transfer, Completion onMainThread);
    // Transfers in flight before a reset are aborted and their completions dropped.
    static void Reset();
    // Blocks until every transfer submitted less than `patience` ago has finished and
    // posted its completion. A run on a fixed clock calls it before each frame, so the
    // frame a completion reaches the game depends on the frames played, not on how fast
    // the network answered; a transfer that outlasts its patience holds no frame longer.
    static void AwaitInFlight(std::chrono::milliseconds patience);
};

}  // namespace engine
