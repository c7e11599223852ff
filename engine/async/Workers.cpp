#include "engine/async/Workers.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Statics.h"

namespace engine {

struct Job::State {
    std::function<void()> work;  // dropped once run, with whatever it held
    std::mutex mutex;
    std::condition_variable finished;
    bool claimed = false;  // a thread took it; guarded by the pool's mutex
    bool done = false;
    std::exception_ptr error;
};

namespace {

using StatePtr = std::shared_ptr<Job::State>;

void RunOne(Job::State& job) {
    std::exception_ptr error;
    try {
        job.work();
    } catch (...) {
        error = std::current_exception();
    }
    job.work = nullptr;
    {
        std::lock_guard lock(job.mutex);
        job.error = error;
        job.done = true;
    }
    job.finished.notify_all();
}

class Pool {
public:
    ~Pool() { Stop(); }

    // False when there are no threads to hand the job to.
    bool Push(const StatePtr& job) {
        bool wake = false;
        {
            std::lock_guard lock(mutex_);
            if (count_ == 0) return false;
            if (threads_.empty()) Start();
            queue_.push_back(job);
            // A busy thread looks at the queue before it waits: signalling only idle ones
            // spares a load that hands over dozens of jobs a system call (and at times a wait
            // inside the signal) for each.
            wake = idle_ > 0;
        }
        if (wake) wake_.notify_one();
        return true;
    }

    // Takes a job no thread has started yet, for the caller to run.
    bool Claim(Job::State& job) {
        std::lock_guard lock(mutex_);
        if (job.claimed) return false;
        job.claimed = true;
        auto it = std::find_if(queue_.begin(), queue_.end(), [&](const StatePtr& q) { return q.get() == &job; });
        if (it != queue_.end()) queue_.erase(it);
        return true;
    }

    void SetCount(std::size_t count) {
        Stop();
        std::lock_guard lock(mutex_);
        count_ = count;
    }

    std::size_t Count() {
        std::lock_guard lock(mutex_);
        return count_;
    }

private:
    // Queued work is finished first: whoever handed it over may be waiting for it.
    void Stop() {
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            threads.swap(threads_);
        }
        wake_.notify_all();
        for (auto& t : threads) t.join();
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }

    void Start() {
        for (std::size_t i = 0; i < count_; ++i) threads_.emplace_back([this] { Loop(); });
    }

    void Loop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            --idle_;
            if (queue_.empty()) return;
            StatePtr job = std::move(queue_.front());
            queue_.pop_front();
            job->claimed = true;
            lock.unlock();
            RunOne(*job);
            job.reset();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<StatePtr> queue_;
    std::size_t idle_ = 0;  // threads waiting for work
    std::vector<std::thread> threads_;
    std::size_t count_ = Workers::DefaultCount();
    bool stopping_ = false;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

StaticReset reset_([] {
    if (ThePool().Count() != Workers::DefaultCount()) ThePool().SetCount(Workers::DefaultCount());
});

}  // namespace

void Job::Wait() const {
    if (!state_) return;
    // A finished job needs no pool: waits after a join stay safe however late they come.
    if (!Done() && ThePool().Claim(*state_)) RunOne(*state_);
    std::unique_lock lock(state_->mutex);
    state_->finished.wait(lock, [&] { return state_->done; });
    if (state_->error) std::rethrow_exception(state_->error);
}

bool Job::Done() const {
    if (!state_) return true;
    std::lock_guard lock(state_->mutex);
    return state_->done;
}

Job Workers::Run(std::function<void()> work) {
    auto state = std::make_shared<Job::State>();
    state->work = std::move(work);
    if (!ThePool().Push(state)) {
        state->claimed = true;
        RunOne(*state);
    }
    return Job(state);
}

std::size_t Workers::Count() { return ThePool().Count(); }
void Workers::SetCount(std::size_t count) { ThePool().SetCount(count); }

std::size_t Workers::DefaultCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores <= 1 ? 0 : std::min<std::size_t>(4, cores - 1);
}

}  // namespace engine
