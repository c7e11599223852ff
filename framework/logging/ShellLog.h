#pragma once
#include <string>
#include <string_view>
#include <type_traits>

#include "framework/logging/LogSource.h"
#include "framework/logging/TextForm.h"

namespace Velkor::Tools {

class ConsoleTagEnablerObject;

// The framework's logging front end. Every operation has three forms that share a name:
//   Log(LogSource::Ads, text, values...)   tag "ads", filtered by the Ads switch;
//   Log("mytag", text, values...)          a custom tag: a string followed by a text;
//   Log(text)  or  Log(42, values...)       tag "shell", filtered by the Shell switch.
// As with overloads on (string tag, object text) against (object text), a string first
// argument followed by anything else is taken as the tag. The message is the text form
// of the text and of each value, joined by blanks. Warnings and errors are always written.
class ShellLog {
public:
    template <class... A>
    static void Log(LogSource source, const A&... values) {
        Write(LogType::Log, source, values...);
    }
    template <class First, class... A>
    static void Log(const First& first, const A&... values) {
        Write(LogType::Log, first, values...);
    }
    template <class... A>
    static void LogWarning(LogSource source, const A&... values) {
        Write(LogType::Warning, source, values...);
    }
    template <class First, class... A>
    static void LogWarning(const First& first, const A&... values) {
        Write(LogType::Warning, first, values...);
    }
    template <class... A>
    static void LogError(LogSource source, const A&... values) {
        Write(LogType::Error, source, values...);
    }
    template <class First, class... A>
    static void LogError(const First& first, const A&... values) {
        Write(LogType::Error, first, values...);
    }

    static void SubLog(const std::string& customTag, LogSource sourceTag, LogType type, const std::string& message);
    static bool CheckIfTagIsEnabled(LogSource tag, bool isCustomTag);
    static void CreateTagAsset();

    // The asset in use; reading it loads "Console/ConsoleTagEnablerObject" or creates one.
    static ConsoleTagEnablerObject& consoleTagEnablerObject();
    static void SetConsoleTagEnablerObject(ConsoleTagEnablerObject* asset);

    template <class... A>
    static std::string Message(const A&... values) {
        std::string out;
        bool first = true;
        ((out += (first ? "" : " "), out += ToText(values), first = false), ...);
        return out;
    }

private:
    template <class T>
    static constexpr bool IsText = std::is_convertible_v<const T&, std::string_view>;

    template <class Text, class... A>
    static void Write(LogType type, LogSource source, const Text& text, const A&... values) {
        SubLog("", source, type, Message(text, values...));
    }
    template <class First, class... A>
    static void Write(LogType type, const First& first, const A&... values) {
        if constexpr (IsText<First> && sizeof...(A) > 0) {
            WriteTagged(type, std::string_view(first), values...);
        } else {
            SubLog("", LogSource::Shell, type, Message(first, values...));
        }
    }
    template <class Text, class... A>
    static void WriteTagged(LogType type, std::string_view tag, const Text& text, const A&... values) {
        SubLog(std::string(tag), LogSource::Shell, type, Message(text, values...));
    }
};

}  // namespace Velkor::Tools
