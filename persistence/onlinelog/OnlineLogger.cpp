/*
 * Collects the log lines of the running session, writes them to the key-value cache under a key
 * made from the session's start time, and uploads the sessions left by earlier runs. The id store
 * lists those start times and is how a later run finds the sessions again. Lines enter through
 * OnLogReceived on any thread; the first one pending posts StoreSession to the main thread, which
 * writes the whole session anew. mutex_ guards the collected lines and the flags shared by the
 * two. A session leaves the cache once it has been uploaded or when HandleLogsLimit trims it.
 */
#include "persistence/onlinelog/OnlineLogger.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>

#include "engine/async/MainThread.h"
#include "engine/core/Debug.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "framework/velkorer/VelkorerChecker.h"
#include "framework/web/WebRequest.h"
#include "persistence/cache/DataCache.h"
#include "persistence/userdata/DataSave.h"

namespace Velkor::Services::ExternalServices::DevTools {

namespace {
namespace json = Velkor::Libs::JSON;

const auto reg = engine::reflect::Register<OnlineLoggerSettings, engine::Asset>(
                     "Velkor.Services.ExternalServices.DevTools.OnlineLoggerSettings")
                     .Field("serviceURL", &OnlineLoggerSettings::serviceURL);

// The start-up hook runs before the first scene, as on the device.
const bool hooked_ = [] {
    engine::Application::BeforeFirstSceneLoad(&OnlineLogger::InstantiateOnGameStart);
    return true;
}();

// Indexed in MakeItem by the numeric value of engine::LogType, so the order must follow that enum.
constexpr std::array<const char*, 5> kLogTypes = {"error", "assert", "warning", "log", "exception"};

// 2020-01-31T12:34:56.1234567Z: the clock gives milliseconds, the rest of the seven
// fraction digits are zero.
std::string IsoDate(int64_t ms) {
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    std::array<char, 96> text{};
    // tm_year counts from 1900 and tm_mon from 0; 1580474096123 ms gives
    // 2020-01-31T12:34:56.1230000Z.
    std::snprintf(text.data(), text.size(), "%04d-%02d-%02dT%02d:%02d:%02d.%03d0000Z", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms % 1000));
    return text.data();
}

std::string SessionKey(int64_t id) { return OnlineLogger::cachedLogsKey + std::to_string(id); }

void WriteIdStore(const std::vector<int64_t>& ids) { Velkor::Services::DataSave::Set(OnlineLogger::idStoreKey, ids); }
}  // namespace

std::string OnlineLogger::serviceURL() {
    const OnlineLoggerSettings* settings = OnlineLoggerSettings::Instance();
    return settings ? settings->serviceURL : std::string();
}

void OnlineLogger::InstantiateOnGameStart() {
    if (Velkor::Tools::VelkorerChecker::IsVelkorer("")) (void)Instance();
}

OnlineLogger::OnlineLogger() {
    // Instance() can also be called directly, so the check is repeated here; an inactive logger
    // registers no handlers and both handler numbers stay -1.
    if (!Velkor::Tools::VelkorerChecker::IsVelkorer("")) return;
    active_ = true;
    engine::Debug::Log("Create Logger");
    // Trimming comes before uploading so that dropped sessions are not sent, and both come before
    // the new id is stored: with no session cached under it yet, they would remove it from the id
    // store as stale.
    HandleLogsLimit();
    UploadSavedLogs();
    cachedLogs = json::JSONArray::Make();
    sessionTimeStamp = engine::Time::UtcNowMs();
    auto ids = ReadIdStore();
    ids.push_back(sessionTimeStamp);
    WriteIdStore(ids);
    logHandler_ = engine::Application::OnLogMessage(
        [this](const std::string& text, const std::string& stackTrace, engine::LogType type) {
            OnLogReceived(text, stackTrace, type);
        });
    quitHandler_ = engine::Application::OnQuitting([this] { StoreSession(); });
}

OnlineLogger::~OnlineLogger() {
    if (logHandler_ >= 0) engine::Application::RemoveHandler(logHandler_);
    if (quitHandler_ >= 0) engine::Application::RemoveHandler(quitHandler_);
}

std::string OnlineLogger::GetCurrentLogsKey() const { return SessionKey(sessionTimeStamp); }

// Reads the cache, not the lines in memory, so the result is null until the first StoreSession of
// this run has written.
json::JSONObjectPtr OnlineLogger::GetCurrentLogsObject() const {
    json::JSONObjectPtr session;
    return TryGetSavedLogsSession(sessionTimeStamp, session) ? session : json::JSONObjectPtr();
}

bool OnlineLogger::TryGetSavedLogsSession(int64_t id, json::JSONObjectPtr& session) {
    session = DataCache::GetJSONObject(SessionKey(id));
    return !session.IsNullLike();
}

std::vector<int64_t> OnlineLogger::ReadIdStore() {
    return Velkor::Services::DataSave::Get<std::vector<int64_t>>(idStoreKey, {});
}

// Callers that loop do so over their own copy of the ids, so rewriting the store here does not
// disturb their iteration.
void OnlineLogger::RemoveFromIdStore(int64_t id) {
    auto ids = ReadIdStore();
    if (auto at = std::find(ids.begin(), ids.end(), id); at != ids.end()) ids.erase(at);
    WriteIdStore(ids);
}

