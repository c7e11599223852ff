#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "framework/json/JSON.h"
#include "framework/singletons/AssetSingleton.h"
#include "framework/singletons/Singleton.h"

namespace Velkor::Services::ExternalServices::DevTools {

// Where testers' logs go ("ShellData/OnlineLoggerSettings"): the log service's save
// address. Only its path is fixed; the host is a setting.
class OnlineLoggerSettings : public Velkor::Tools::AssetSingleton<OnlineLoggerSettings> {
public:
    std::string serviceURL;
    void OnInit() override {}
};

// On an internal tester's install: keeps every log line of a run as one session in the
// key-value cache, and at the next start uploads the sessions of earlier runs (keeping at
// most ten error-free ones). Inert everywhere else.
//
// Unlike a plain per-line rewrite, the session is written at most once a frame, and the
// lines the write itself logs (the cache's own "Store Key" line) are not collected, so a
// line never feeds another.
class OnlineLogger : public Velkor::Tools::Singleton<OnlineLogger> {
public:
    static inline const std::string idStoreKey = "OnlineLogger_IdStore";
    static inline const std::string cachedLogsKey = "OnlineLogger_CachedLogs_";
    static constexpr int savedSessionsLimit = 10;
    static constexpr int kUploadTimeoutSeconds = 5;

    using LogsSentEvent = std::function<void(const Velkor::Libs::JSON::JSONObjectPtr& request, bool success)>;

    OnlineLogger();
    ~OnlineLogger();

    static void InstantiateOnGameStart();
    static void DestroyInstance() {}
    static std::string serviceURL();

    bool IsActive() const { return active_; }
    int64_t SessionTimeStamp() const { return sessionTimeStamp; }
    bool KeepLogsSession() const { return keepLogsSession; }

    std::string GetCurrentLogsKey() const;
    Velkor::Libs::JSON::JSONObjectPtr GetCurrentLogsObject() const;
    static bool TryGetSavedLogsSession(int64_t id, Velkor::Libs::JSON::JSONObjectPtr& session);
    void OnLogReceived(const std::string& text, const std::string& stackTrace, engine::LogType type);
    static void HandleLogsLimit();
    void UploadSavedLogs();
    static Velkor::Libs::JSON::JSONObjectPtr FormatLogsRequest(const Velkor::Libs::JSON::JSONArrayPtr& logs);
    void SendLogsRequest(const Velkor::Libs::JSON::JSONObjectPtr& request, int64_t id);
    static void RemoveFromIdStore(int64_t id);
    static std::vector<int64_t> ReadIdStore();

    // Writes the pending lines now (the per-frame flush, and at quit).
    void StoreSession();

    int OnLogsSent(LogsSentEvent handler);

private:
    static Velkor::Libs::JSON::JSONObjectPtr MakeItem(const std::string& text, const std::string& stackTrace,
                                                      engine::LogType type);

    bool active_ = false;
    int64_t sessionTimeStamp = 0;
    Velkor::Libs::JSON::JSONArrayPtr cachedLogs = Velkor::Libs::JSON::JSONArray::Make();
    bool keepLogsSession = false;
    std::vector<LogsSentEvent> LogsSent;
    int logHandler_ = -1;
    int quitHandler_ = -1;
    // Lines may arrive from any thread; the session is written on the main thread.
    mutable std::mutex mutex_;
    bool flushPending_ = false;
    bool storing_ = false;
};

}  // namespace Velkor::Services::ExternalServices::DevTools
