#include "engine/async/MainThread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/async/Promise.h"
#include "engine/core/Debug.h"
#include "engine/core/Statics.h"

namespace engine {

using Action = std::function<void()>;

struct BackgroundWork::State {
    uint64_t seq = 0;
    bool tracked = false;      // begun in lockstep; the rest under the queue's mutex
    bool finished = false;
    std::vector<Action> held;  // posts not yet released
};

namespace {

// A plain post, or the place of a work begun in lockstep: its posts run there once it
// has finished.
struct Entry {
    Action action;
    uint64_t work = 0;
};

struct PostQueue {
    std::mutex mutex;
    std::condition_variable workFinished;
    std::vector<Entry> entries;
    // Lockstep only: the works a Drain still waits for, the works whose place is still
    // queued, and what finished works posted, waiting for their place to come up.
    std::set<uint64_t> running;
    std::set<uint64_t> placed;
    std::map<uint64_t, std::vector<Action>> released;
    uint64_t nextSeq = 1;
    bool lockstep = false;
    std::chrono::milliseconds patience = MainThread::kLockstepPatience;
};

PostQueue& Queue() {
    static PostQueue queue;
    return queue;
}

std::atomic<std::thread::id>& MainId() {
    static std::atomic<std::thread::id> id{std::this_thread::get_id()};
    return id;
}

// The work whose Scope is open on this thread, if any.
thread_local BackgroundWork* currentWork = nullptr;

// Touch the id during static initialisation so it names the thread that ran it; the queue
// too, so that it outlives any static holding a BackgroundWork.
[[maybe_unused]] const bool mainCaptured_ = (MainId(), Queue(), true);

StaticReset reset_([] { MainThread::Reset(); });

void RunLogged(Action& action) {
    try {
        action();
    } catch (...) {
        Debug::LogError("Action posted to the main thread threw: " + ExceptionMessage(std::current_exception()));
    }
}

// Waits, under the lock, for the works begun so far; false when patience ran out, after
// which those works are no longer waited for.
bool WaitForWorks(std::unique_lock<std::mutex>& lock) {
    PostQueue& q = Queue();
    if (q.workFinished.wait_for(lock, q.patience, [&] { return q.running.empty(); })) return true;
    q.running.clear();
    return false;
}

// A work's place yields what it posted, or nothing when it has not finished (a late work):
// its posts then come as plain posts once it does.
std::vector<Action> TakeBatch() {
    PostQueue& q = Queue();
    std::vector<Entry> entries;
    entries.swap(q.entries);
    std::vector<Action> batch;
    for (auto& entry : entries) {
        if (entry.action) {
            batch.push_back(std::move(entry.action));
            continue;
        }
        q.placed.erase(entry.work);
        auto posted = q.released.find(entry.work);
        if (posted == q.released.end()) continue;
        for (auto& action : posted->second) batch.push_back(std::move(action));
        q.released.erase(posted);
    }
    return batch;
}

}  // namespace

void MainThread::Post(Action action) {
    if (!action) return;
    if (currentWork) {
        currentWork->Post(std::move(action));
        return;
    }
    std::lock_guard lock(Queue().mutex);
    Queue().entries.push_back({std::move(action)});
}

bool MainThread::IsMainThread() { return MainId().load() == std::this_thread::get_id(); }

void MainThread::SetMainThread() { MainId().store(std::this_thread::get_id()); }

std::size_t MainThread::Drain() {
    std::vector<Action> batch;
    bool late = false;
    std::chrono::milliseconds waited{0};
    {
        std::unique_lock lock(Queue().mutex);
        if (Queue().lockstep) late = !WaitForWorks(lock);
        waited = Queue().patience;
        batch = TakeBatch();
    }
    if (late)
        Debug::LogWarning("Background work is still running after " + std::to_string(waited.count()) +
                          " ms; the frame goes on without it");
    for (auto& action : batch) RunLogged(action);
    return batch.size();
}

std::size_t MainThread::PendingCount() {
    std::lock_guard lock(Queue().mutex);
    std::size_t count = 0;
    for (const auto& entry : Queue().entries) count += entry.action ? 1 : 0;
    for (const auto& [seq, posted] : Queue().released) count += posted.size();
    return count;
}

void MainThread::SetLockstep(bool on, std::chrono::milliseconds patience) {
    std::lock_guard lock(Queue().mutex);
    Queue().lockstep = on;
    Queue().patience = patience;
}

bool MainThread::Lockstep() {
    std::lock_guard lock(Queue().mutex);
    return Queue().lockstep;
}

BackgroundWork MainThread::BeginWork() {
    auto state = std::make_shared<BackgroundWork::State>();
    PostQueue& q = Queue();
    std::lock_guard lock(q.mutex);
    if (!q.lockstep) return BackgroundWork(std::move(state));
    state->seq = q.nextSeq++;
    state->tracked = true;
    q.running.insert(state->seq);
    q.placed.insert(state->seq);
    q.entries.push_back({nullptr, state->seq});
    return BackgroundWork(std::move(state));
}

void MainThread::Reset() {
    std::vector<Entry> dropped;
    std::map<uint64_t, std::vector<Action>> droppedWork;
    std::lock_guard lock(Queue().mutex);
    dropped.swap(Queue().entries);
    droppedWork.swap(Queue().released);
    Queue().running.clear();
    Queue().placed.clear();
    Queue().lockstep = false;
    Queue().patience = kLockstepPatience;
}

// ---- background work -----------------------------------------------------------------------

BackgroundWork& BackgroundWork::operator=(BackgroundWork&& other) noexcept {
    if (this != &other) {
        Finish();
        state_ = std::move(other.state_);
    }
    return *this;
}

BackgroundWork::~BackgroundWork() { Finish(); }

// A post after the work finished, or of a work begun outside lockstep, is a plain post.
void BackgroundWork::Post(Action action) {
    if (!action) return;
    PostQueue& q = Queue();
    std::lock_guard lock(q.mutex);
    if (state_ && state_->tracked && !state_->finished)
        state_->held.push_back(std::move(action));
    else
        q.entries.push_back({std::move(action)});
}

// A work no longer waited for (late, or past a Reset) still delivers, as plain posts at
// whichever Drain follows.
void BackgroundWork::Finish() {
    if (!state_) return;
    PostQueue& q = Queue();
    std::lock_guard lock(q.mutex);
    if (state_->finished) return;
    state_->finished = true;
    q.running.erase(state_->seq);
    if (q.placed.count(state_->seq)) {
        auto& posted = q.released[state_->seq];
        for (auto& action : state_->held) posted.push_back(std::move(action));
    } else {
        for (auto& action : state_->held) q.entries.push_back({std::move(action)});
    }
    state_->held.clear();
    q.workFinished.notify_all();
}

BackgroundWork::Scope::Scope(BackgroundWork& work) : previous_(currentWork) { currentWork = &work; }

BackgroundWork::Scope::~Scope() { currentWork = previous_; }

}  // namespace engine
