/*
 * Checks DataSave, which holds values as JSON text in memory and in DataCache, lists the keys it
 * has used, and counts writes to decide when to push. The harness clock drives the time rule, so
 * no test waits for real time. Reset stands for a restart: what is read afterwards has to come
 * from the cache or from the defaults.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "engine/storage/Prefs.h"
#include "engine/testing/Harness.h"
#include "framework/threading/MainThreadExecutor.h"
#include "persistence/cache/DataCache.h"
#include "persistence/userdata/DataSave.h"

using namespace Velkor::Services;

namespace {

struct DataSaveTest : ::testing::Test {
    engine::testing::Harness h;
    DataSaveTest() { Velkor::Tools::MainThreadExecutor::initMainThread(); }
};

TEST_F(DataSaveTest, ValuesAreJSONTextInMemoryAndInTheCache) {
    DataSave::Set("rated", true);
    DataSave::Set("ids", std::vector<std::string>{"a", "b"});
    EXPECT_TRUE(DataSave::Get<bool>("rated"));
    EXPECT_EQ(DataSave::Get<std::vector<std::string>>("ids"), (std::vector<std::string>{"a", "b"}));
    // The cache key is the name behind a user_data_ prefix, and the boolean is kept as the text
    // true.
    EXPECT_EQ(DataCache::GetValue("user_data_rated").Value(), "true");
    // Without a default a missing key throws; the overload with a default returns it instead.
    EXPECT_THROW(DataSave::Get<int>("missing"), UndefinedKeyException);
    EXPECT_EQ(DataSave::Get<int>("missing", 7), 7);
}

TEST_F(DataSaveTest, AKeySetToNullReadsAsUndefinedAndItsDefaultedFormGivesTheDefault) {
    // Null counts as no value, so the key behaves as if it had never been set.
    DataSave::SetNull("gone");
    EXPECT_THROW(DataSave::Get<int>("gone"), UndefinedKeyException);
    EXPECT_EQ(DataSave::Get<int>("gone", 4), 4);
}

TEST_F(DataSaveTest, PushesEveryTenWritesOrAfterThirtySeconds) {
    // Nine writes leave the counter at nine, one short of the limit; the next one pushes and sets
    // it back to zero.
    for (int i = 0; i < 9; ++i) DataSave::Set("n", i);
    EXPECT_EQ(DataSave::CurrentNbSet(), 9);
    DataSave::Set("n", 9);
    EXPECT_EQ(DataSave::CurrentNbSet(), 0);  // the tenth write pushed
    DataSave::Set("n", 10);
    // Only two writes are pending here, far below ten, so the zero after the second can only come
    // from the elapsed time.
    h.Clock().Advance(30);
    DataSave::Set("n", 11);
    EXPECT_EQ(DataSave::CurrentNbSet(), 0);  // the time rule pushed
    // INT_MAX is the value that switches a rule off, as the two Enabled checks confirm.
    DataSave::SetMaxSetPush(INT_MAX);
    DataSave::SetMaxTimePush(INT_MAX);
    EXPECT_FALSE(DataSave::SetPushEnabled());
    EXPECT_FALSE(DataSave::TimePushEnabled());
    for (int i = 0; i < 20; ++i) DataSave::Set("n", i);
    h.Clock().Advance(60);
    DataSave::Set("n", 0);
    // Twenty writes from the loop and one after the clock moved: neither rule fired, so all 21 are
    // still counted.
    EXPECT_EQ(DataSave::CurrentNbSet(), 21);
    DataSave::SetMaxSetPush(5);
    EXPECT_TRUE(DataSave::SetPushEnabled());
    EXPECT_EQ(DataSave::MaxSetPush(), 5);
}

// The first use creates the store's instance; a setting made by that very call must hold.
TEST_F(DataSaveTest, PushSettingsChangedAsTheFirstCallHold) {
    DataSave::DisableSetPush();
    EXPECT_FALSE(DataSave::SetPushEnabled());
    // Twelve writes pass the default limit of ten, so a count of twelve proves that the setting
    // was not overwritten when the instance was created.
    for (int i = 0; i < 12; ++i) DataSave::Set("n", i);
    EXPECT_EQ(DataSave::CurrentNbSet(), 12);

    DataSave::Reset();  // a new run
    DataSave::SetMaxTimePush(5);
    EXPECT_EQ(DataSave::MaxTimePush(), 5);
    // Exactly the limit of five seconds passes, so reaching the limit is enough to push.
    h.Clock().Advance(5);
    DataSave::Set("n", 0);
    EXPECT_EQ(DataSave::CurrentNbSet(), 0);
}

TEST_F(DataSaveTest, APushIsRefusedByTheOfflineGate) {
    DataSave::Set("x", 1);
    auto p = DataSave::Push();
    h.Step(1);
    ASSERT_TRUE(p.IsRejected());
    EXPECT_EQ(engine::ExceptionMessage(p.Error()), "OFFLINE SELECTED");
    EXPECT_EQ(DataSave::Get<int>("x"), 1);  // kept all the same
}

TEST_F(DataSaveTest, KeysOfEarlierRunsStayListedAndValuesReadBackFromTheCache) {
    // The process id keeps test processes running at the same time out of each other's folder, and
    // the removal below clears leftovers if an id is reused.
    auto dir = std::filesystem::temp_directory_path() / ("golf-datasave-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(engine::Prefs::OpenFile(dir / "prefs.db"));
    DataSave::Set("first", 1);
    h.Step(1);
    ASSERT_TRUE(engine::Prefs::Save());
    // A restart over the same store.
    DataSave::Reset();
    // Both layers are reset, because a value still held in the cache's memory would hide a failure
    // to read the file.
    DataCache::Reset();
    ASSERT_TRUE(engine::Prefs::OpenFile(dir / "prefs.db"));
    EXPECT_EQ(DataSave::Get<int>("first"), 1);
    DataSave::Set("second", 2);
    h.Step(1);
    auto keys = DataCache::GetJSONArray(DataSave::CACHE_KEY);
    ASSERT_EQ(keys.Count(), 2);
    // The earlier run's key comes first: the stored list is loaded and extended, not started
    // afresh by the new write.
    EXPECT_EQ(keys[0].Value(), "first");
    EXPECT_EQ(keys[1].Value(), "second");
    // Switches the preferences away from the file before its folder is deleted, so later tests do
    // not work on a removed database.
    engine::Prefs::OpenInMemory();
    std::filesystem::remove_all(dir);
}

TEST_F(DataSaveTest, ClearDropsTheValueButKeepsTheKeyListed) {
    DataSave::Set("k", 3);
    DataSave::Clear("k");
    EXPECT_FALSE(DataSave::Exist("k"));
    auto keys = DataCache::GetJSONArray(DataSave::CACHE_KEY);
    // The key list is a record of names that were used, so an entry in it does not mean that a
    // value still exists.
    EXPECT_EQ(keys.Count(), 1);
}

}  // namespace
