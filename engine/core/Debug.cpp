/*
 * Sends each console message either to an in-memory list, while capturing, or to stderr, and then
 * to the registered listeners. The three Log calls funnel into Write. One recursive mutex guards
 * the shared console state, and Write lets go of it before it calls the listeners.
 */
#include "engine/core/Debug.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace engine {
namespace {

struct ConsoleState {
    std::recursive_mutex mutex;
    bool capturing = false;
    std::vector<ConsoleLine> captured;
    std::map<int, Debug::Listener> listeners;
    int nextId = 1;
};

ConsoleState& State() {
    static ConsoleState state;
    return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Debug::Log(std::string_view message) { Write(LogLevel::Info, message); }
void Debug::LogWarning(std::string_view message) { Write(LogLevel::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogLevel::Error, message); }

void Debug::Write(LogLevel level, std::string_view message) {
    auto& s = State();
    // Listeners run from this copy after the lock is released, so one may add or remove listeners
    // without upsetting the loop; one removed meanwhile still gets the current message.
    std::map<int, Listener> listeners;
    {
        // Recursive: a listener may itself log (the log-upload service does).
        std::lock_guard lock(s.mutex);
        if (s.capturing) {
            s.captured.push_back({level, std::string(message)});
        } else {
            // A string_view need not end in a null byte, so its length is passed along.
            std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()),
                         message.data());
        }
        listeners = s.listeners;
    }
    std::string text(message);
    for (auto& [id, fn] : listeners) fn(level, text);
}

void Debug::Capture(bool on) {
    std::lock_guard lock(State().mutex);
    State().capturing = on;
}

const std::vector<ConsoleLine>& Debug::Captured() { return State().captured; }

void Debug::ClearCaptured() {
    std::lock_guard lock(State().mutex);
    State().captured.clear();
}

int Debug::AddListener(Listener listener) {
    std::lock_guard lock(State().mutex);
    int id = State().nextId++;
    State().listeners[id] = std::move(listener);
    return id;
}

void Debug::RemoveListener(int id) {
    std::lock_guard lock(State().mutex);
    State().listeners.erase(id);
}

// Leaves the capture switch and the id counter as they are, so an id handed out before a reset
// cannot later name somebody else's listener.
void Debug::Reset() {
    std::lock_guard lock(State().mutex);
    State().captured.clear();
    State().listeners.clear();
}

}  // namespace engine
