/*
 * Checks how OnlineLogger gathers console lines into a stored session, and how the next start
 * uploads or drops the sessions of earlier runs. Lines collected during a frame are written when
 * it ends, under a key made from the session's timestamp, while a list of ids in DataSave tells
 * the next start which sessions to look for. Creating the logger triggers that clean-up, so the
 * tests set the install mode and seed old sessions before they first touch it.
 */
#include "persistence/onlinelog/OnlineLogger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../backend/BackendServer.h"
#include "engine/core/Debug.h"
#include "engine/core/SystemInfo.h"
#include "engine/testing/Harness.h"
#include "framework/logging/ConsoleTagEnablerObject.h"
#include "framework/logging/ShellLog.h"
#include "framework/threading/MainThreadExecutor.h"
#include "framework/velkorer/VelkorerChecker.h"
#include "persistence/cache/DataCache.h"
#include "persistence/userdata/DataSave.h"

namespace Velkor::Services::ExternalServices::DevTools {
namespace {

namespace json = Velkor::Libs::JSON;
using backend_test::BackendServer;
using backend_test::StepUntilSettled;

struct OnlineLoggerTest : ::testing::Test {
    engine::testing::Harness h;
    BackendServer server;

    OnlineLoggerTest() {
        Velkor::Tools::MainThreadExecutor::initMainThread();
        // The cache's own "Store Key" lines are on, so a feedback loop would show.
        Velkor::Tools::ShellLog::consoleTagEnablerObject().EnableTag(Velkor::Tools::LogSource::Shell, true);
        OnlineLoggerSettings::Instance()->serviceURL = server.Base() + "/api/public/logs/save";
        // These two values come back in each collected line as deviceId and deviceName.
        engine::SystemInfo::Set("device-1", "Phone X");
    }
    static void Tester(bool tester) {
        // The flag is captured by value because the reader is called after this function has
        // returned.
        Velkor::Tools::VelkorerChecker::SetInstallModeReader([tester] {
            return tester ? engine::InstallMode::DeveloperBuild : engine::InstallMode::Store;
        });
    }
    // An earlier run's session as the store would hold it.
    static void SeedSession(int64_t id, bool keep) {
        auto session = json::JSONObject::Make();
        // This flag marks a session that contained an error, which exempts it from the limit on
        // error-free ones.
        session["keepSession"] = keep;
        session["sessionId"] = "";
        auto logs = json::JSONArray::Make();
        auto item = json::JSONObject::Make();
        item["log"] = "line of " + std::to_string(id);
        logs->Add(item);
        session["logs"] = logs;
        DataCache::CacheJSONObject(OnlineLogger::cachedLogsKey + std::to_string(id), session);
        // Read, append and write back, so ids stay in seeding order. The pruning test relies on
        // this, as the earliest ids are the ones dropped.
        auto ids = OnlineLogger::ReadIdStore();
        ids.push_back(id);
        DataSave::Set(OnlineLogger::idStoreKey, ids);
    }
    static bool Stored(int64_t id) {
        json::JSONObjectPtr session;
        return OnlineLogger::TryGetSavedLogsSession(id, session);
    }
    // Polls for up to 500 rounds of 5 ms, about 2.5 seconds, until enough requests have arrived.
    // Twenty more frames let the replies be handled and any surplus upload show up, which is why
    // the end compares for equality and not for "at least".
    bool WaitForUploads(size_t count) {
        for (int i = 0; i < 500 && server.Count() < count; ++i) {
            h.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        for (int i = 0; i < 20; ++i) {
            h.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return server.Count() == count;
    }
};

TEST_F(OnlineLoggerTest, OnlyATestersInstallCollectsAnything) {
    Tester(false);
    OnlineLogger::InstantiateOnGameStart();
    auto& logger = OnlineLogger::Instance();
    EXPECT_FALSE(logger.IsActive());
    // An error is the strongest reason to keep a session, so if even this leaves no id behind,
    // nothing is being collected.
    engine::Debug::LogError("boom");
    h.Step(2);
    EXPECT_TRUE(OnlineLogger::ReadIdStore().empty());
    EXPECT_FALSE(h.ConsoleHas("Create Logger"));
}

TEST_F(OnlineLoggerTest, TheFirstRunStoresItsLinesOnceAFrameWithoutItsOwnWrites) {
    Tester(true);
    auto& logger = OnlineLogger::Instance();
    ASSERT_TRUE(logger.IsActive());
    // The id is listed as soon as the logger exists, before its session has been written, so a
    // listed id may have no session behind it.
    EXPECT_EQ(OnlineLogger::ReadIdStore(), std::vector<int64_t>{logger.SessionTimeStamp()});
    EXPECT_EQ(logger.GetCurrentLogsKey(), "OnlineLogger_CachedLogs_" + std::to_string(logger.SessionTimeStamp()));

    engine::Debug::Log("first");
    engine::Debug::LogWarning("careful");
    EXPECT_FALSE(logger.GetCurrentLogsObject());  // nothing written before the frame ends
    h.Step();
    auto session = logger.GetCurrentLogsObject();
    ASSERT_TRUE(session);
    EXPECT_FALSE(session["keepSession"].AsBool());
    EXPECT_EQ(session["sessionId"].Value(), "");
    auto logs = session["logs"].AsArray();
    ASSERT_EQ(logs.Count(), 2);  // "Create Logger" came before the subscription
    // Comparing the whole text pins the field names and their order. The date is copied from the
    // line itself because it changes with each run.
    EXPECT_EQ(logs[0].ToString(),
              R"({"log":"first","deviceId":"device-1","deviceName":"Phone X","service":")" +
                  engine::Application::Identifier() + R"(","date":")" + logs[0]["date"].Value() +
                  R"(","type":"app","logType":"log","stackTrace":"","env":"prod"})");
    EXPECT_EQ(logs[1]["logType"].Value(), "warning");
    const std::string date = logs[0]["date"].Value();
    // Matching the length of the sample, 28 characters, requires seven fractional digits and the
    // closing Z.
    EXPECT_EQ(date.size(), std::string("2020-01-31T12:34:56.1234567Z").size()) << date;
    EXPECT_EQ(date.back(), 'Z');
    // The write logged its own "Store Key" line, which is not collected: frames without
    // new lines leave the session as it is.
    EXPECT_TRUE(h.ConsoleHas("Store Key : OnlineLogger_CachedLogs_"));
    h.Step(5);
    EXPECT_EQ(logger.GetCurrentLogsObject()["logs"].Count(), 2);

