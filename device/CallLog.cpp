#include "device/CallLog.h"

#include "engine/core/Time.h"

namespace device {

std::string Call::Text() const {
    std::string out = method + "(";
    for (size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + args[i].ToString();
    return out + ")";
}

void CallLog::Record(std::string target, std::string method, java::JavaArgs args) {
    Call call{std::move(target), std::move(method), std::move(args), engine::Time::FrameCount()};
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}

std::vector<Call> CallLog::Entries() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<Call> CallLog::Of(const std::string& method) const {
    std::lock_guard lock(mutex_);
    std::vector<Call> out;
    for (auto& c : calls_)
        if (c.method == method) out.push_back(c);
    return out;
}

std::optional<Call> CallLog::Last(const std::string& method) const {
    std::lock_guard lock(mutex_);
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->method == method) return *it;
    return std::nullopt;
}

size_t CallLog::Count(const std::string& method) const { return Of(method).size(); }

std::vector<std::string> CallLog::Methods() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto& c : calls_) out.push_back(c.method);
    return out;
}

void CallLog::Clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

}  // namespace device
