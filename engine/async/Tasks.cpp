#include "engine/async/Tasks.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/Statics.h"

namespace engine {
namespace {

using Task = std::function<void()>;

// Whole microseconds, so that ten Advance(0.1) calls reach a 1000 ms delay
// despite the float sum falling a hair short of 1.0.
int64_t NowUs() { return std::llround(Clock::Current().Now() * 1e6); }

struct Timer {
    int64_t dueUs;
    uint64_t seq;
    Promise<void> promise;
};

struct LaterFirst {
    bool operator()(const Timer& a, const Timer& b) const {
        return a.dueUs != b.dueUs ? a.dueUs > b.dueUs : a.seq > b.seq;
    }
};

using TimerHeap = std::priority_queue<Timer, std::vector<Timer>, LaterFirst>;

void RunLogged(Task& task) {
    try {
        task();
    } catch (...) {
        Debug::LogError("Task threw: " + ExceptionMessage(std::current_exception()));
    }
}

// Joins the threads, except a caller that is one of them (Shutdown from inside a
// task): that one is detached and leaves its loop once the task returns.
void JoinAll(std::vector<std::thread>& threads) {
    for (auto& t : threads) {
        if (t.get_id() == std::this_thread::get_id()) {
            t.detach();
        } else if (t.joinable()) {
            t.join();
        }
    }
}

// Threads are started on first use and stopped by bumping the generation: a
// thread from an older generation leaves its loop, so a concurrent Push after a
// Stop starts a fresh set instead of feeding threads that are being joined.
class WorkerPool {
public:
    ~WorkerPool() { Stop(); }

    void Push(Task task) {
        {
            std::lock_guard lock(mutex_);
            if (threads_.empty()) Start();
            queue_.push_back(std::move(task));
        }
        wake_.notify_one();
    }

    void Stop() {
        std::vector<std::thread> threads;
        std::deque<Task> dropped;
        {
            std::lock_guard lock(mutex_);
            ++generation_;
            threads.swap(threads_);
            dropped.swap(queue_);
        }
        wake_.notify_all();
        JoinAll(threads);
    }

private:
    void Start() {
        std::size_t count = std::clamp(std::thread::hardware_concurrency(), 2u, 4u);
        for (std::size_t i = 0; i < count; ++i) threads_.emplace_back([this, g = generation_] { Loop(g); });
    }

    void Loop(uint64_t generation) {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return generation_ != generation || !queue_.empty(); });
            if (generation_ != generation) return;
            Task task = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            RunLogged(task);
            task = nullptr;
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> queue_;
    std::vector<std::thread> threads_;
    uint64_t generation_ = 0;
};

// Real-clock delays. Due delays are resolved on the pool, not here, so a slow
// continuation cannot make later timers late.
class TimerThread {
public:
    explicit TimerThread(WorkerPool& pool) : pool_(pool) {}
    ~TimerThread() { Stop(); }

    void Add(int64_t dueUs, Promise<void> promise) {
        {
            std::lock_guard lock(mutex_);
            if (!thread_.joinable()) thread_ = std::thread([this, g = generation_] { Loop(g); });
            timers_.push({dueUs, seq_++, std::move(promise)});
        }
        wake_.notify_one();
    }

    void Stop() {
        std::vector<std::thread> thread(1);
        TimerHeap dropped;
        {
            std::lock_guard lock(mutex_);
            ++generation_;
            thread[0].swap(thread_);
            dropped.swap(timers_);
        }
        wake_.notify_all();
        JoinAll(thread);
    }

private:
    void Loop(uint64_t generation) {
        std::unique_lock lock(mutex_);
        while (generation_ == generation) {
            if (timers_.empty()) {
                wake_.wait(lock);
                continue;
            }
            int64_t waitUs = timers_.top().dueUs - NowUs();
            if (waitUs > 0) {
                wake_.wait_for(lock, std::chrono::microseconds(waitUs));
                continue;
            }
            Promise<void> due = timers_.top().promise;
            timers_.pop();
            pool_.Push([due] { due.Resolve(); });
        }
    }

    WorkerPool& pool_;
    std::mutex mutex_;
    std::condition_variable wake_;
    TimerHeap timers_;
    std::thread thread_;
    uint64_t generation_ = 0;
    uint64_t seq_ = 0;
};

// Manual-clock work, stepped by Pump on the calling thread.
class ManualQueue {
public:
    void Push(Task task) {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }

    void Add(int64_t dueUs, Promise<void> promise) {
        std::lock_guard lock(mutex_);
        timers_.push({dueUs, seq_++, std::move(promise)});
    }

    // Queued tasks go before due delays, so what a resolved delay spawns runs
    // before the next delay resolves.
    Task Next(int64_t nowUs) {
        std::lock_guard lock(mutex_);
        if (!tasks_.empty()) {
            Task task = std::move(tasks_.front());
            tasks_.pop_front();
            return task;
        }
        if (timers_.empty() || timers_.top().dueUs > nowUs) return nullptr;
        Promise<void> due = timers_.top().promise;
        timers_.pop();
        return [due] { due.Resolve(); };
    }

    void Clear() {
        std::deque<Task> tasks;
        TimerHeap timers;
        std::lock_guard lock(mutex_);
        tasks.swap(tasks_);
        timers.swap(timers_);
    }

private:
    std::mutex mutex_;
    std::deque<Task> tasks_;
    TimerHeap timers_;
    uint64_t seq_ = 0;
};

// One object so that destruction at exit stops the timer before the pool it feeds.
struct Runtime {
    WorkerPool pool;
    TimerThread timer{pool};
    ManualQueue manual;

    void Shutdown() {
        timer.Stop();
        pool.Stop();
        manual.Clear();
    }
};

Runtime& State() {
    static Runtime runtime;
    return runtime;
}

StaticReset reset_([] { Tasks::Shutdown(); });

}  // namespace

void Tasks::Enqueue(std::function<void()> task) {
    if (Clock::Current().IsManual()) {
        State().manual.Push(std::move(task));
    } else {
        State().pool.Push(std::move(task));
    }
}

Promise<void> Tasks::Delay(int64_t ms) {
    Promise<void> done;
    int64_t dueUs = NowUs() + std::max<int64_t>(ms, 0) * 1000;
    if (Clock::Current().IsManual()) {
        State().manual.Add(dueUs, done);
    } else {
        State().timer.Add(dueUs, done);
    }
    return done;
}

std::size_t Tasks::Pump() {
    for (std::size_t steps = 0; steps < kMaxPumpSteps; ++steps) {
        Task step = State().manual.Next(NowUs());
        if (!step) return steps;
        RunLogged(step);
    }
    Debug::LogWarning("Tasks::Pump stopped after " + std::to_string(kMaxPumpSteps) +
                      " steps; the rest runs at the next pump");
    return kMaxPumpSteps;
}

void Tasks::Shutdown() { State().Shutdown(); }

}  // namespace engine
