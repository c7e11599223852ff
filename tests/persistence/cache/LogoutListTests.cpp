// The list of envelopes to wipe on logout over a real store file: kept across restarts
// whatever its length, read from stores that hold it as one array, and never out of step
// with the envelopes when the process dies between writes.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/Prefs.h"
#include "engine/testing/Harness.h"
#include "framework/threading/MainThreadExecutor.h"
#include "persistence/cache/DataCache.h"
#include "persistence/cache/EnvelopeKeyList.h"

using namespace Velkor::Services;
namespace json = Velkor::Libs::JSON;
namespace fs = std::filesystem;

namespace {

constexpr size_t kSegment = EnvelopeKeyList::kSegmentKeys;

std::string Key(size_t i) { return "k" + std::to_string(i); }

std::string JsonList(const std::vector<std::string>& keys) {
    std::string text = "[";
    for (const auto& k : keys) text += (text.size() > 1 ? ",\"" : "\"") + k + "\"";
    return text + "]";
}

std::vector<std::string> Keys(size_t from, size_t to) {
    std::vector<std::string> keys;
    for (size_t i = from; i < to; ++i) keys.push_back(Key(i));
    return keys;
}

struct LogoutListTest : ::testing::Test {
    engine::testing::Harness h;
    fs::path dir;

