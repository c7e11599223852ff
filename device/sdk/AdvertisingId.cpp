#include "device/sdk/AdvertisingId.h"

#include <mutex>
#include <thread>
#include <vector>

#include "device/MessagePump.h"
#include "device/Profile.h"
#include "engine/async/MainThread.h"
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
    // The answer counts as work done for the main thread, so a run in lockstep sees it on
    // the frame after the request however late the thread gets to it.
    std::lock_guard lock(S().mutex);
    S().workers.emplace_back([deliver, work = engine::MainThread::BeginWork()]() mutable {
        engine::BackgroundWork::Scope scope(work);
        deliver();
        work.Finish();
    });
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