    // One error turns keepSession on for the whole session, including the two harmless lines
    // collected before it.
    engine::Debug::LogError("broken");
    h.Step();
    EXPECT_TRUE(logger.GetCurrentLogsObject()["keepSession"].AsBool());
    EXPECT_EQ(logger.GetCurrentLogsObject()["logs"].Count(), 3);
    // The running session is only stored; uploading it is left to a later start.
    EXPECT_EQ(server.Count(), 0u);
}

TEST_F(OnlineLoggerTest, TheNextStartKeepsTenErrorFreeSessionsAndUploadsTheRest) {
    Tester(true);
    // Twelve error-free sessions exceed the limit of ten by two, so 1 and 2 are dropped. Sessions
    // 3 to 12 plus the kept 100 make the eleven uploads expected below.
    for (int64_t id = 1; id <= 12; ++id) SeedSession(id, false);
    SeedSession(100, true);
    // An id whose session is gone is dropped.
    auto ids = OnlineLogger::ReadIdStore();
    ids.insert(ids.begin(), 50);
    DataSave::Set(OnlineLogger::idStoreKey, ids);
    server.SetReply(200, R"({"status":1})");

    std::vector<bool> sent;
    auto& logger = OnlineLogger::Instance();
    // Subscribing after creation is early enough, since upload results are delivered during later
    // steps; all eleven reach this callback.
    logger.OnLogsSent([&](const json::JSONObjectPtr&, bool ok) { sent.push_back(ok); });
    EXPECT_FALSE(Stored(1));
    EXPECT_FALSE(Stored(2));
    ASSERT_TRUE(WaitForUploads(11));
    for (const auto& r : server.Requests()) {
        EXPECT_EQ(r.path, "/api/public/logs/save");
        ASSERT_FALSE(r.fields.empty());
        EXPECT_EQ(r.fields[0].first, "logs");
        // The field holds the bare array of lines, without the session object that wraps it in
        // storage.
        EXPECT_EQ(r.fields[0].second.rfind("[{\"log\":\"line of ", 0), 0u) << r.fields[0].second;
    }
    EXPECT_EQ(sent, std::vector<bool>(11, true));
    for (int64_t id : {3, 7, 12, 100}) EXPECT_FALSE(Stored(id)) << id;
    // Uploaded ids leave the list, and so does 50, which never had a session. Only the current run
    // remains.
    EXPECT_EQ(OnlineLogger::ReadIdStore(), std::vector<int64_t>{logger.SessionTimeStamp()});
    // The success lines of the uploads belong to this run's session.
    h.Step();
    auto session = logger.GetCurrentLogsObject();
    ASSERT_TRUE(session);
    EXPECT_NE(session.ToString().find("sent with success !"), std::string::npos);
}

TEST_F(OnlineLoggerTest, AFailedUploadKeepsTheSessionForTheNextStart) {
    Tester(true);
    SeedSession(5, true);
    server.SetReply(500, "down");
    std::vector<bool> sent;
    auto& logger = OnlineLogger::Instance();
    logger.OnLogsSent([&](const json::JSONObjectPtr&, bool ok) { sent.push_back(ok); });
    // The wait also shows that a failed upload is not retried in the frames that follow: the count
    // stays at one.
    ASSERT_TRUE(WaitForUploads(1));
    EXPECT_EQ(sent, std::vector<bool>{false});
    EXPECT_TRUE(h.ConsoleHas("[Online Logger] Failed to send log with id 5 to " + server.Base() +
                                 "/api/public/logs/save : ",
                             engine::LogLevel::Warning));
    EXPECT_TRUE(Stored(5));
    // The old id keeps its place ahead of the current one, so the next start will find the session
    // and can try again.
    EXPECT_EQ(OnlineLogger::ReadIdStore(), (std::vector<int64_t>{5, logger.SessionTimeStamp()}));
}

}  // namespace
}  // namespace Velkor::Services::ExternalServices::DevTools