json::JSONObjectPtr OnlineLogger::MakeItem(const std::string& text, const std::string& stackTrace,
                                           engine::LogType type) {
    auto item = json::JSONObject::Make();
    item["log"] = text;
    item["deviceId"] = engine::SystemInfo::DeviceUniqueIdentifier();
    item["deviceName"] = engine::SystemInfo::DeviceModel();
    item["service"] = engine::Application::Identifier();
    item["date"] = IsoDate(engine::Time::UtcNowMs());
    item["type"] = "app";
    const auto index = static_cast<std::size_t>(type);
    item["logType"] = index < kLogTypes.size() ? kLogTypes[index] : "log";
    item["stackTrace"] = stackTrace;
    item["env"] = "prod";
    return item;
}

void OnlineLogger::OnLogReceived(const std::string& text, const std::string& stackTrace, engine::LogType type) {
    std::lock_guard lock(mutex_);
    // The session's own write logs a line; collecting it would make every write cause
    // another.
    if (storing_) return;
    // One error or exception marks the whole session, and HandleLogsLimit then does not trim it;
    // asserts and warnings have no such effect.
    if (type == engine::LogType::Error || type == engine::LogType::Exception) keepLogsSession = true;
    cachedLogs->Add(MakeItem(text, stackTrace, type));
    // One posted flush serves the lines that arrive before it runs: 50 lines in a row cause one
    // write holding all 50.
    if (flushPending_) return;
    flushPending_ = true;
    engine::MainThread::Post([this] { StoreSession(); });
}

void OnlineLogger::StoreSession() {
    json::JSONObjectPtr session = json::JSONObject::Make();
    {
        std::lock_guard lock(mutex_);
        // The posted flush and the quit handler both come here; if no line arrived in between, the
        // second one finds nothing pending and writes nothing.
        if (!flushPending_) return;
        flushPending_ = false;
        storing_ = true;
        session["keepSession"] = keepLogsSession;
        session["sessionId"] = "";
        session["logs"] = cachedLogs;
    }
    // The lock is released for the write because the write logs a line itself, and OnLogReceived
    // would then wait on a mutex its own thread holds. storing_ stays true meanwhile, so lines
    // arriving during the write are not collected.
    DataCache::CacheJSONObject(GetCurrentLogsKey(), session);
    std::lock_guard lock(mutex_);
    storing_ = false;
}

void OnlineLogger::HandleLogsLimit() {
    auto ids = ReadIdStore();
    if (ids.empty()) return;
    std::vector<int64_t> candidates;
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        json::JSONObjectPtr session;
        if (!TryGetSavedLogsSession(*it, session))
            RemoveFromIdStore(*it);
        else if (!session["keepSession"].AsBool())
            candidates.push_back(*it);
    }
    if (candidates.size() <= static_cast<std::size_t>(savedSessionsLimit)) return;
    std::sort(candidates.begin(), candidates.end(), std::greater<>());
    // The list is sorted newest first, so the reverse walk starts at the oldest and stops before
    // the ten newest: with 12 candidates the two oldest go. The size check above keeps rend() -
    // savedSessionsLimit within the range.
    for (auto it = candidates.rbegin(); it != candidates.rend() - savedSessionsLimit; ++it) {
        DataCache::RemoveOne(SessionKey(*it));
        RemoveFromIdStore(*it);
    }
}

void OnlineLogger::UploadSavedLogs() {
    auto ids = ReadIdStore();
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        json::JSONObjectPtr session;
        if (TryGetSavedLogsSession(*it, session))
            SendLogsRequest(FormatLogsRequest(session["logs"].AsArray()), *it);
        else
            RemoveFromIdStore(*it);
    }
}

json::JSONObjectPtr OnlineLogger::FormatLogsRequest(const json::JSONArrayPtr& logs) {
    auto request = json::JSONObject::Make();
    request["logs"] = logs.IsNullLike() ? json::JSONArray::Make() : logs;
    return request;
}

int OnlineLogger::OnLogsSent(LogsSentEvent handler) {
    LogsSent.push_back(std::move(handler));
    return static_cast<int>(LogsSent.size()) - 1;
}

void OnlineLogger::SendLogsRequest(const json::JSONObjectPtr& request, int64_t id) {
    const std::string url = serviceURL();
    // Seconds: the upload gives up after five.
    Velkor::Tools::WebRequest::PostRequest(url, request, kUploadTimeoutSeconds)
        .Done(
            [this, request, id](const json::JSONNodePtr&) {
                engine::Debug::Log("[Online Logger] Logs with id " + std::to_string(id) + " sent with success !");
                // Only a successful upload removes the session and its id here; after a failure
                // both stay, and the next start tries again unless the session is trimmed first.
                DataCache::RemoveOne(SessionKey(id));
                RemoveFromIdStore(id);
                for (const auto& handler : LogsSent) handler(request, true);
            },
            [this, request, id, url](std::exception_ptr error) {
                engine::Debug::LogWarning("[Online Logger] Failed to send log with id " + std::to_string(id) + " to " +
                                          url + " : " + engine::ExceptionMessage(error));
                for (const auto& handler : LogsSent) handler(request, false);
            });
}

}  // namespace Velkor::Services::ExternalServices::DevTools
