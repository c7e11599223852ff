#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct ConsoleLine {
    LogLevel level;
    std::string text;
};

// The engine console: one line per message, level-prefixed, to stderr.
// Tests capture it instead (see Debug::Capture).
class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // While capturing, lines are kept in memory and not written to stderr.
    static void Capture(bool on);
    static const std::vector<ConsoleLine>& Captured();
    static void ClearCaptured();

    // Listener for every line written (the application's log-message event rides on it).
    using Listener = std::function<void(LogLevel, const std::string&)>;
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    static void Reset();
};

const char* LogLevelName(LogLevel level);

}  // namespace engine
