/*
 * Holds the application's settings, its focus, pause and quit state, handler lists, start-up hooks
 * and the screen size in process-wide statics. A change of focus, pause or quit is stored first,
 * then broadcast to components through Runtime, then passed to the registered handlers, so both
 * see the new state. Log lines reach log handlers through one listener on Debug, added with the
 * first of them. Reset puts the defaults back and drops the handlers, but keeps the hooks and the
 * two data folders.
 */
#include "engine/core/Application.h"

#include <map>
#include <mutex>

#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/core/Statics.h"

namespace engine {
namespace {

struct AppState {
    std::string version = "1.0.0";
    std::string identifier = "com.kvel.golf";
    std::string productName = "Golf";
    std::string companyName = "Kvel";
    bool editor = false;
    InstallMode installMode = InstallMode::Store;
    int targetFrameRate = -1;
    std::string persistentDataPath;
    std::string streamingAssetsPath;
    std::string language = "English";
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::vector<std::string> urls;
    bool focus = true;
    bool paused = false;
    bool quitting = false;
    int nextId = 1;
    std::map<int, Application::FocusHandler> focusHandlers, pauseHandlers;
    std::map<int, std::function<void()>> quitHandlers;
    std::map<int, Application::LogHandler> logHandlers;
    int consoleListener = 0;
};

AppState& S() {
    static AppState s;
    return s;
}

// Kept apart from AppState so that Reset leaves them alone: hooks register once at static
// initialisation and would not come back.
struct Hooks {
    std::vector<std::function<void()>> before, after;
};
Hooks& H() {
    static Hooks h;
    return h;
}

struct ScreenState {
    int width = 1080, height = 1920;
    float dpi = 420.f;
};
ScreenState& Scr() {
    static ScreenState s;
    return s;
}

// Anything but a warning or an error counts as Log, so Assert and Exception never come out of
// here.
LogType ToLogType(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return LogType::Warning;
        case LogLevel::Error: return LogType::Error;
        default: return LogType::Log;
    }
}

void EnsureConsoleListener() {
    auto& s = S();
    // Zero means no listener yet. A second one would hand each line to each handler twice.
    if (s.consoleListener) return;
    s.consoleListener = Debug::AddListener([](LogLevel level, const std::string& text) {
        // Iterates over a copy, so a handler may add or remove handlers meanwhile. The stack trace
        // passed on is always empty.
        auto handlers = S().logHandlers;
        for (auto& [id, h] : handlers) h(text, "", ToLogType(level));
    });
}

StaticReset appReset([] {
    Application::Reset();
    Screen::Reset();
});

}  // namespace

const std::string& Application::Version() { return S().version; }
const std::string& Application::Identifier() { return S().identifier; }
const std::string& Application::ProductName() { return S().productName; }
const std::string& Application::CompanyName() { return S().companyName; }
RuntimePlatform Application::Platform() { return RuntimePlatform::Android; }
InstallMode Application::GetInstallMode() { return S().installMode; }
void Application::SetInstallMode(InstallMode mode) { S().installMode = mode; }
bool Application::IsEditor() { return S().editor; }
void Application::SetIsEditor(bool editor) { S().editor = editor; }
int Application::TargetFrameRate() { return S().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }
const std::string& Application::PersistentDataPath() { return S().persistentDataPath; }
void Application::SetPersistentDataPath(std::string path) { S().persistentDataPath = std::move(path); }
const std::string& Application::StreamingAssetsPath() { return S().streamingAssetsPath; }
void Application::SetStreamingAssetsPath(std::string path) { S().streamingAssetsPath = std::move(path); }
const std::string& Application::SystemLanguage() { return S().language; }
void Application::SetSystemLanguage(std::string language) { S().language = std::move(language); }
NetworkReachability Application::InternetReachability() { return S().reachability; }
void Application::SetInternetReachability(NetworkReachability r) { S().reachability = r; }

