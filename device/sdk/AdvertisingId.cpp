#include "device/sdk/AdvertisingId.h"

#include <mutex>
#include <thread>
#include <vector>

#include "device/MessagePump.h"
#include "device/Profile.h"
#include "engine/core/Debug.h"

namespace device {

namespace {
struct State {
    std::mutex mutex;
    std::vector<std::thread> workers;
    CallLog log{"advertisingId"};
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void AdvertisingId::Request(Answer answer) {
    S().log.Record("advertisingId", "request");
    AdvertisingIdProfile p = Profile::Current().advertisingId;
    if (p.reply == "never" || !answer) return;
    auto deliver = [answer = std::move(answer), p] { answer(p.id, p.trackingEnabled, p.error); };
    if (p.reply == "main") {
        MessagePump::Schedule(Reply::Immediately(), deliver);
        return;
    }
    if (p.reply != "worker") engine::Debug::LogWarning("advertising id: unknown reply \"" + p.reply + "\", answering from a worker");
    std::lock_guard lock(S().mutex);
    S().workers.emplace_back(deliver);
}

void AdvertisingId::WaitForWorkers() {
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(S().mutex);
        workers.swap(S().workers);
    }
    for (auto& t : workers) t.join();
}

CallLog& AdvertisingId::Log() { return S().log; }

void AdvertisingId::Reset() {
    WaitForWorkers();
    S().log.Clear();
}

}  // namespace device
