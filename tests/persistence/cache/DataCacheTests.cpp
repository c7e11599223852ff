/*
 * Covers DataCache from its plain typed values to its envelopes with a lifetime, including the key
 * lists, logout, stored text that is broken, writes from another thread and masked log lines. A
 * write goes to memory and to Prefs, and reads prefer memory, so tests that mean to read the
 * stored text first clear the memory or write to Prefs directly. The harness supplies the clock
 * that lifetimes are measured on and the frames in which queued writes run. OnGameStart loads the
 * key list, and Save writes it back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <thread>

#include "engine/core/Application.h"
#include "engine/storage/Prefs.h"
#include "engine/testing/Harness.h"
#include "framework/logging/ConsoleTagEnablerObject.h"
#include "framework/logging/ShellLog.h"
#include "framework/threading/MainThreadExecutor.h"
#include "persistence/cache/DataCache.h"

using namespace Velkor::Services;
namespace json = Velkor::Libs::JSON;

namespace {

// A minimal record with one number. It has no identity of its own, so the tests compare pointers
// when they need to know whether two reads gave the same object.
struct Point : json::JSONBasedClass {
    int x = 0;
    using JSONBasedClass::Init;
    void Init(const json::JSONObjectPtr& o) override { x = o["x"].AsInt(); }
    json::JSONObjectPtr ToJSON() const override {
        auto o = json::JSONObject::Make();
        o["x"] = x;
        return o;
    }
};

Velkor::Libs::JSON::JSONPtr<Point> MakePoint(int x) {
    auto p = Velkor::Libs::JSON::MakeNode<Point>();
    p->x = x;
    return p;
}

struct DataCacheTest : ::testing::Test {
    engine::testing::Harness h;
    // Needed before the first write: DataCache tells main-thread writes from worker writes, which
    // wait for a frame.
    DataCacheTest() { Velkor::Tools::MainThreadExecutor::initMainThread(); }
    // Reads the raw text from the store, past the memory of DataCache.
    std::string Stored(const std::string& key) { return engine::Prefs::GetString(key); }
};

TEST_F(DataCacheTest, TypedValuesUseTheirSlotsAndTheMirror) {
    DataCache::SetBool("b", true);
    engine::Prefs::SetInt("five", 5);
    // This is -(2^53 + 1), which a double cannot hold exactly, so the test would fail if longs
    // were passed through floating point.
    DataCache::SetLong("l", -9007199254740993LL);
    // Booleans share the integer slot: true is stored as 1, and a nonzero integer such as 5 reads
    // as true.
    EXPECT_EQ(DataCache::GetInt("b"), 1);
    EXPECT_TRUE(DataCache::GetBool("five"));
    EXPECT_EQ(DataCache::GetLong("l"), -9007199254740993LL);
    EXPECT_EQ(Stored("l"), "-9007199254740993");
    EXPECT_EQ(DataCache::GetLong("missing"), 0);
    EXPECT_EQ(DataCache::GetLong("missing", 7), 7);
    DataCache::DeleteKey("l");
    EXPECT_EQ(DataCache::GetLong("l"), 0);
    engine::Prefs::SetString("bad", "12x");
    // The whole text must be a number; trailing characters make the read throw instead of
    // returning 12.
    EXPECT_THROW(DataCache::GetLong("bad"), std::invalid_argument);
}

TEST_F(DataCacheTest, ObjectsAndDictionariesUseTheWrapperForms) {
    DataCache::SetObject("list", std::vector<std::string>{"a", "b"});
    EXPECT_EQ(Stored("list"), R"({"value":["a","b"]})");
    DataCache::SetDictionary("dict", std::map<std::string, int>{{"k", 1}, {"m", 2}});
    EXPECT_EQ(Stored("dict"), R"({"keys":["k","m"],"values":[1,2]})");
    // The mirror wins over a later string write of the same key.
    DataCache::SetString("list", "abc");
    EXPECT_EQ(DataCache::GetObject<std::vector<std::string>>("list"), (std::vector<std::string>{"a", "b"}));
    // Without the mirror the stored text is read back.
    engine::Prefs::SetString("other", R"({"keys":["x","x"],"values":[1,2]})");
    auto read = DataCache::GetDictionary<std::map<std::string, int>>("other");
    EXPECT_EQ(read.at("x"), 2);  // a repeated key keeps its last value
    // Memory keeps the value with its type, so asking for an int under a key that holds a
    // dictionary throws instead of returning a default.
    EXPECT_THROW(DataCache::GetObject<int>("dict"), std::bad_any_cast);
}

TEST_F(DataCacheTest, ExpiringValuesReadAsDefaultsOnceDue) {
    DataCache::SetInt("i", 4, 5, TIME_UNIT::Seconds);
    // One millisecond before the lifetime of five seconds ends, so the value is still readable.
    h.Clock().Advance(4.999);
    EXPECT_EQ(DataCache::GetTemporaryInt("i"), 4);
    h.Clock().Advance(0.001);
    // Exactly five seconds have passed; the end of the lifetime already counts as expired.
    EXPECT_EQ(DataCache::GetTemporaryInt("i"), 0);
    EXPECT_EQ(DataCache::GetTemporaryInt("i", 9), 9);
    // A lifetime of zero is due at the moment of writing.
    DataCache::SetInt("zero", 1, 0, TIME_UNIT::Seconds);
    EXPECT_EQ(DataCache::GetTemporaryInt("zero"), 0);
    DataCache::SetFloat("f", 1.5f, 1, TIME_UNIT::Hours);
    // Removes the value from the store while its hour is still running; the read then falls back
    // to the given default.
    engine::Prefs::DeleteKey("f");
    EXPECT_FLOAT_EQ(DataCache::GetTemporaryFloat("f", 2.5f), 2.5f);
}

TEST_F(DataCacheTest, KeyListIsWrittenBySaveAndReachesTheStoreOneSaveLate) {
    DataCache::OnGameStart();
    DataCache::SetInt("a", 1);
    DataCache::Save();
    // The list is put together before its own key is recorded, so the first save does not mention
    // DataCache_Keys.
    EXPECT_EQ(Stored("DataCache_Keys"), R"({"value":["a"]})");
    DataCache::SetInt("b", 1);
    DataCache::Save();
    // The first save listed its own key, which therefore stands before "b", written later.
    EXPECT_EQ(Stored("DataCache_Keys"), R"({"value":["a","DataCache_Keys","b"]})");
}

// A stored list may hold a key twice: deleting one copy leaves the key listed.
TEST_F(DataCacheTest, TypedKeysAreListedOnceAfterDeletesOfAStoredListWithACopy) {
    engine::Prefs::SetString("DataCache_Keys", R"({"value":["a","b","a"]})");
    DataCache::OnGameStart();
    using Keys = std::vector<std::string>;
    DataCache::SetInt("a", 1);
    DataCache::SetInt("c", 1);
    // "a" is already listed and is not added again; "c" is new and goes to the end.
    EXPECT_EQ(DataCache::GetSavedKeys(), (Keys{"a", "b", "a", "c"}));
    DataCache::DeleteKey("a");
    DataCache::SetInt("a", 2);
    // The delete took out the first copy only. The remaining one still counts as listed, so the
    // write that followed added nothing.
    EXPECT_EQ(DataCache::GetSavedKeys(), (Keys{"b", "a", "c"}));
    DataCache::DeleteKey("a");
    DataCache::SetInt("a", 3);
    // With the last copy deleted, "a" is unknown again and the next write appends it at the end.
    EXPECT_EQ(DataCache::GetSavedKeys(), (Keys{"b", "c", "a"}));
}

// A lifetime of -1 lasts past a million seconds and 0 has expired at once. With 5 seconds the
// value is present after 4.9 and gone at exactly 5.0.
TEST_F(DataCacheTest, EnvelopesExpireAndKeepTheirLifetime) {
    struct Case {
        int64_t time;
        TIME_UNIT unit;
        double readAfter;
        bool present;
    } cases[] = {{-1, TIME_UNIT::Milliseconds, 1e6, true},
                 {0, TIME_UNIT::Milliseconds, 0, false},
                 {5, TIME_UNIT::Seconds, 4.9, true},
                 {5, TIME_UNIT::Seconds, 5.0, false}};
    int i = 0;
    for (auto& c : cases) {
        // The clock keeps running from case to case, so each case writes its own key with a fresh
        // date.
        std::string key = "k" + std::to_string(i++);
        DataCache::CacheValue(key, json::JSONNodePtr(3), c.time, c.unit);
        h.Clock().Advance(c.readAfter);
        // The default of -1 differs from the stored 3, so a missing value cannot be mistaken for a
        // present one.
        auto v = DataCache::GetValue(key, json::JSONNodePtr(-1));
        EXPECT_EQ(v.AsInt(), c.present ? 3 : -1) << key;
    }
}

TEST_F(DataCacheTest, EnvelopeTextAndEnvironmentPrefix) {
    DataCache::CacheValue("coins", json::JSONNodePtr(3));
    std::string text = Stored("coins");
    // Only the beginning of the text is compared, because the date after it depends on the clock.
    EXPECT_EQ(text.rfind(R"({"data":[{"value":3}],"lifetime":-1,"date":)", 0), 0u) << text;
    DataCache::CacheValue("gems", json::JSONNodePtr(1), -1, TIME_UNIT::Milliseconds, false, ENVIRONMENT::LOCAL);
    EXPECT_TRUE(engine::Prefs::HasKey("LOCAL_gems"));
    // The list of envelope keys is kept separately for each environment, under the same prefix.
    EXPECT_TRUE(engine::Prefs::HasKey("LOCAL_key_for_keys"));
    DataCache::CacheValue("coins", json::JSONNodePtr(4), -1, TIME_UNIT::Milliseconds, false, ENVIRONMENT::LOCAL);
    EXPECT_TRUE(engine::Prefs::HasKey("LOCAL_coins"));
    // "SYMBOLS" is an exception and is stored without a prefix even for LOCAL.
    DataCache::CacheValue("SYMBOLS", json::JSONNodePtr(1), -1, TIME_UNIT::Milliseconds, false, ENVIRONMENT::LOCAL);
    EXPECT_TRUE(engine::Prefs::HasKey("SYMBOLS"));
    // Memory is keyed by the store key, so the two environments do not mix.
    EXPECT_EQ(DataCache::GetValue("coins").AsInt(), 3);
    EXPECT_EQ(DataCache::GetValue("coins", {}, false, ENVIRONMENT::LOCAL).AsInt(), 4);
}

TEST_F(DataCacheTest, LogoutWipesAllButKeptEnvelopesAndListsEachKeyOnce) {
    DataCache::CacheValue("gone", json::JSONNodePtr(1));
    DataCache::CacheValue("gone", json::JSONNodePtr(2));
    DataCache::CacheValue("kept", json::JSONNodePtr(3), -1, TIME_UNIT::Milliseconds, true);
    // Two writes of "gone" leave a single entry. "kept" was cached with the keep flag and is not
    // listed, which is why RemoveAll leaves it alone.
    EXPECT_EQ(Stored("key_for_keys"), R"(["gone"])");
    DataCache::RemoveAll();
    EXPECT_TRUE(DataCache::GetValue("gone").IsNullLike());
    EXPECT_EQ(DataCache::GetValue("kept").AsInt(), 3);
    EXPECT_FALSE(engine::Prefs::HasKey("gone"));
    // The list itself is emptied along with the entries it named.
    EXPECT_EQ(Stored("key_for_keys"), "[]");
}

TEST_F(DataCacheTest, StoredEnvelopeFormsAndBrokenText) {
    // The data member may be an object, a JSON text inside a string, or an array holding the
    // value. An expired envelope reads as absent but stays in the store, while text that is not an
    // envelope is logged as an error and removed.
    struct Case {
        const char* stored;
        int expected;  // -1: read as absent
        bool broken;   // logged and removed from the store
    } cases[] = {
        {R"({"data":{"value":5},"lifetime":-1,"date":0})", 5, false},
        {R"({"data":"[{\"value\":6}]","lifetime":-1,"date":0})", 6, false},
        {R"({"data":[{"value":7}],"lifetime":10,"date":0})", -1, false},  // expired, kept
        {R"(not json at all")", -1, true},
        // Texts without brackets read as a bare value, not as an envelope.
        {"bad", -1, true},
        {"12", -1, true},
        {R"("text")", -1, true},
        {"[1,2]", -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        h.ClearConsole();
        engine::Prefs::SetString("stored", c.stored);
        // All cases use one key, so without this the value remembered from the previous case would
        // answer.
        DataCache::ClearLists();
        EXPECT_EQ(DataCache::GetValue("stored", json::JSONNodePtr(-1)).AsInt(), c.expected);
        EXPECT_EQ(engine::Prefs::HasKey("stored"), !c.broken);
        EXPECT_EQ(h.ConsoleHas("Error : ", engine::LogLevel::Error), c.broken);
    }
}

TEST_F(DataCacheTest, RecordListsConvertOnceAndNullListsRemove) {
    std::vector<Velkor::Libs::JSON::JSONPtr<Point>> list{MakePoint(1), MakePoint(2)};
    DataCache::CacheList("points", &list);
    DataCache::ClearLists();  // force the read from the store
    auto first = DataCache::GetList<Point>("points");
    auto second = DataCache::GetList<Point>("points");
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->size(), 2u);
    EXPECT_EQ((*first)[1]->x, 2);
    // The records are converted on the first read and kept, so later reads share them, and a
    // change through one list shows in the other.
    EXPECT_EQ((*first)[0], (*second)[0]);  // the same records
    auto one = DataCache::GetOne<Point>("points");
    ASSERT_TRUE(one);
    // A single read of a cached list gives its first record.
    EXPECT_EQ(one->x, 1);
    // A null list is a removal: the key disappears from memory and from the store.
    DataCache::CacheList<Point>("points", nullptr);
    EXPECT_FALSE(DataCache::GetList<Point>("points"));
    EXPECT_FALSE(engine::Prefs::HasKey("points"));
}

// Typed reads of an envelope cached as plain JSON in this run see its records, as they
// would after a restart, instead of an empty list or a bad_cast.
TEST_F(DataCacheTest, ListedDictionariesKeepTheirListsAndDropEmptyOnes) {
    // Maps each key to a list of records, one of them empty, to show what happens to a key without
    // records.
    DataCache::ListedRecordMap<Point> map;
    map.Set("pair", {MakePoint(1), MakePoint(2)});
    map.Set("none", {});
    DataCache::CacheListedDictionary("listed", map, 1, TIME_UNIT::Seconds);
    // The empty list is still written to the cache; it is dropped when the map is read back, as
    // the key check below shows.
    EXPECT_EQ(DataCache::GetJSONObject("listed").ToString(), R"({"pair":[{"x":1},{"x":2}],"none":[]})");
    DataCache::ClearLists();  // read back from the store
    auto read = DataCache::GetListedDictionary<Point>("listed");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Keys(), std::vector<std::string>{"pair"});
    ASSERT_EQ(read->At("pair").size(), 2u);
    EXPECT_EQ(read->At("pair")[1]->x, 2);
    // Exactly the lifetime of one second, so the entry has expired. An expired map and one that
    // was not written look the same to the caller.
    h.Advance(1);
    EXPECT_FALSE(DataCache::GetListedDictionary<Point>("listed"));
    EXPECT_FALSE(DataCache::GetListedDictionary<Point>("never written"));
}

TEST_F(DataCacheTest, PlainJSONCachedInThisRunReadsAsRecords) {
    DataCache::CacheJSONArray("points", json::JSON::Parse(R"([{"x":1},{"x":2}])").AsArray());
    DataCache::CacheJSONObject("point", json::JSON::Parse(R"({"x":7})").AsObject());
    auto list = DataCache::GetList<Point>("points");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[1]->x, 2);
    // The conversion from plain JSON happens once as well, and the second read returns the same
    // record.
    EXPECT_EQ((*list)[0], (*DataCache::GetList<Point>("points"))[0]);
    Velkor::Libs::JSON::JSONPtr<Point> one;
    ASSERT_NO_THROW(one = DataCache::GetOne<Point>("point"));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->x, 7);
    EXPECT_EQ(DataCache::GetOne<Point>("point"), one);
}

TEST_F(DataCacheTest, WritesFromAWorkerReachTheStoreAtTheNextFrame) {
    // The write runs off the main thread. Memory is updated directly, while the write to the store
    // is queued for the main thread's next frame.
    std::thread worker([] { DataCache::CacheValue("async", json::JSONNodePtr(8)); });
    // Joining first makes sure that the value is in memory and the store write is queued before
    // the checks run.
    worker.join();
    EXPECT_EQ(DataCache::GetValue("async").AsInt(), 8);  // memory at once
    EXPECT_FALSE(engine::Prefs::HasKey("async"));
    h.Step(1);
    EXPECT_TRUE(engine::Prefs::HasKey("async"));
}

TEST_F(DataCacheTest, AQueuedWriteOfARemovedEntryWritesNothing) {
    engine::Prefs::SetString("late", R"({"data":[{"value":1}],"lifetime":-1,"date":0})");
    std::thread worker([] { DataCache::CacheValue("late", json::JSONNodePtr(2)); });
    worker.join();
    // Removed while the worker's write is still queued. The frame below runs that write, which
    // must not bring the entry back.
    DataCache::RemoveOne("late");
    h.Step(1);
    EXPECT_FALSE(engine::Prefs::HasKey("late"));
}

TEST_F(DataCacheTest, MigrationsRewriteEnvelopesInTheTypedForm) {
    auto dict = json::JSONObject::Make();
    // A numeric key next to a textual one: after conversion the first becomes the number 1 in the
    // key array, while "name" stays text.
    dict["1"] = 10;
    dict["name"] = "x";
    DataCache::CacheValue("n", json::JSONNodePtr(42));
    DataCache::CacheValue("list", json::JSON::Parse("[1,2]"));
    DataCache::CacheValue("dict", dict);
    // Each conversion replaces the envelope under its key with the form the typed calls use: an
    // integer slot, a value wrapper, or parallel key and value arrays.
    DataCache::ConvertIntKey("n");
    DataCache::ConvertListKey("list");
    DataCache::ConvertDictionaryKey("dict");
    EXPECT_EQ(engine::Prefs::GetInt("n"), 42);
    EXPECT_EQ(Stored("list"), R"({"value":[1,2]})");
    EXPECT_EQ(Stored("dict"), R"({"keys":[1,"name"],"values":[10,"x"]})");
}

TEST_F(DataCacheTest, ValuesSurviveARestartOverTheSameStore) {
    // The process id keeps parallel runs apart, and the removal after it clears what an aborted
    // run may have left.
    auto dir = std::filesystem::temp_directory_path() / ("golf-cache-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(engine::Prefs::OpenFile(dir / "prefs.db"));
    DataCache::CacheValue("coins", json::JSONNodePtr(12));
    DataCache::SetLong("since", 1234567890123LL);
    DataCache::Save();
    // A restart: fresh cache state, the store read again from disk.
    DataCache::Reset();
    ASSERT_TRUE(engine::Prefs::OpenFile(dir / "prefs.db"));
    DataCache::OnGameStart();
    EXPECT_EQ(DataCache::GetValue("coins").AsInt(), 12);
    EXPECT_EQ(DataCache::GetLong("since"), 1234567890123LL);
    // Switches back to a store in memory before the directory with the open file is deleted, and
    // leaves later tests without a file store.
    engine::Prefs::OpenInMemory();
    std::filesystem::remove_all(dir);
}

TEST_F(DataCacheTest, FocusLossSavesAfterStartUp) {
    DataCache::OnGameStart();
    DataCache::SetInt("x", 1);
    // Nothing calls Save here, so "x" can reach the stored key list only through the focus change.
    h.Focus(false);
    EXPECT_NE(Stored("DataCache_Keys").find("\"x\""), std::string::npos);
}

TEST_F(DataCacheTest, CacheLogLinesMaskSecrets) {
    // With the tag off, the lines would not be logged and the search for the secret would prove
    // nothing.
    Velkor::Tools::ShellLog::consoleTagEnablerObject().EnableTag(Velkor::Tools::LogSource::Shell, true);
    // The secret sits at different depths: in the tree, in a JSON text inside a string, and in
    // texts nested twice. The last case holds no secret value, only the word "token", and must be
    // logged unchanged.
    struct Case {
        const char* name;
        json::JSONNodePtr value;
        const char* kept;  // text that must still be logged
    } cases[] = {
        {"in the tree", json::JSON::Parse(R"({"token":"s3cret","who":"ann"})"), "ann"},
        // User data stores each value as JSON text inside a string.
        {"in a JSON text stored as a string", json::JSONNodePtr(R"({"session":{"token":"s3cret"},"who":"bob"})"),
         "bob"},
        {"in a JSON text inside a JSON text",
         json::JSONNodePtr(R"(["{\"password\":\"s3cret\"}","cid"])"), "cid"},
        {"in the JSON text of a string holding JSON text",
         json::JSONNodePtr(R"("{\"token\":\"s3cret\",\"who\":\"dan\"}")"), "dan"},
        {"a plain string naming a secret", json::JSONNodePtr("token expired"), "token expired"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.ClearConsole();
        DataCache::CacheValue("session", c.value);
        // Forces the read to go to the store, so the line for the retrieved value is tested as
        // well as the one for the stored value.
        DataCache::ClearLists();
        DataCache::GetValue("session");
        ASSERT_TRUE(h.ConsoleHas("Store Key : session"));
        ASSERT_TRUE(h.ConsoleHas("Retrieved Key : session"));
        EXPECT_TRUE(h.ConsoleHas(c.kept));
        // Searches each console line, so a secret that slipped into a message other than the two
        // expected ones would also be found.
        for (auto& line : h.Console()) EXPECT_EQ(line.text.find("s3cret"), std::string::npos) << line.text;
    }
}

}  // namespace