std::string Application::ReachabilityName(NetworkReachability r) {
    switch (r) {
        case NetworkReachability::NotReachable: return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
    }
    // Reached only if the value was cast from a number outside the enum.
    return "NotReachable";
}

void Application::OpenURL(const std::string& url) { S().urls.push_back(url); }
const std::vector<std::string>& Application::OpenedURLs() { return S().urls; }

bool Application::HasFocus() { return S().focus; }
bool Application::IsPaused() { return S().paused; }
bool Application::IsQuitting() { return S().quitting; }
bool Application::QuitRequested() { return S().quitting; }

void Application::SetFocus(bool hasFocus) {
    S().focus = hasFocus;
    Runtime::BroadcastFocus(hasFocus);
    // The copy also means a handler removed during this round is still called in it, and one added
    // waits for the next change.
    auto handlers = S().focusHandlers;
    for (auto& [id, h] : handlers) h(hasFocus);
}

void Application::SetPaused(bool paused) {
    S().paused = paused;
    Runtime::BroadcastPause(paused);
    auto handlers = S().pauseHandlers;
    for (auto& [id, h] : handlers) h(paused);
}

void Application::Quit() {
    // A handler that calls Quit again returns here, as the flag is already set. Nothing in this
    // method ends the process; QuitRequested just reports the flag.
    if (S().quitting) return;
    S().quitting = true;
    Runtime::BroadcastQuit();
    auto handlers = S().quitHandlers;
    for (auto& [id, h] : handlers) h();
}

int Application::OnFocusChanged(FocusHandler handler) {
    // One counter numbers all four kinds of handler, so RemoveHandler can erase an id from each
    // map without knowing its kind. If a focus handler gets 1 and a quit handler 2, removing 2
    // leaves the first alone.
    int id = S().nextId++;
    S().focusHandlers[id] = std::move(handler);
    return id;
}

int Application::OnPauseChanged(FocusHandler handler) {
    int id = S().nextId++;
    S().pauseHandlers[id] = std::move(handler);
    return id;
}

int Application::OnQuitting(std::function<void()> handler) {
    int id = S().nextId++;
    S().quitHandlers[id] = std::move(handler);
    return id;
}

int Application::OnLogMessage(LogHandler handler) {
    EnsureConsoleListener();
    int id = S().nextId++;
    S().logHandlers[id] = std::move(handler);
    return id;
}

void Application::RemoveHandler(int id) {
    auto& s = S();
    s.focusHandlers.erase(id);
    s.pauseHandlers.erase(id);
    s.quitHandlers.erase(id);
    s.logHandlers.erase(id);
}

void Application::BeforeFirstSceneLoad(std::function<void()> hook) { H().before.push_back(std::move(hook)); }
void Application::AfterFirstSceneLoad(std::function<void()> hook) { H().after.push_back(std::move(hook)); }
void Application::RunBeforeFirstSceneLoadHooks() {
    // Hooks stay listed, so a second call runs them again. A hook must not add to this list, as
    // growing the vector would invalidate the loop.
    for (auto& h : H().before) h();
}
void Application::RunAfterFirstSceneLoadHooks() {
    for (auto& h : H().after) h();
}

void Application::Reset() {
    auto& s = S();
    // The listener has to go while its id is still known; once the state is replaced, the next
    // OnLogMessage would add another beside it.
    if (s.consoleListener) Debug::RemoveListener(s.consoleListener);
    std::string dataPath = s.persistentDataPath, streaming = s.streamingAssetsPath;
    // Sets nextId back to 1, so ids from before a reset may be given out again and must not be
    // kept.
    s = AppState{};
    // Folders are process settings made by the entry point, not run state.
    s.persistentDataPath = dataPath;
    s.streamingAssetsPath = streaming;
}

int Screen::Width() { return Scr().width; }
int Screen::Height() { return Scr().height; }
float Screen::Dpi() { return Scr().dpi; }
void Screen::Set(int width, int height, float dpi) { Scr() = {width, height, dpi}; }
void Screen::Reset() { Scr() = ScreenState{}; }

}  // namespace engine
