#include "engine/async/MainThread.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/async/Promise.h"
#include "engine/core/Debug.h"
#include "engine/core/Statics.h"

namespace engine {
namespace {

struct PostQueue {
    std::mutex mutex;
    std::vector<std::function<void()>> actions;
};

PostQueue& Queue() {
    static PostQueue queue;
    return queue;
}

std::atomic<std::thread::id>& MainId() {
    static std::atomic<std::thread::id> id{std::this_thread::get_id()};
    return id;
}

// Touch the id during static initialisation so it names the thread that ran it.
[[maybe_unused]] const bool mainCaptured_ = (MainId(), true);

StaticReset reset_([] { MainThread::Reset(); });

void RunLogged(std::function<void()>& action) {
    try {
        action();
    } catch (...) {
        Debug::LogError("Action posted to the main thread threw: " + ExceptionMessage(std::current_exception()));
    }
}

}  // namespace

void MainThread::Post(std::function<void()> action) {
    if (!action) return;
    std::lock_guard lock(Queue().mutex);
    Queue().actions.push_back(std::move(action));
}

bool MainThread::IsMainThread() { return MainId().load() == std::this_thread::get_id(); }

void MainThread::SetMainThread() { MainId().store(std::this_thread::get_id()); }

std::size_t MainThread::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(Queue().mutex);
        batch.swap(Queue().actions);
    }
    for (auto& action : batch) RunLogged(action);
    return batch.size();
}

std::size_t MainThread::PendingCount() {
    std::lock_guard lock(Queue().mutex);
    return Queue().actions.size();
}

void MainThread::Reset() {
    std::vector<std::function<void()>> dropped;
    std::lock_guard lock(Queue().mutex);
    dropped.swap(Queue().actions);
}

}  // namespace engine