    LogoutListTest() {
        Velkor::Tools::MainThreadExecutor::initMainThread();
        std::string pattern = (fs::temp_directory_path() / "golf-logout-list-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir = pattern;
    }
    ~LogoutListTest() override {
        engine::Prefs::OpenInMemory();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    fs::path StorePath() const { return dir / "prefs.db"; }

    // Lets go of the store file and removes it, for a case that starts from nothing.
    void EmptyStore() {
        engine::Prefs::OpenInMemory();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }

    // A restart: fresh cache state, the store read again from its file.
    void Reopen() {
        DataCache::Reset();
        ASSERT_TRUE(engine::Prefs::OpenFile(StorePath()));
    }

    static void Write(const std::string& key, bool keepOnLogout = false) {
        DataCache::CacheValue(key, json::JSONNodePtr(1), -1, TIME_UNIT::Milliseconds, keepOnLogout);
    }

    static std::string Stored(const std::string& key) { return engine::Prefs::GetString(key); }

    // The envelope keys among `keys` that the store still holds.
    static std::vector<std::string> Held(const std::vector<std::string>& keys) {
        std::vector<std::string> held;
        for (const auto& k : keys)
            if (engine::Prefs::HasKey(k)) held.push_back(k);
        return held;
    }
};

TEST_F(LogoutListTest, KeysAddedRemovedAndWipedSurviveARestart) {
    ASSERT_TRUE(engine::Prefs::OpenFile(StorePath()));
    size_t count = kSegment * 2 + kSegment / 2;
    std::vector<std::string> all = Keys(0, count);
    for (const auto& k : all) Write(k);
    Write("kept", true);
    // From the first, a middle and the last segment.
    std::vector<std::string> removed = {Key(0), Key(kSegment + 3), Key(count - 1)};
    for (const auto& k : removed) DataCache::RemoveOne(k);
    EXPECT_EQ(Stored("key_for_keys"), JsonList(Keys(1, kSegment)));

    Reopen();
    Write(Key(1));  // listed already: stays where it was
    Write("late");
    Reopen();
    DataCache::RemoveAll();
    all.push_back("late");
    EXPECT_EQ(Held(all), std::vector<std::string>{}) << "every listed envelope is wiped";
    EXPECT_TRUE(engine::Prefs::HasKey("kept"));
    // The wiped list is the single empty array it always was.
    EXPECT_EQ(Stored("key_for_keys"), "[]");
    EXPECT_FALSE(engine::Prefs::HasKey(EnvelopeKeyList::SegmentName(1)));

    Reopen();
    Write("after");
    EXPECT_EQ(Stored("key_for_keys"), R"(["after"])");
}

// A long list grows without its first array being written again.
TEST_F(LogoutListTest, ANewKeyLeavesTheFullSegmentsAlone) {
    ASSERT_TRUE(engine::Prefs::OpenFile(StorePath()));
    for (const auto& k : Keys(0, kSegment)) Write(k);
    std::string first = Stored("key_for_keys");
    Write("next");
    EXPECT_EQ(Stored("key_for_keys"), first);
    EXPECT_EQ(Stored(EnvelopeKeyList::SegmentName(1)), R"(["next"])");
}

// Stores written before the list was split hold it whole under "key_for_keys", of any
// length, sometimes with a key twice or with a text that is no list at all.
TEST_F(LogoutListTest, ListsStoredAsOneArrayLoadAndStayWhole) {
    std::vector<std::string> old = Keys(0, kSegment + 8);
    struct Case {
        const char* name;
        std::string storedList;
        std::vector<std::string> listed;  // what the logout wipe must reach
    } cases[] = {
        {"longer than a segment", JsonList(old), old},
        {"a key twice", JsonList({"a", "b", "a"}), {"a", "b"}},
        {"not an array", R"({"a":1})", {}},
        {"not JSON", "a,b", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyStore();
        ASSERT_TRUE(engine::Prefs::OpenFile(StorePath()));
        engine::Prefs::SetString("key_for_keys", c.storedList);
        std::vector<std::string> envelopes = c.listed;
        envelopes.push_back("unlisted");
        for (const auto& k : envelopes) engine::Prefs::SetString(k, R"({"data":[{"value":1}],"lifetime":-1,"date":0})");
        ASSERT_TRUE(engine::Prefs::Save());

        Reopen();
        if (!c.listed.empty()) Write(c.listed.front());
        Write("new");
        if (c.listed.size() >= kSegment) {
            EXPECT_EQ(Stored("key_for_keys"), c.storedList) << "rewritten for a new key";
        }
        Reopen();
        DataCache::RemoveAll();
        std::vector<std::string> wiped = c.listed;
        wiped.push_back("new");
        EXPECT_EQ(Held(wiped), std::vector<std::string>{});
        EXPECT_TRUE(engine::Prefs::HasKey("unlisted"));
    }
}

// Writes new envelopes until killed, telling the parent once it is well past one segment.
[[noreturn]] void WriteUntilKilled(const fs::path& store, int ready) {
    DataCache::Reset();
    if (!engine::Prefs::OpenFile(store)) _exit(2);
    for (size_t i = 0; i < 100000; ++i) {
        LogoutListTest::Write("crash_" + std::to_string(i));
        if (i == kSegment + 4 && ::write(ready, "r", 1) != 1) _exit(3);
    }
    _exit(0);
}

TEST_F(LogoutListTest, AProcessKilledBetweenWritesLeavesEveryStoredEnvelopeListed) {
    for (int delayMs : {0, 3, 17}) {
        SCOPED_TRACE(delayMs);
        EmptyStore();
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) WriteUntilKilled(StorePath(), pipeFds[1]);
        ::close(pipeFds[1]);
        // A writer stuck on a lock it inherited from another thread must fail the test,
        // not hang it.
        pollfd ready{pipeFds[0], POLLIN, 0};
        char byte = 0;
        bool started = ::poll(&ready, 1, 30000) == 1 && ::read(pipeFds[0], &byte, 1) == 1;
        ::close(pipeFds[0]);
        if (!started) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        ASSERT_TRUE(started) << "the writer died or hung before its first writes";
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer finished before it was killed";

        Reopen();
        std::vector<std::string> stored;
        for (const auto& [key, value] : engine::Prefs::Entries())
            if (key.rfind("crash_", 0) == 0) stored.push_back(key);
        EXPECT_GT(stored.size(), kSegment);
        DataCache::RemoveAll();
        EXPECT_EQ(Held(stored), std::vector<std::string>{}) << "an envelope outlived the wipe";
        for (const auto& entry : fs::directory_iterator(dir))
            EXPECT_EQ(entry.path().filename().string().find(".corrupt"), std::string::npos) << entry.path();
    }
}

}  // namespace
