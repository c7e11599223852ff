/*
 * Holds actions in one mutex-guarded list, each stamped with the first frame on which it may run.
 * Schedule adds to the list, and RunDue, hooked into the engine's input phase, takes out what is
 * due and then runs it.
 */
#include "device/MessagePump.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace device {

namespace {
struct Pending {
    int64_t dueFrame;
    std::function<void()> action;
};
struct State {
    std::mutex mutex;
    std::vector<Pending> pending;
};
State& S() {
    static State s;
    return s;
}

void RunDue() {
    int64_t frame = engine::Time::FrameCount();
    std::vector<Pending> due;
    {
        std::lock_guard lock(S().mutex);
        auto& all = S().pending;
        for (auto it = all.begin(); it != all.end();) {
            if (it->dueFrame <= frame) {
                due.push_back(std::move(*it));
                it = all.erase(it);
            } else {
                ++it;
            }
        }
    }
    // The lock is gone by now, so an action may call Schedule itself; std::mutex is not recursive.
    // Actions run in the order they were scheduled, not by dueFrame.
    for (auto& p : due) p.action();
}

[[maybe_unused]] const int system_ = engine::Runtime::AddSystem(engine::Phase::Input, RunDue);
}  // namespace

void MessagePump::Schedule(Reply reply, std::function<void()> action) {
    if (reply.when == Reply::When::Never) return;
    int extra = reply.when == Reply::When::AfterFrames ? std::max(0, reply.frames) : 0;
    std::lock_guard lock(S().mutex);
    // Called in frame 10, Now is due in frame 11 and After(3) in frame 14.
    S().pending.push_back({engine::Time::FrameCount() + 1 + extra, std::move(action)});
}

size_t MessagePump::PendingCount() {
    std::lock_guard lock(S().mutex);
    return S().pending.size();
}

void MessagePump::Reset() {
    std::lock_guard lock(S().mutex);
    S().pending.clear();
}

}  // namespace device
