#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class RuntimePlatform { LinuxPlayer = 13, Android = 11 };
enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };
enum class InstallMode { Unknown = 0, Store = 1, DeveloperBuild = 2, Adhoc = 3, Enterprise = 4, Editor = 5 };
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// What the application knows about itself and its device. The game was made for phones,
// so the platform reads Android wherever code branches on it.
class Application {
public:
    static const std::string& Version();
    static const std::string& Identifier();
    static const std::string& ProductName();
    static const std::string& CompanyName();
    static RuntimePlatform Platform();
    static InstallMode GetInstallMode();
    // How this build says it was installed (a build setting; store by default).
    static void SetInstallMode(InstallMode mode);
    static bool IsEditor();
    static void SetIsEditor(bool editor);
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    static const std::string& PersistentDataPath();
    static void SetPersistentDataPath(std::string path);
    static const std::string& StreamingAssetsPath();
    static void SetStreamingAssetsPath(std::string path);
    static const std::string& SystemLanguage();  // e.g. "English", "Chinese"
    static void SetSystemLanguage(std::string language);
    static NetworkReachability InternetReachability();
    static void SetInternetReachability(NetworkReachability reachability);
    static std::string ReachabilityName(NetworkReachability reachability);

    // Recorded; a window build may also hand it to the desktop.
    static void OpenURL(const std::string& url);
    static const std::vector<std::string>& OpenedURLs();

    static bool HasFocus();
    static bool IsPaused();
    static bool IsQuitting();
    // Raise OnApplicationFocus / OnApplicationPause / OnApplicationQuit on every enabled
    // component of the active objects, then the matching events.
    static void SetFocus(bool hasFocus);
    static void SetPaused(bool paused);
    static void Quit();
    static bool QuitRequested();

    using FocusHandler = std::function<void(bool)>;
    static int OnFocusChanged(FocusHandler handler);
    static int OnPauseChanged(FocusHandler handler);
    static int OnQuitting(std::function<void()> handler);
    // Every console line, synchronously on the thread that wrote it: (message, stack trace, type).
    using LogHandler = std::function<void(const std::string&, const std::string&, LogType)>;
    static int OnLogMessage(LogHandler handler);
    static void RemoveHandler(int id);

    // Process hooks, registered at static initialisation: run before the first scene loads,
    // and after it has loaded.
    static void BeforeFirstSceneLoad(std::function<void()> hook);
    static void AfterFirstSceneLoad(std::function<void()> hook);
    static void RunBeforeFirstSceneLoadHooks();
    static void RunAfterFirstSceneLoadHooks();

    static void Reset();
};

class Screen {
public:
    static int Width();
    static int Height();
    // Dots per inch; 0 when unknown.
    static float Dpi();
    static void Set(int width, int height, float dpi);
    static void Reset();
};

}  // namespace engine
