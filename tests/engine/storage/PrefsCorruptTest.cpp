#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/storage/Prefs.h"
#include "tests/engine/storage/PrefsTestSupport.h"

namespace engine::test {
namespace {
namespace fs = std::filesystem;

// A real store of several pages, closed so that everything sits in the main file.
void MakeStore(const fs::path& store) {
    ASSERT_TRUE(Prefs::OpenFile(store));
    for (int i = 0; i < 200; ++i) Prefs::SetString("key" + std::to_string(i), std::string(1000, 'v'));
    ASSERT_TRUE(Prefs::Save());
    Prefs::Close();
}

struct CorruptCase {
    const char* name;
    std::function<void(const fs::path&)> make;
};

void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

// The moved stores themselves, without the WAL and shared-memory files that travel with them.
std::vector<fs::path> MovedStores(const fs::path& dir) {
    std::vector<fs::path> stores;
    for (const fs::path& p : FilesStartingWith(dir, "prefs.db.corrupt-"))
        if (!p.string().ends_with("-wal") && !p.string().ends_with("-shm")) stores.push_back(p);
    return stores;
}

class PrefsCorruptTest : public PrefsFileTest, public ::testing::WithParamInterface<CorruptCase> {};

// The old bytes are kept at the new path, the console names it, the run starts from
// defaults, and a fresh store takes the old one's place.
TEST_P(PrefsCorruptTest, AnUnreadableStoreIsMovedAsideAndTheRunStartsFresh) {
    GetParam().make(Store());
    ASSERT_TRUE(fs::exists(Store()));
    const std::string original = ReadBytes(Store());
    Debug::ClearCaptured();

    ASSERT_TRUE(Prefs::OpenFile(Store()));
    EXPECT_TRUE(Prefs::Entries().empty());
    std::vector<fs::path> moved = MovedStores(dir_.Path());
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(ReadBytes(moved[0]) == original) << "the moved file differs from the unreadable one";
    std::vector<std::string> problems = CapturedProblems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(moved[0].string()), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("starting with defaults"), std::string::npos) << problems[0];
    EXPECT_EQ(problems[0].find('\n'), std::string::npos) << "one console line per message";

    Prefs::SetInt("fresh", 1);
    ASSERT_TRUE(Prefs::Save());
    Reopen();
    EXPECT_EQ(Prefs::Entries(), (PrefEntries{{"fresh", 1}}));
    EXPECT_EQ(CapturedProblems().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, PrefsCorruptTest,
    ::testing::Values(
        CorruptCase{"Garbage", [](const fs::path& p) { WriteBytes(p, std::string(5000, '\x5a') + "not a database"); }},
        CorruptCase{"ForeignDatabase", [](const fs::path& p) { ASSERT_TRUE(RawExec(p, "CREATE TABLE scores(x)")); }},
        CorruptCase{"PrefsTableOfAnotherShape",
                    [](const fs::path& p) { ASSERT_TRUE(RawExec(p, "CREATE TABLE prefs(a); INSERT INTO prefs VALUES(1)")); }},
        CorruptCase{"Truncated",
                    [](const fs::path& p) {
                        MakeStore(p);
                        fs::resize_file(p, fs::file_size(p) / 2);
                    }},
        CorruptCase{"ScribbledPages",
                    [](const fs::path& p) {
                        MakeStore(p);
                        std::string bytes = ReadBytes(p);
                        bytes.replace(3 * 4096 + 8, 4096, 4096, '\xa5');
                        WriteBytes(p, bytes);
                    }},
        CorruptCase{"MalformedEntry",
                    [](const fs::path& p) {
                        MakeStore(p);
                        ASSERT_TRUE(RawExec(p, "INSERT INTO prefs VALUES(x'6b', 7, 1)"));
                    }},
        CorruptCase{"NewerFormat",
                    [](const fs::path& p) {
                        MakeStore(p);
                        ASSERT_TRUE(RawExec(p, "PRAGMA user_version = 2"));
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// A store whose creation never got past the first bytes is simply started, not moved.
TEST_F(PrefsFileTest, AnEmptyFileOrEmptyDatabaseIsAFreshStore) {
    const std::pair<const char*, std::function<void(const fs::path&)>> cases[] = {
        {"zero bytes", [](const fs::path& p) { WriteBytes(p, ""); }},
        {"database without tables", [](const fs::path& p) { ASSERT_TRUE(RawExec(p, "PRAGMA journal_mode = WAL")); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        fs::remove(Store());
        make(Store());
        ASSERT_TRUE(Prefs::OpenFile(Store()));
        Prefs::SetInt("k", 1);
        ASSERT_TRUE(Prefs::Save());
        Reopen();
        EXPECT_EQ(Prefs::Entries(), (PrefEntries{{"k", 1}}));
        EXPECT_TRUE(CapturedProblems().empty());
        EXPECT_TRUE(FilesStartingWith(dir_.Path(), "prefs.db.corrupt").empty());
        Prefs::Close();
    }
}

class ManualClockScope {
public:
    ManualClockScope() { Clock::Install(std::make_shared<ManualClock>()); }
    ~ManualClockScope() { Clock::Install(nullptr); }
};

// Two unreadable stores in the same second must not land on one name, and the WAL that
// belonged to the bad file leaves with it instead of being replayed into the fresh store.
TEST_F(PrefsFileTest, MovingAsideNeverReplacesAnEarlierCopyAndTakesTheWalAlong) {
    ManualClockScope clock;  // 2026-01-01T00:00:00Z
    const fs::path earlier = dir_.Path() / "prefs.db.corrupt-20260101T000000Z";
    WriteBytes(earlier, "earlier copy");
    WriteBytes(Store(), "garbage");
    WriteBytes(Store().string() + "-wal", "its wal");

    ASSERT_TRUE(Prefs::OpenFile(Store()));
    EXPECT_EQ(ReadBytes(earlier), "earlier copy");
    const fs::path moved = earlier.string() + "-1";
    EXPECT_EQ(ReadBytes(moved), "garbage");
    EXPECT_EQ(ReadBytes(moved.string() + "-wal"), "its wal");
    EXPECT_NE(ReadBytes(Store().string() + "-wal"), "its wal");
    ASSERT_EQ(CapturedProblems().size(), 1u);
    EXPECT_NE(CapturedProblems()[0].find(moved.string()), std::string::npos) << CapturedProblems()[0];
}

// A store that cannot be opened at all (here a folder in its place) is not moved: its
// contents are not known to be bad. The run goes on in memory and says so.
TEST_F(PrefsFileTest, AStoreThatCannotBeOpenedIsLeftAloneAndTheRunStaysInMemory) {
    fs::create_directory(Store());
    EXPECT_FALSE(Prefs::OpenFile(Store()));
    EXPECT_TRUE(fs::is_directory(Store()));
    EXPECT_TRUE(FilesStartingWith(dir_.Path(), "prefs.db.corrupt").empty());
    ASSERT_EQ(CapturedProblems().size(), 1u);
    EXPECT_NE(CapturedProblems()[0].find(Store().string()), std::string::npos) << CapturedProblems()[0];
    EXPECT_TRUE(Prefs::StorePath().empty());
    Prefs::SetInt("k", 1);
    EXPECT_EQ(Prefs::GetInt("k"), 1);
    EXPECT_TRUE(Prefs::Save());
}

}  // namespace
}  // namespace engine::test
