/*
 * Gives storage tests two views of a preferences file: the engine's store through Prefs, and raw
 * bytes or SQL through separate SQLite connections that bypass it. Each Raw helper opens a
 * connection, runs its SQL and closes on return, so it sees what has been committed to the file,
 * not changes still held by the store. WriteLock instead keeps its connection and transaction open
 * until it is destroyed. PrefsFileTest starts on an in-memory store, and a test calls Reopen to
 * move to the file in its temp directory.
 */
#include "tests/engine/storage/PrefsTestSupport.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/core/Debug.h"
#include "engine/storage/Prefs.h"

namespace engine::test {
namespace fs = std::filesystem;

TempDir::TempDir() {
    // mkdtemp overwrites the six X characters in place, so the pattern must be a mutable string;
    // afterwards it holds the real directory name.
    std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error code remove_all reports failure without throwing, which would end the process
    // from a destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

const fs::path& TempDir::Path() const { return path_; }

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

namespace {

struct Connection {
    sqlite3* db = nullptr;
    explicit Connection(const fs::path& path, int flags = SQLITE_OPEN_READWRITE) {
        sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    }
    // SQLite normally hands out a handle even when the open fails, so it is closed in either case.
    ~Connection() { sqlite3_close_v2(db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
};

int CollectRow(void* out, int columns, char** values, char**) {
    auto& text = *static_cast<std::string*>(out);
    for (int i = 0; i < columns; ++i) text += values[i] ? values[i] : "NULL";
    return 0;
}

}  // namespace

std::string RawQuickCheck(const fs::path& path) {
    Connection c(path);
    std::string verdict;
    // Without the create flag a missing file is an error here, not a new empty database. The
    // message is copied into the result before c closes.
    if (sqlite3_exec(c.db, "PRAGMA quick_check", CollectRow, &verdict, nullptr) != SQLITE_OK)
        return sqlite3_errmsg(c.db);
    return verdict;
}

bool RawExec(const fs::path& path, const std::string& sql) {
    Connection c(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    return sqlite3_exec(c.db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string RawQuery(const fs::path& path, const std::string& sql) {
    Connection c(path, SQLITE_OPEN_READONLY);
    std::string out;
    auto row = [](void* text, int columns, char** values, char**) {
        auto& rows = *static_cast<std::string*>(text);
        // A row of 1 and NULL becomes "1|NULL" and a newline.
        for (int i = 0; i < columns; ++i) rows += (i ? "|" : "") + std::string(values[i] ? values[i] : "NULL");
        rows += '\n';
        return 0;
    };
    if (sqlite3_exec(c.db, sql.c_str(), row, &out, nullptr) != SQLITE_OK)
        return "error: " + std::string(sqlite3_errmsg(c.db));
    return out;
}

struct WriteLock::Handle {
    explicit Handle(const fs::path& path) : connection(path) {}
    Connection connection;
};

WriteLock::WriteLock(const fs::path& path) : handle_(std::make_unique<Handle>(path)) {
    // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
    // write.
    held_ = sqlite3_exec(handle_->connection.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

WriteLock::~WriteLock() { sqlite3_exec(handle_->connection.db, "ROLLBACK", nullptr, nullptr, nullptr); }

bool WriteLock::Held() const { return held_; }

std::vector<std::string> CapturedProblems() {
    std::vector<std::string> lines;
    for (const ConsoleLine& line : Debug::Captured())
        if (line.level != LogLevel::Info) lines.push_back(line.text);
    return lines;
}

void PrefsFileTest::SetUp() {
    Debug::Capture(true);
    Debug::ClearCaptured();
    Prefs::OpenInMemory();
}

void PrefsFileTest::TearDown() {
    // Closing comes before dir_ is destroyed, so the store has let go of its file when the
    // directory is removed.
    Prefs::Close();
    Debug::ClearCaptured();
    Debug::Capture(false);
}

fs::path PrefsFileTest::Store() const { return dir_.Path() / "prefs.db"; }

void PrefsFileTest::Reopen() {
    Prefs::Close();
    ASSERT_TRUE(Prefs::OpenFile(Store()));
}

}  // namespace engine::test
