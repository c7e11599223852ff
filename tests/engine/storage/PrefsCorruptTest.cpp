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
        CorruptCase{"NewerFormat",
                    [](const fs::path& p) {
                        MakeStore(p);
                        ASSERT_TRUE(RawExec(p, "PRAGMA user_version = 2"));
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// One entry that cannot be read costs that entry only: its row moves, exactly as stored, to
// a store of its own beside this one, every other key loads, and the next run is quiet.
TEST_F(PrefsFileTest, AMalformedEntryIsMovedAsideAloneAndTheRestIsKept) {
    const std::pair<const char*, const char*> rows[] = {
        {"unknown kind", "x'6b', 7, 1"},
        {"int kind holding text", "x'6b', 0, 'seven'"},
        {"int out of range", "x'6b', 0, 4294967296"},
        {"key of the wrong type", "3.5, 0, 1"},
    };
    for (const auto& [name, row] : rows) {
        SCOPED_TRACE(name);
        fs::remove_all(dir_.Path());
        fs::create_directories(dir_.Path());
        MakeStore(Store());
        ASSERT_TRUE(RawExec(Store(), std::string("INSERT INTO prefs VALUES(") + row + ")"));
        const std::string stored = RawQuery(Store(), "SELECT quote(key), kind, quote(value) FROM prefs WHERE kind != 2");
        Debug::ClearCaptured();

        ASSERT_TRUE(Prefs::OpenFile(Store()));
        EXPECT_EQ(Prefs::Entries().size(), 200u);
        EXPECT_EQ(Prefs::GetString("key7"), std::string(1000, 'v'));
        std::vector<fs::path> aside = FilesStartingWith(dir_.Path(), "prefs.db.bad-rows-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(RawQuery(aside[0], "SELECT quote(key), kind, quote(value) FROM prefs"), stored);
        EXPECT_EQ(fs::status(aside[0]).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_TRUE(FilesStartingWith(dir_.Path(), "prefs.db.corrupt").empty()) << "the store itself stays";
        std::vector<std::string> problems = CapturedProblems();
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(aside[0].string()), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find("every other entry was kept"), std::string::npos) << problems[0];

        Reopen();
        EXPECT_EQ(Prefs::Entries().size(), 200u);
        EXPECT_EQ(CapturedProblems().size(), 1u) << "the bad row is gone from the store";
        EXPECT_EQ(FilesStartingWith(dir_.Path(), "prefs.db.bad-rows-").size(), 1u);
        Prefs::Close();
    }
}

// A store that opens but cannot take a write would lose every save of the run: it is
// refused at open, and left as it was.
TEST_F(PrefsFileTest, AStoreAnotherProgramIsWritingToIsRefusedAtOpen) {
    MakeStore(Store());
    WriteLock lock(Store());
    ASSERT_TRUE(lock.Held());
    Debug::ClearCaptured();
    Result<> opened = Prefs::OpenFile(Store());
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.ErrorMessage().find("another program is writing to it"), std::string::npos)
        << opened.ErrorMessage();
    EXPECT_EQ(CapturedProblems(), std::vector<std::string>{opened.ErrorMessage()});
    EXPECT_TRUE(Prefs::StorePath().empty());
    EXPECT_TRUE(FilesStartingWith(dir_.Path(), "prefs.db.corrupt").empty());
}

// The store holds the player's identifiers: a new one, and the folders made for it, are
// the owner's only. A folder that already existed keeps its mode.
TEST_F(PrefsFileTest, ANewStoreAndItsNewFoldersAreForTheOwnerOnly) {
    fs::permissions(dir_.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    const fs::path store = dir_.Path() / "a" / "b" / "prefs.db";
    ASSERT_TRUE(Prefs::OpenFile(store));
    Prefs::SetInt("k", 1);
    ASSERT_TRUE(Prefs::Save());
    auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
    EXPECT_EQ(mode(dir_.Path() / "a"), fs::perms::owner_all);
    EXPECT_EQ(mode(dir_.Path() / "a" / "b"), fs::perms::owner_all);
    for (const char* file : {"prefs.db", "prefs.db-wal", "prefs.db-shm"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(mode(dir_.Path() / "a" / "b" / file), fs::perms::owner_read | fs::perms::owner_write);
    }
    EXPECT_NE(mode(dir_.Path()) & fs::perms::others_read, fs::perms::none);
}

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
