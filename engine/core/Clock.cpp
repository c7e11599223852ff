/*
 * Serves monotonic seconds and UTC time from one installed clock, the real one until another is
 * installed. The pointer is read and swapped atomically, but the reference from Current does not
 * itself keep the clock alive. ManualClock keeps one counter and derives UTC from it by an offset,
 * so both advance together.
 */
#include "engine/core/Clock.h"

#include <atomic>
#include <chrono>
#include <cmath>

namespace engine {
namespace {

std::shared_ptr<Clock>& Installed() {
    static std::shared_ptr<Clock> clock = std::make_shared<RealClock>();
    return clock;
}

}  // namespace

Clock& Clock::Current() { return *std::atomic_load(&Installed()); }

void Clock::Install(std::shared_ptr<Clock> clock) {
    if (!clock) clock = std::make_shared<RealClock>();
    std::atomic_store(&Installed(), std::move(clock));
}

double RealClock::Now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int64_t RealClock::UtcNowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

ManualClock::ManualClock(int64_t utcStartMs) : utcStartMs_(utcStartMs) {}

double ManualClock::Now() const { return now_; }

int64_t ManualClock::UtcNowMs() const { return utcStartMs_ + static_cast<int64_t>(std::llround(now_ * 1000.0)); }

void ManualClock::Advance(double seconds) {
    if (seconds > 0) now_ += seconds;
}

// At 1.5 s, setting 5000 ms stores an offset of 3500, so UTC jumps while Now() stays put.
void ManualClock::SetUtcNowMs(int64_t ms) { utcStartMs_ = ms - static_cast<int64_t>(std::llround(now_ * 1000.0)); }

}  // namespace engine
