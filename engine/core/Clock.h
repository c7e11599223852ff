#pragma once
#include <cstdint>
#include <memory>

namespace engine {

// The one source of time. Frames, physics steps, scaled and real time, UTC now,
// task timers and waits all read it, so a test that installs a ManualClock controls them all.
class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic seconds since an arbitrary origin.
    virtual double Now() const = 0;
    // Wall-clock UTC in Unix milliseconds.
    virtual int64_t UtcNowMs() const = 0;
    virtual bool IsManual() const { return false; }

    static Clock& Current();
    // Installs a clock; null restores the real clock.
    static void Install(std::shared_ptr<Clock> clock);
};

class RealClock final : public Clock {
public:
    double Now() const override;
    int64_t UtcNowMs() const override;
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(int64_t utcStartMs = 1767225600000);  // 2026-01-01T00:00:00Z
    double Now() const override;
    int64_t UtcNowMs() const override;
    bool IsManual() const override { return true; }
    void Advance(double seconds);
    void SetUtcNowMs(int64_t ms);

private:
    double now_ = 0.0;
    int64_t utcStartMs_;
};

}  // namespace engine
