/*
 * Checks the key-value store as its callers see it: edits show in memory at once, reach the file
 * only through Save, and come back unchanged after a reopen. Most tests open a store in the
 * fixture's folder, edit it, save or deliberately don't, then reopen and compare all entries.
 * Others hold a lock on the file to make Save fail, reset the statics, or read from a second
 * thread during writes. The last one needs no store and only checks how the default path is chosen
 * from the environment.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <thread>

#include "engine/core/Statics.h"
#include "engine/storage/Prefs.h"
#include "tests/engine/storage/PrefsTestSupport.h"

namespace engine::test {
namespace {

// The type held by the variant decides which setter stores the entry and which getter is expected
// to find it.
struct Entry {
    std::string key;
    PrefValue value;
};

// Fills the string with a pattern that repeats only every 251 bytes, so a block that is lost,
// swapped or shifted by a power of two changes the content. It starts 0, 31, 62 and wraps at index
// 9, where 279 % 251 = 28. Zero bytes and bytes above 127 both occur.
std::string Varied(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 31 % 251);
    return bytes;
}

// Keys and values that break naive storage: quotes and SQL in keys, embedded NULs, invalid
// UTF-8, the edges of int, float bit patterns SQLite would not keep as REAL, big blobs.
std::vector<Entry> AwkwardEntries() {
    using Limits = std::numeric_limits<int>;
    // Strings with a NUL inside are given their length, since the plain constructor would stop at
    // the NUL: 3 + 1 + 6 = 10 bytes. Keys must stay distinct, because the reopen test compares the
    // number of entries with the length of this list.
    return {
        {"", 1},
        {"LOCAL_coins", Limits::max()},
        {"min", Limits::min()},
        {"it's", -1},
        {"x'); DROP TABLE prefs; --", 0},
        {std::string("nul\0inside", 10), 2.5f},
        {"negative zero", -0.0f},
        {"nan with payload", std::bit_cast<float>(0x7fc00123u)},
        {"infinity", std::numeric_limits<float>::infinity()},
        {"denormal", std::numeric_limits<float>::denorm_min()},
        {"empty string", std::string()},
        {"ключ ⛳", std::string("значение")},
        {"raw bytes", std::string("\xff\0\xfe", 3)},
        {std::string(4096, 'k'), Varied(1 << 20)},
    };
}

// get_if returns null for every type but the one held, so exactly one setter runs.
void Set(const Entry& e) {
    if (const int* i = std::get_if<int>(&e.value)) Prefs::SetInt(e.key, *i);
    if (const float* f = std::get_if<float>(&e.value)) Prefs::SetFloat(e.key, *f);
    if (const std::string* s = std::get_if<std::string>(&e.value)) Prefs::SetString(e.key, *s);
}

// The getter of the stored type returns the value; the other two return the default given.
void ExpectHolds(const Entry& e) {
    // One key is 4096 bytes long, so the trace shows its length and only the first 24 bytes.
    SCOPED_TRACE("key of " + std::to_string(e.key.size()) + " bytes starting '" + e.key.substr(0, 24) + "'");
    EXPECT_TRUE(Prefs::HasKey(e.key));
    const int* i = std::get_if<int>(&e.value);
    const float* f = std::get_if<float>(&e.value);
    const std::string* s = std::get_if<std::string>(&e.value);
    // The defaults 77, 0.25 and "default" must not occur as values in the list, or a wrongly
    // returned default would pass for the stored value.
    EXPECT_EQ(Prefs::GetInt(e.key, 77), i ? *i : 77);
    // Bits are compared because a NaN is unequal even to itself, and -0.0 equals 0.0, so a plain
    // comparison would reject the one and miss a lost sign in the other.
    EXPECT_EQ(std::bit_cast<uint32_t>(Prefs::GetFloat(e.key, 0.25f)), std::bit_cast<uint32_t>(f ? *f : 0.25f));
    // EXPECT_EQ would print both strings on failure, and one of them is a megabyte long.
    EXPECT_TRUE(Prefs::GetString(e.key, "default") == (s ? *s : "default"));
}

TEST_F(PrefsFileTest, AwkwardKeysAndValuesSurviveSaveAndReopen) {
    ASSERT_TRUE(Prefs::OpenFile(Store()));
    for (const Entry& e : AwkwardEntries()) Set(e);
    // This first pass reads from memory, before any save; the one after Reopen reads what the file
    // gave back.
    for (const Entry& e : AwkwardEntries()) ExpectHolds(e);
    ASSERT_TRUE(Prefs::Save());
    Reopen();
    // Two keys merged into one, or an entry split in two, would change the count.
    EXPECT_EQ(Prefs::Entries().size(), AwkwardEntries().size());
    for (const Entry& e : AwkwardEntries()) ExpectHolds(e);
    EXPECT_FALSE(Prefs::HasKey("nul")) << "a key was cut at its NUL";
    EXPECT_EQ(Prefs::GetInt("never set"), 0);
    EXPECT_EQ(Prefs::GetFloat("never set"), 0.f);
    EXPECT_EQ(Prefs::GetString("never set"), "");
    EXPECT_TRUE(CapturedProblems().empty());
}

// The test saves one set of entries, applies the edit to the reopened store, and expects the same
// result in memory and on disk.
struct EditCase {
    const char* name;
    PrefEntries saved;
    std::function<void()> edit;
    PrefEntries expected;
};

// GoogleTest finds this by overload and prints the name; without it, it would dump the raw bytes
// of the struct.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class PrefsEditTest : public PrefsFileTest, public ::testing::WithParamInterface<EditCase> {};

// The edit must show at once in memory, and the one Save must carry exactly it to disk.
TEST_P(PrefsEditTest, SavedEditReadsBackAfterReopen) {
    const EditCase& c = GetParam();
    ASSERT_TRUE(Prefs::OpenFile(Store()));
    for (const auto& [key, value] : c.saved) Set({key, value});
    ASSERT_TRUE(Prefs::Save());
    // After the reopen nothing is pending, so the second Save has only the edit to write.
    Reopen();
    c.edit();
    EXPECT_EQ(Prefs::Entries(), c.expected) << "in memory";
    for (const auto& entry : c.saved) EXPECT_EQ(Prefs::HasKey(entry.first), c.expected.contains(entry.first));
    ASSERT_TRUE(Prefs::Save());
    Reopen();
    EXPECT_EQ(Prefs::Entries(), c.expected) << "after reopen";
}

INSTANTIATE_TEST_SUITE_P(
    Edits, PrefsEditTest,
    ::testing::Values(
        EditCase{"DeleteOneKey", {{"a", 1}, {"b", 2}}, [] { Prefs::DeleteKey("a"); }, {{"b", 2}}},
        EditCase{"DeleteAll", {{"a", 1}, {"b", "x"}}, [] { Prefs::DeleteAll(); }, {}},
        EditCase{"DeleteAllThenSet", {{"a", 1}, {"b", "x"}},
                 [] {
                     // The clear must remove "a" without swallowing the later set of "b", which
                     // also changes from text to float.
                     Prefs::DeleteAll();
                     Prefs::SetFloat("b", 0.5f);
                 },
                 {{"b", 0.5f}}},
        EditCase{"SetDeleteSetAgain", {{"a", 1}},
                 [] {
                     // Three edits to one key before a single save: only the last may reach the
                     // file, so 2 must not show up and the delete must not win.
                     Prefs::SetInt("a", 2);
                     Prefs::DeleteKey("a");
                     Prefs::SetInt("a", 3);
                 },
                 {{"a", 3}}},
        EditCase{"DeleteAKeyNeverSaved", {{"a", 1}},
                 [] {
                     // The key exists only in memory, so the delete has no row to remove and must
                     // leave "a" untouched.
                     Prefs::SetInt("b", 2);
                     Prefs::DeleteKey("b");
                 },
                 {{"a", 1}}},
        EditCase{"AnotherTypeReplaces", {{"a", "text"}, {"b", 1.5f}},
                 [] {
                     // A key holds one value whatever its type, so the old text and the old float
                     // must be gone, not kept beside the new values.
                     Prefs::SetInt("a", 4);
                     Prefs::SetString("b", "now text");
                 },
                 {{"a", 4}, {"b", "now text"}}},
        EditCase{"ReplaceAll", {{"a", 1}, {"b", 2}}, [] { Prefs::ReplaceAll({{"b", "two"}, {"c", 3.f}}); },
                 {{"b", "two"}, {"c", 3.f}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsFileTest, CloseAndOpeningAnotherStoreDropUnsavedChanges) {
    ASSERT_TRUE(Prefs::OpenFile(Store()));
    Prefs::SetInt("kept", 1);
    ASSERT_TRUE(Prefs::Save());
    Prefs::SetInt("dropped", 2);
    // Both kinds of pending change are tried, a set and a delete; losing them leaves "kept" at 1
    // and no "dropped".
    Prefs::DeleteKey("kept");
    Reopen();
    EXPECT_EQ(Prefs::Entries(), (PrefEntries{{"kept", 1}}));

    // This delete is never saved. Opening the other store must neither write it to the first file
    // nor carry it along.
    Prefs::DeleteAll();
    ASSERT_TRUE(Prefs::OpenFile(dir_.Path() / "other.db"));
    EXPECT_TRUE(Prefs::Entries().empty());
    ASSERT_TRUE(Prefs::OpenFile(Store()));
    EXPECT_EQ(Prefs::Entries(), (PrefEntries{{"kept", 1}}));
}

TEST_F(PrefsFileTest, AFailedSaveKeepsEveryChangePendingForTheNext) {
    ASSERT_TRUE(Prefs::OpenFile(Store()));
    Prefs::SetInt("old", 1);
    ASSERT_TRUE(Prefs::Save());
    // The clear is pending together with the set that follows, so the failed save has both to
    // keep.
    Prefs::DeleteAll();
    Prefs::SetString("new", "x");
    {
        // The lock lives only to the end of this block, which lets the second Save succeed.
        WriteLock lock(Store());
        ASSERT_TRUE(lock.Held());
        EXPECT_FALSE(Prefs::Save());
        EXPECT_EQ(CapturedProblems().size(), 1u);
        Prefs::SetInt("after the failure", 3);
    }
    EXPECT_TRUE(Prefs::Save());
    Reopen();
    // The absence of "old" shows that the clear outlived the failure, and the last key shows that
    // edits made after it join the same pending set.
    EXPECT_EQ(Prefs::Entries(), (PrefEntries{{"new", "x"}, {"after the failure", 3}}));
}

TEST_F(PrefsFileTest, ResettingStaticsLeavesAnEmptyInMemoryStoreAndTheFileAsSaved) {
    ASSERT_TRUE(Prefs::OpenFile(Store()));
    Prefs::SetInt("saved", 1);
    ASSERT_TRUE(Prefs::Save());
    Prefs::SetInt("unsaved", 2);
    // The reset detaches the file without saving, so "unsaved" is lost. What follows lives in
    // memory only, and Save still reports success there.
    Statics::ResetAll();
    EXPECT_TRUE(Prefs::StorePath().empty());
    EXPECT_TRUE(Prefs::Entries().empty());
    Prefs::SetInt("memory only", 3);
    EXPECT_TRUE(Prefs::Save());
    Reopen();
    EXPECT_EQ(Prefs::Entries(), (PrefEntries{{"saved", 1}}));
}

// Other threads may read while the main thread writes and saves; run under the sanitizers.
TEST_F(PrefsFileTest, ReadersOnOtherThreadsSeeWholeValuesWhileTheMainThreadSaves) {
    ASSERT_TRUE(Prefs::OpenFile(Store()));
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!stop) {
            std::string s = Prefs::GetString("s");
            // Each value written is 4096 copies of one letter, so a byte that differs from the
            // first means a mix of two writes. Before the first write the string is empty and is
            // skipped.
            if (!s.empty() && s.find_first_not_of(s[0]) != std::string::npos) ++torn;
            Prefs::Entries();
        }
    });
    for (int g = 0; g < 200; ++g) {
        Prefs::SetString("s", std::string(4096, static_cast<char>('a' + g % 26)));
        Prefs::SetInt("g", g);
        // Saves fall on g = 0, 20, up to 180, so ten of them run while the reader is working.
        if (g % 20 == 0) {
            EXPECT_TRUE(Prefs::Save());
        }
    }
    // The reader loops until it sees this flag, so it has to be set before the join.
    stop = true;
    reader.join();
    EXPECT_EQ(torn, 0);
}

// Sets a variable for one scope, or unsets it when the value is null, and puts the earlier state
// back at the end. Only the name's pointer is kept, so the name must outlive the object; string
// literals do.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied because the pointer from getenv may not survive the setenv that
        // follows. An empty optional records that the variable was not set, which differs from set
        // but empty.
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
    // A copy would restore the variable a second time, possibly over a newer value.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(PrefsDefaultPath, FollowsTheOverrideThenXdgDataHomeThenHome) {
    struct Case {
        const char* dataDir;
        // Null means unset and "" means set but empty; both fall through to HOME, and so does a
        // relative path.
        const char* xdg;
        const char* expected;
    };
    const Case cases[] = {
        {"/run/data", "/xdg", "/run/data/prefs.db"},
        {"", "/xdg", "/xdg/golf/prefs.db"},
        {"", nullptr, "/home/u/.local/share/golf/prefs.db"},
        {"", "", "/home/u/.local/share/golf/prefs.db"},
        {"", "relative/dir", "/home/u/.local/share/golf/prefs.db"},
    };
    ScopedEnv home("HOME", "/home/u");
    for (const Case& c : cases) {
        // Made anew for each case, so every case starts from the variable's outer state, while
        // HOME stays fixed for the whole loop.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(Prefs::DefaultPath(c.dataDir), c.expected) << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)");
    }
}

}  // namespace
}  // namespace engine::test
