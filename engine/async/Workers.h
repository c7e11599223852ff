#pragma once
#include <cstddef>
#include <functional>
#include <memory>

namespace engine {

// One piece of work handed to the Workers. Waiting is the only way to its outcome, so what
// the work wrote to its own outputs is complete and visible once Wait returns.
class Job {
public:
    Job() = default;  // nothing to wait for
    // Blocks until the work has run; a job still queued runs on the caller instead of
    // keeping it idle. Rethrows what the work threw. Any thread; more than once is fine.
    void Wait() const;
    bool Done() const;

    struct State;

private:
    friend class Workers;
    explicit Job(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

// A few threads for pure work: work that reads and writes only what it was handed (an image
// file's bytes, a data file's text), never an engine object, so it may run beside the main
// thread and the result cannot depend on when it ran. The threads start on first use and
// are joined when the process ends; with one core (or a count of 0) Run does the work itself.
class Workers {
public:
    static Job Run(std::function<void()> work);
    // Threads in use: min(4, cores - 1) unless set.
    static std::size_t Count();
    // Joins the current threads (after their queued work) and uses `count` from now on;
    // 0 runs every job inline. Tests pin a count; a reset of the statics restores the default.
    static void SetCount(std::size_t count);
    static std::size_t DefaultCount();
};

}  // namespace engine
