#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "device/java/JavaValue.h"

namespace device {

// One call a simulated part received: who got it, the method, the boxed arguments and the
// engine frame it arrived in.
struct Call {
    std::string target;
    std::string method;
    java::JavaArgs args;
    int64_t frame = 0;

    // "method(arg, arg)" in the arguments' readable form.
    std::string Text() const;
};

// The typed record every simulated part keeps; safe to write from SDK worker threads.
class CallLog {
public:
    CallLog() = default;
    // A native SDK's log: each call is also handed to the SDK call listeners under this name,
    // so a recording of a whole run sees every SDK in one stream without knowing each one.
    explicit CallLog(std::string sdkName) : sdkName_(std::move(sdkName)) {}

    // Called on the recording thread, after the call is in its log. Cleared by the
    // engine's static resets.
    using SdkListener = std::function<void(const std::string& sdk, const Call& call)>;
    static int AddSdkListener(SdkListener listener);
    static void RemoveSdkListener(int id);

    void Record(std::string target, std::string method, java::JavaArgs args = {});
    std::vector<Call> Entries() const;
    std::vector<Call> Of(const std::string& method) const;
    std::optional<Call> Last(const std::string& method) const;
    size_t Count(const std::string& method) const;
    // The method names in call order; what tests compare a call sequence with.
    std::vector<std::string> Methods() const;
    void Clear();

private:
    std::string sdkName_;
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

}  // namespace device
