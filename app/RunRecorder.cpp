/*
 * Turns calls, events and console lines into JSON lines in a file while the game runs. Open
 * creates the file and the constructor subscribes one callback per source; each callback converts
 * its arguments to JSON and hands named fields to Write, which adds the time and frame. Write can
 * run on several threads, so a mutex guards the stream, and a frame system copies the clock into
 * atomics for threads other than the main one. Flush reports whether the writing worked, and the
 * destructor unsubscribes.
 */
#include "RunRecorder.h"

#include <array>
#include <charconv>
#include <cmath>

#include "PrivateFile.h"
#include "analytics/providers/ProviderObserver.h"
#include "device/CallLog.h"
#include "device/java/JavaObject.h"
#include "engine/async/MainThread.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace golf {
namespace {

using Json = nlohmann::ordered_json;
using device::java::JavaKind;
using device::java::JavaValue;
namespace analytics = Velkor::Services::ExternalServices::Analytics;

// A float as the shortest decimal that reads back to it (0.1f is 0.1, not 0.100000001490116).
Json Number(float value) {
    // JSON has no NaN or infinity, so they are recorded as null.
    if (!std::isfinite(value)) return nullptr;
    std::array<char, 32> text{};
    auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value);
    return std::stod(std::string(text.data(), end));
}

// Objects keep only their class: an address would make two runs of one script differ.
Json FromJava(const JavaValue& v) {
    switch (v.Kind()) {
        case JavaKind::Null: return nullptr;
        case JavaKind::Int: return v.As<int32_t>();
        case JavaKind::Long: return v.As<int64_t>();
        case JavaKind::Bool: return v.As<bool>();
        case JavaKind::Float: return Number(v.As<float>());
        case JavaKind::Double: return v.As<double>();
        case JavaKind::String: return v.As<std::string>();
        case JavaKind::LongArray: return v.As<std::vector<int64_t>>();
        case JavaKind::IntArray: return v.As<std::vector<int32_t>>();
        case JavaKind::StringArray: return v.As<std::vector<std::string>>();
        case JavaKind::Proxy: return Json{{"proxy", v.ToString()}};
        case JavaKind::Object: break;
    }
    auto object = v.As<device::java::JavaRef>();
    // A hash map is the exception: its entries are written out, each value through FromJava again,
    // so nested maps keep their contents.
    auto* map = dynamic_cast<const device::java::JavaHashMap*>(object.get());
    if (!map) return Json{{"object", object->ClassName()}};
    Json entries = Json::object();
    for (auto& [key, value] : map->Entries())
        entries[key.Kind() == JavaKind::String ? key.As<std::string>() : key.ToString()] = FromJava(value);
    return Json{{"map", entries}};
}

Json FromArgs(const device::java::JavaArgs& args) {
    Json out = Json::array();
    for (auto& a : args) out.push_back(FromJava(a));
    return out;
}

// The alternatives are tried one by one; a parameter holding none of them becomes null, so its key
// still shows in the record.
Json FromParameter(const analytics::EventParameter& p) {
    if (auto* s = std::get_if<std::string>(&p)) return *s;
    if (auto* i = std::get_if<int>(&p)) return *i;
    if (auto* f = std::get_if<float>(&p)) return Number(*f);
    if (auto* b = std::get_if<bool>(&p)) return *b;
    return nullptr;
}

const char* LevelText(engine::LogLevel level) {
    switch (level) {
        case engine::LogLevel::Warning: return "warning";
        case engine::LogLevel::Error: return "error";
        case engine::LogLevel::Info: break;
    }
    return "info";
}

}  // namespace

engine::Result<std::unique_ptr<RunRecorder>> RunRecorder::Open(const std::string& path) {
    // A record holds the phone's identifiers and the player's events: the owner's eyes only.
    std::ofstream out = OpenPrivateFile(path);
    if (!out) return engine::Error{"cannot write the record to " + path};
    return std::make_unique<RunRecorder>(std::move(out), path);
}

RunRecorder::RunRecorder(std::ofstream out, std::string path) : out_(std::move(out)), path_(std::move(path)) {
    Subscribe();
}

// Every callback captures this, so all five are removed while the members still exist. The mutex
// is taken only after that, so no removal runs while holding a lock that Write needs.
RunRecorder::~RunRecorder() {
    device::java::RemoveCallListener(javaListener_);
    device::CallLog::RemoveSdkListener(sdkListener_);
    analytics::ProviderObserver::Unlisten(analyticsListener_);
    engine::Debug::RemoveListener(consoleListener_);
    engine::Runtime::RemoveSystem(frameSystem_);
    std::lock_guard lock(mutex_);
    out_.flush();
}

engine::Result<> RunRecorder::Flush() {
    std::lock_guard lock(mutex_);
    out_.flush();
    // A stream keeps its error bits once a write has failed, so good() after the flush speaks for
    // earlier lines too, not just for the buffered rest.
    if (out_.good()) return {};
    return engine::Error{"could not write the whole record to " + path_};
}

void RunRecorder::Subscribe() {
    // Stores the frame's time and number in the Input phase for Write to use on other threads.
    // Until it first runs, both atomics are 0.
    frameSystem_ = engine::Runtime::AddSystem(engine::Phase::Input, [this] {
        frameTime_ = engine::Clock::Current().Now();
        frame_ = engine::Time::FrameCount();
    }, -100);
    javaListener_ = device::java::AddCallListener([this](const std::string& owner, const std::string& method,
                                                         const device::java::JavaArgs& args) {
        Write({{"kind", "java"}, {"class", owner}, {"method", method}, {"args", FromArgs(args)}});
    });
    sdkListener_ = device::CallLog::AddSdkListener([this](const std::string& sdk, const device::Call& call) {
        Write({{"kind", "sdk"}, {"sdk", sdk}, {"call", call.method}, {"args", FromArgs(call.args)}});
    });
    analyticsListener_ = analytics::ProviderObserver::Listen(
        [this](const std::string& provider, const std::string& event, float value, const analytics::EventParameters& ps) {
            Json params = Json::object();
            for (auto& [key, p] : ps) params[key] = FromParameter(p);
            Write({{"kind", "analytics"}, {"provider", provider}, {"event", event}, {"value", Number(value)},
                   {"params", params}});
        });
    consoleListener_ = engine::Debug::AddListener([this](engine::LogLevel level, const std::string& text) {
        Write({{"kind", "console"}, {"level", LevelText(level)}, {"text", text}});
    });
}

void RunRecorder::Write(const Json& fields) {
    // Picks between the live clock and the stored frame values for both stamps. As an example of
    // the rounding, 1/60 s is 16666.67 microseconds, rounds to 16667 and is written as 0.016667.
    bool main = engine::MainThread::IsMainThread();
    // Microseconds are plenty at 60 frames a second, and hide the sum's rounding noise.
    double t = std::round((main ? engine::Clock::Current().Now() : frameTime_.load()) * 1e6) / 1e6;
    Json line = {{"t", t},
                 {"frame", main ? engine::Time::FrameCount() : frame_.load()}};
    for (auto& [key, value] : fields.items()) line[key] = value;
    // Text that is not UTF-8 (a binary blob in a log line) is written with replacement
    // characters rather than dropping the line.
    std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace);
    // The line is built before the lock is taken, so threads wait for each other only while the
    // stream is written. dump escapes newlines inside strings and adds none without indentation,
    // so one record stays on one line.
    std::lock_guard lock(mutex_);
    out_ << text << '\n';
}

}  // namespace golf
