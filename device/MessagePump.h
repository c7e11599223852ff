#pragma once
#include <functional>

namespace device {

// When a simulated part answers. Now is the next frame, as a message sent from another
// thread arrives on the phone; AfterFrames waits that many frames more; Never drops it.
struct Reply {
    enum class When { Now, AfterFrames, Never };
    When when = When::Now;
    int frames = 0;

    static Reply Immediately() { return {When::Now, 0}; }
    static Reply After(int frames) { return {When::AfterFrames, frames}; }
    static Reply NoReply() { return {When::Never, 0}; }
};

// Holds device answers until their frame; they run on the main thread at the start of
// the frame, before the main-thread queue drains, so messages they send arrive that frame.
class MessagePump {
public:
    // Safe from any thread.
    static void Schedule(Reply reply, std::function<void()> action);
    static size_t PendingCount();
    static void Reset();
};

}  // namespace device
