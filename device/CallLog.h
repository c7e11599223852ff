#pragma once
#include <cstdint>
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
    void Record(std::string target, std::string method, java::JavaArgs args = {});
    std::vector<Call> Entries() const;
    std::vector<Call> Of(const std::string& method) const;
    std::optional<Call> Last(const std::string& method) const;
    size_t Count(const std::string& method) const;
    // The method names in call order; what tests compare a call sequence with.
    std::vector<std::string> Methods() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

}  // namespace device
