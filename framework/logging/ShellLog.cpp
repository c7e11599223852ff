/*
 * Tags, filters and writes the framework's log lines. A message arrives in SubLog with its text
 * already built, takes its tag, passes the switch lookup if it is a plain log, and goes to
 * engine::Debug. The switches live in one asset shared through Held(); the first lookup loads or
 * creates it and later ones reuse it.
 */
#include "framework/logging/ShellLog.h"

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Ref.h"
#include "engine/core/Statics.h"
#include "framework/logging/ConsoleTagEnablerObject.h"

namespace Velkor::Tools {

namespace {
constexpr const char* kAssetPath = "Console/ConsoleTagEnablerObject";

engine::Ref<ConsoleTagEnablerObject>& Held() {
    static engine::Ref<ConsoleTagEnablerObject> asset;
    return asset;
}

// Once this empties the reference, the next lookup goes through CreateTagAsset again.
const engine::StaticReset reset_([] { Held().Reset(); });

engine::LogLevel LevelOf(LogType type) {
    switch (type) {
        case LogType::Warning: return engine::LogLevel::Warning;
        case LogType::Error: return engine::LogLevel::Error;
        case LogType::Log: break;
    }
    return engine::LogLevel::Info;
}
}  // namespace

void ShellLog::SubLog(const std::string& customTag, LogSource sourceTag, LogType type, const std::string& message) {
    // An empty custom tag counts as none, so Log("", "x") is written under the shell tag.
    const std::string& tag = customTag.empty() ? LogSourceTag(sourceTag) : customTag;
    // The type is tested first, so warnings and errors neither consult the switches nor cause the
    // asset to be loaded.
    if (type == LogType::Log && !CheckIfTagIsEnabled(sourceTag, !customTag.empty())) return;
    engine::Debug::Write(LevelOf(type), "[" + tag + "]: " + message);
}

bool ShellLog::CheckIfTagIsEnabled(LogSource tag, bool isCustomTag) {
    ConsoleTagEnablerObject& asset = consoleTagEnablerObject();
    return isCustomTag ? asset.AreCustomTagsEnabled() : asset.IsTagEnabled(tag);
}

void ShellLog::CreateTagAsset() {
    // An asset given to SetConsoleTagEnablerObject is kept; after setting null, the next lookup
    // loads again.
    if (Held()) return;
    ConsoleTagEnablerObject* loaded = nullptr;
    try {
        loaded = engine::Resources::Load<ConsoleTagEnablerObject>(kAssetPath);
    } catch (const std::exception& e) {
        // Logging never fails its caller: a broken asset counts as a missing one.
        engine::Debug::LogError(std::string("[shell]: ") + e.what());
    }
    if (!loaded) {
        // Made in code so that a build without the asset still logs custom tags.
        loaded = static_cast<ConsoleTagEnablerObject*>(
            &engine::Resources::Add(kAssetPath, std::make_unique<ConsoleTagEnablerObject>()));
    }
    Held() = loaded;
}

ConsoleTagEnablerObject& ShellLog::consoleTagEnablerObject() {
    CreateTagAsset();
    return *Held();
}

void ShellLog::SetConsoleTagEnablerObject(ConsoleTagEnablerObject* asset) { Held() = asset; }

}  // namespace Velkor::Tools
