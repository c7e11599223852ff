/*
 * Appends calls to a per-log list under that log's mutex, and passes the calls of named logs to
 * one process-wide set of listeners, which has a mutex of its own. Entries, Of and Last return
 * copies, so what a reader holds stays the same while other threads go on recording.
 */
#include "device/CallLog.h"

#include <map>

#include "engine/core/Statics.h"
#include "engine/core/Time.h"

namespace device {

namespace {
struct SdkListeners {
    std::mutex mutex;
    std::map<int, CallLog::SdkListener> byId;
    int next = 0;
};
SdkListeners& Listeners() {
    static SdkListeners l;
    return l;
}
// Only the map is emptied. The id counter runs on, so an id kept from before the reset cannot
// remove a listener added after it.
[[maybe_unused]] const engine::StaticReset listenersReset_([] {
    std::lock_guard lock(Listeners().mutex);
    Listeners().byId.clear();
});

// Listeners are called on a copy, with the lock released, so one may add or remove listeners
// without deadlocking. One removed by another thread meanwhile can still get this call.
void Publish(const std::string& sdk, const Call& call) {
    std::map<int, CallLog::SdkListener> copy;
    {
        std::lock_guard lock(Listeners().mutex);
        if (Listeners().byId.empty()) return;
        copy = Listeners().byId;
    }
    for (auto& [id, listener] : copy) listener(sdk, call);
}
}  // namespace

int CallLog::AddSdkListener(SdkListener listener) {
    std::lock_guard lock(Listeners().mutex);
    Listeners().byId[++Listeners().next] = std::move(listener);
    return Listeners().next;
}

void CallLog::RemoveSdkListener(int id) {
    std::lock_guard lock(Listeners().mutex);
    Listeners().byId.erase(id);
}

std::string Call::Text() const {
    std::string out = method + "(";
    for (size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + args[i].ToString();
    return out + ")";
}

void CallLog::Record(std::string target, std::string method, java::JavaArgs args) {
    Call call{std::move(target), std::move(method), std::move(args), engine::Time::FrameCount()};
    if (!sdkName_.empty()) Publish(sdkName_, call);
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

// Takes no lock here because Of takes it, and a std::mutex must not be locked twice by one thread.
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
