#pragma once
#include <atomic>
#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Result.h"

namespace golf {

// Writes everything that leaves the system during a run as JSON lines, in the order it
// happened: the calls the phone's Java side receives, the calls into the native SDKs, the
// events each analytics provider is handed, and every console line. Each line carries the
// manual clock's seconds ("t") and the engine frame ("frame").
class RunRecorder {
public:
    // Starts listening; fails when the file cannot be written.
    static engine::Result<std::unique_ptr<RunRecorder>> Open(const std::string& path);
    // Listens from construction to destruction; `out` is an open file.
    RunRecorder(std::ofstream out, std::string path);
    ~RunRecorder();
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // Whether every line so far reached the file (checked once the run is over).
    engine::Result<> Flush();

private:
    void Subscribe();
    // One line: "t" and "frame", then the given fields in their order.
    void Write(const nlohmann::ordered_json& fields);

    std::mutex mutex_;
    std::ofstream out_;
    std::string path_;
    // Lines from SDK worker threads take the time of the frame the main thread is in; only
    // the main thread reads the clock itself.
    std::atomic<double> frameTime_{0.0};
    std::atomic<int64_t> frame_{0};
    int javaListener_ = 0;
    int sdkListener_ = 0;
    int analyticsListener_ = 0;
    int consoleListener_ = 0;
    int frameSystem_ = 0;
};

}  // namespace golf
