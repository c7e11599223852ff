#include "engine/storage/PrefsFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Debug.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Bumped when the table changes shape; a store from a newer build is not guessed at.
constexpr int kFormatVersion = 1;
constexpr int kBusyTimeoutMs = 250;
// Kinds on disk are PrefValue's variant indices.
constexpr int kIntKind = 0;
constexpr int kFloatKind = 1;
constexpr int kStringKind = 2;

// Keys and strings are blobs so any bytes survive (embedded NULs, invalid UTF-8). Floats are
// kept as their 32-bit pattern: SQLite turns a NaN REAL into NULL, and a pattern round-trips
// exactly. WITHOUT ROWID keeps each entry in the key's own b-tree, so changing one key
// writes one page to the WAL instead of the row's page plus the key index's page; stores
// created before it keep their rowid table, which the same statements read and write.
constexpr const char* kCreateTable =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE prefs(key BLOB PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
constexpr const char* kUpsert = "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)";
constexpr const char* kErase = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kBegin = "BEGIN IMMEDIATE";
constexpr const char* kCommit = "COMMIT";

// Unreadable: the file's contents are not a store of ours, so it goes aside.
// Unusable: the file may be fine but cannot be used now (permissions, locks, I/O), so it stays.
enum class Outcome { Ok, Unusable, Unreadable };

struct Problem {
    Outcome outcome;
    std::string reason;
};
using Check = std::optional<Problem>;

Outcome Classify(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Outcome::Unreadable : Outcome::Unusable;
}

Check SqlProblem(sqlite3* db, int code) { return Problem{Classify(code), sqlite3_errmsg(db)}; }

int Prepare(sqlite3* db, const char* sql, PrefsFile::Statement& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    out.reset(raw);
    return rc;
}

std::string Bytes(sqlite3_stmt* stmt, int column) {
    const void* data = sqlite3_column_blob(stmt, column);
    int size = sqlite3_column_bytes(stmt, column);
    return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
}

// Runs a statement that yields one integer (a count or a pragma).
int QueryInt(sqlite3* db, const char* sql, int64_t& out) {
    PrefsFile::Statement stmt;
    int rc = Prepare(db, sql, stmt);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
    out = sqlite3_column_int64(stmt.get(), 0);
    return SQLITE_OK;
}

// Nothing may write to the file before this passes: a store that fails it is moved aside
// with its bytes exactly as found.
Check QuickCheck(sqlite3* db) {
    PrefsFile::Statement stmt;
    int rc = Prepare(db, "PRAGMA quick_check(3)", stmt);
    if (rc != SQLITE_OK) return SqlProblem(db, rc);
    std::string verdict;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        verdict += (verdict.empty() ? "" : "; ") + Bytes(stmt.get(), 0);
    }
    if (rc != SQLITE_DONE) return SqlProblem(db, rc);
    if (verdict == "ok") return std::nullopt;
    // The console takes one line per message.
    std::replace(verdict.begin(), verdict.end(), '\n', ' ');
    return Problem{Outcome::Unreadable, "integrity check: " + verdict};
}

// A database with no objects at all is a store whose creation never finished: start it
// afresh. Anything else must carry our table.
Check CheckFormat(sqlite3* db, bool& fresh) {
    int64_t objects = 0, tables = 0, version = 0;
    int rc = QueryInt(db, "SELECT count(*) FROM sqlite_schema", objects);
    if (rc == SQLITE_OK) rc = QueryInt(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", tables);
    if (rc == SQLITE_OK) rc = QueryInt(db, "PRAGMA user_version", version);
    if (rc != SQLITE_OK) return SqlProblem(db, rc);
    fresh = objects == 0;
    if (fresh) return std::nullopt;
    if (tables == 0) return Problem{Outcome::Unreadable, "it holds no prefs table"};
    if (version > kFormatVersion) return Problem{Outcome::Unreadable, "it was written in a newer format"};
    return std::nullopt;
}

// False when the row's kind and value disagree.
bool ReadValue(sqlite3_stmt* stmt, PrefValue& out) {
    if (sqlite3_column_type(stmt, 1) != SQLITE_INTEGER) return false;
    int type = sqlite3_column_type(stmt, 2);
    int64_t number = sqlite3_column_int64(stmt, 2);
    switch (sqlite3_column_int64(stmt, 1)) {
        case kIntKind:
            if (type != SQLITE_INTEGER || number < std::numeric_limits<int>::min() ||
                number > std::numeric_limits<int>::max())
                return false;
            out.emplace<int>(static_cast<int>(number));
            return true;
        case kFloatKind:
            if (type != SQLITE_INTEGER || number < 0 || number > std::numeric_limits<uint32_t>::max()) return false;
            out.emplace<float>(std::bit_cast<float>(static_cast<uint32_t>(number)));
            return true;
        case kStringKind:
            if (type != SQLITE_BLOB && type != SQLITE_TEXT) return false;
            out.emplace<std::string>(Bytes(stmt, 2));
            return true;
        default: return false;
    }
}

struct ValueFree {
    void operator()(sqlite3_value* value) const { sqlite3_value_free(value); }
};
// The key of a row exactly as stored (its type too), to find that row again.
using StoredKey = std::unique_ptr<sqlite3_value, ValueFree>;

// One malformed row costs that row only: its key is kept in `bad` and the rest loads.
Check LoadRows(sqlite3* db, PrefEntries& out, std::vector<StoredKey>& bad) {
    PrefsFile::Statement stmt;
    if (Prepare(db, "SELECT key, kind, value FROM prefs", stmt) != SQLITE_OK)
        return Problem{Outcome::Unreadable, std::string("its prefs table is not ours: ") + sqlite3_errmsg(db)};
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        int keyType = sqlite3_column_type(stmt.get(), 0);
        PrefValue value;
        if ((keyType == SQLITE_BLOB || keyType == SQLITE_TEXT) && ReadValue(stmt.get(), value)) {
            out.insert_or_assign(Bytes(stmt.get(), 0), std::move(value));
            continue;
        }
        StoredKey key(sqlite3_value_dup(sqlite3_column_value(stmt.get(), 0)));
        if (!key) return SqlProblem(db, SQLITE_NOMEM);
        bad.push_back(std::move(key));
    }
    if (rc != SQLITE_DONE) return SqlProblem(db, rc);
    return std::nullopt;
}

// synchronous=NORMAL in WAL mode: a Save is one atomic commit, so a killed process leaves
// the old or the new state, never a mix; only a power loss can roll back the last saves.
// The cache saves on every envelope write, so a commit must cost tens of microseconds,
// not the fsync that FULL pays on each one (measured in bench/cache and bench/prefs_save).
Check Configure(sqlite3* db, bool fresh) {
    PrefsFile::Statement stmt;
    int rc = Prepare(db, "PRAGMA journal_mode = WAL", stmt);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) return SqlProblem(db, rc);
    if (Bytes(stmt.get(), 0) != "wal") return Problem{Outcome::Unusable, "the file system refuses a WAL journal"};
    stmt.reset();
    rc = sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && fresh) rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return SqlProblem(db, rc);
    return std::nullopt;
}

// A store that opens but cannot take a write (another program holds its write lock) would
// lose every save of the run: found now, it is refused now.
Check CheckWritable(sqlite3* db) {
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE; COMMIT;", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return std::nullopt;
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        return Problem{Outcome::Unusable, "another program is writing to it"};
    return SqlProblem(db, rc);
}

Check Validate(sqlite3* db, bool& fresh, PrefEntries& loaded, std::vector<StoredKey>& bad) {
    if (Check p = QuickCheck(db)) return p;
    if (Check p = CheckFormat(db, fresh)) return p;
    if (!fresh)
        if (Check p = LoadRows(db, loaded, bad)) return p;
    if (Check p = Configure(db, fresh)) return p;
    return CheckWritable(db);
}

struct Attempt {
    Outcome outcome = Outcome::Ok;
    std::string reason;
    PrefsFile::Db db;
    std::vector<StoredKey> badRows;
};

// The store holds the player's identifiers: a new one is made for its owner only (SQLite
// gives its WAL and shared-memory files the store's own mode).
void CreatePrivately(const fs::path& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

Attempt TryOpen(const fs::path& path, PrefEntries& loaded) {
    CreatePrivately(path);
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    PrefsFile::Db db(raw);
    if (rc != SQLITE_OK) return {Classify(rc), raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc), nullptr, {}};
    // SQLite falls back to reading only when it may not write; every save would then fail.
    if (sqlite3_db_readonly(raw, "main") == 1) return {Outcome::Unusable, "the file is read-only", nullptr, {}};
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    // Closing the last connection folds the WAL into the main file; for a file that turns out
    // unreadable that would change the bytes we promise to keep. Re-enabled once it passes.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    bool fresh = false;
    std::vector<StoredKey> bad;
    if (Check p = Validate(raw, fresh, loaded, bad)) return {p->outcome, p->reason, nullptr, {}};
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return {Outcome::Ok, {}, std::move(db), std::move(bad)};
}

Error ReportUnusable(const fs::path& path, const std::string& reason) {
    std::string message = "Prefs: cannot use the store at " + path.string() + " (" + reason +
                          "); settings will not be saved this run";
    Debug::LogError(message);
    return Error{message};
}

// Folders the store needs are made for its owner only; folders that exist are left as
// they are (the user's own data folder above all).
Result<> MakeParent(const fs::path& path) {
    std::vector<fs::path> missing;
    std::error_code ec;
    for (fs::path dir = path.parent_path(); !dir.empty() && !fs::exists(dir, ec); dir = dir.parent_path()) {
        missing.push_back(dir);
        if (dir == dir.parent_path()) break;
    }
    for (auto dir = missing.rbegin(); dir != missing.rend(); ++dir)
        if (::mkdir(dir->c_str(), 0700) != 0 && errno != EEXIST)
            return ReportUnusable(path, "cannot create the folder " + dir->string() + ": " + std::strerror(errno));
    return {};
}

// Moves the unreadable store aside and says so; fails when it could not be moved (it is
// then left alone and nothing is written over it).
Result<> SetAside(const fs::path& path, const std::string& reason) {
    Result<fs::path> moved = MovePrefsAside(path);
    if (!moved)
        return ReportUnusable(path,
                              "it is unreadable: " + reason + ", and moving it aside failed: " + moved.ErrorMessage());
    Debug::LogWarning("Prefs: the store at " + path.string() + " was unreadable (" + reason + ") and was moved to " +
                      moved->string() + "; starting with defaults");
    return {};
}

// The store's companions travel with it: a WAL left beside a fresh store would be replayed
// into it.
constexpr const char* kSiblings[] = {"-wal", "-shm", "-journal"};

std::string UtcStamp() {
    std::time_t seconds = static_cast<std::time_t>(Clock::Current().UtcNowMs() / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

bool Present(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

bool NameTaken(const fs::path& candidate) {
    if (Present(candidate)) return true;
    for (const char* sibling : kSiblings)
        if (Present(candidate.string() + sibling)) return true;
    return false;
}

// Never replaces an existing file, even one that appears between the check and the move.
int RenameNoReplace(const fs::path& from, const fs::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL) return errno;
    // File systems without the flag: the name was checked free just before.
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// A name beside the store that nothing uses yet: "<path><tag><UTC time>[-n]".
fs::path FreeName(const fs::path& path, const std::string& tag) {
    std::string base = path.string() + tag + UtcStamp();
    fs::path target = base;
    for (int n = 1; NameTaken(target); ++n) target = base + "-" + std::to_string(n);
    return target;
}

int ExecBound(sqlite3* db, const char* sql, sqlite3_value* key) {
    PrefsFile::Statement stmt;
    int rc = Prepare(db, sql, stmt);
    if (rc == SQLITE_OK) rc = sqlite3_bind_value(stmt.get(), 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt.get());
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Copies the rows to a store file of their own, committed there first, then deletes them
// from the store: a crash between the two leaves them in both places, never in neither.
int CopyRowsOut(sqlite3* db, const fs::path& target, const std::vector<StoredKey>& keys) {
    PrefsFile::Statement attach;
    int rc = Prepare(db, "ATTACH ?1 AS aside", attach);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(attach.get(), 1, target.c_str(), -1, SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) rc = sqlite3_step(attach.get()) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_exec(db, "CREATE TABLE aside.prefs(key, kind, value); BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
    for (size_t i = 0; rc == SQLITE_OK && i < keys.size(); ++i)
        rc = ExecBound(db, "INSERT INTO aside.prefs SELECT key, kind, value FROM main.prefs WHERE key IS ?1",
                       keys[i].get());
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT; BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
    for (size_t i = 0; rc == SQLITE_OK && i < keys.size(); ++i)
        rc = ExecBound(db, "DELETE FROM main.prefs WHERE key IS ?1", keys[i].get());
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "DETACH aside", nullptr, nullptr, nullptr);
    return rc;
}

// Entries that cannot be read go to "<path>.bad-rows-<UTC time>", a store of their own
// holding their bytes exactly; every other entry stays. When they cannot be moved they stay
// where they are, unread, and the console says so.
void SetRowsAside(sqlite3* db, const fs::path& path, const std::vector<StoredKey>& keys) {
    fs::path target = FreeName(path, ".bad-rows-");
    CreatePrivately(target);
    int rc = CopyRowsOut(db, target, keys);
    std::string count = std::to_string(keys.size()) + (keys.size() == 1 ? " entry" : " entries");
    if (rc == SQLITE_OK) {
        Debug::LogWarning("Prefs: the store at " + path.string() + " held " + count + " that could not be read; " +
                          (keys.size() == 1 ? "it was" : "they were") + " moved to " + target.string() +
                          " and every other entry was kept");
        return;
    }
    Debug::LogWarning("Prefs: the store at " + path.string() + " holds " + count + " that could not be read and " +
                      "could not be moved aside (" + sqlite3_errstr(rc) + "); they are left in it, unread");
}

}  // namespace

// A checkpoint folds the WAL back into the store file and syncs both: run inside a Save it
// stalls that Save for two fsyncs every kCheckpointPages pages. A worker with a connection
// of its own runs it instead, PASSIVE so a Save never waits for it; the syncs, and so what a
// power loss can roll back, are the same as SQLite's own automatic checkpoint. Should the
// worker fall behind a stream of Saves, the Save that finds the WAL at kInlinePages
// checkpoints itself, which bounds the WAL as before.
constexpr int kCheckpointPages = 1000;  // SQLite's automatic-checkpoint default
constexpr int kInlinePages = 4 * kCheckpointPages;

class PrefsCheckpointer {
public:
    explicit PrefsCheckpointer(PrefsFile::Db db) : db_(std::move(db)), thread_([this] { Run(); }) {}
    ~PrefsCheckpointer() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    PrefsCheckpointer(const PrefsCheckpointer&) = delete;
    PrefsCheckpointer& operator=(const PrefsCheckpointer&) = delete;

    // Installed as the WAL hook of the main connection, in place of its automatic checkpoint.
    // Runs on the Save's thread, after each commit, with the WAL's length in pages.
    static int AfterCommit(void* self, sqlite3* db, const char*, int pages) {
        auto& checkpointer = *static_cast<PrefsCheckpointer*>(self);
        if (pages < checkpointer.requestedAt_) checkpointer.requestedAt_ = 0;  // the WAL started over
        if (pages >= kInlinePages) {
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        } else if (pages >= checkpointer.requestedAt_ + kCheckpointPages) {
            checkpointer.requestedAt_ = pages;
            checkpointer.Request();
        }
        return SQLITE_OK;
    }

private:
    void Request() {
        {
            std::lock_guard lock(mutex_);
            pending_ = true;
        }
        wake_.notify_one();
    }
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return pending_ || stop_; });
            if (stop_) return;
            pending_ = false;
            lock.unlock();
            // Busy (another checkpoint, a writer of another process) just waits for the next.
            sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            lock.lock();
        }
    }

    PrefsFile::Db db_;
    int requestedAt_ = 0;  // WAL pages at the last request; the Save's thread only
    std::mutex mutex_;
    std::condition_variable wake_;
    bool pending_ = false;
    bool stop_ = false;
    std::thread thread_;  // last: starts once the rest is built
};

namespace {

// Null when the library is built without threads or the second connection cannot be made;
// the main connection then keeps SQLite's automatic checkpoint.
std::unique_ptr<PrefsCheckpointer> StartCheckpointer(const fs::path& path, sqlite3* main) {
    if (!sqlite3_threadsafe()) return nullptr;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    PrefsFile::Db db(raw);
    if (rc != SQLITE_OK || sqlite3_exec(raw, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return nullptr;
    auto checkpointer = std::make_unique<PrefsCheckpointer>(std::move(db));
    sqlite3_wal_hook(main, &PrefsCheckpointer::AfterCommit, checkpointer.get());
    return checkpointer;
}

}  // namespace

void PrefsFile::Deleters::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void PrefsFile::Deleters::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

Result<fs::path> MovePrefsAside(const fs::path& path) {
    fs::path target = FreeName(path, ".corrupt-");
    if (int err = RenameNoReplace(path, target)) return Error{std::strerror(err)};
    for (const char* sibling : kSiblings) {
        fs::path from = path.string() + sibling;
        if (!Present(from)) continue;
        if (int err = RenameNoReplace(from, target.string() + sibling))
            return Error{"moved to " + target.string() + ", but not its " + sibling + " file: " + std::strerror(err)};
    }
    return target;
}

Result<std::unique_ptr<PrefsFile>> PrefsFile::Open(const fs::path& path, PrefEntries& loaded) {
    if (Result<> made = MakeParent(path); !made) return Error{made.ErrorMessage()};
    Attempt attempt = TryOpen(path, loaded);
    if (attempt.outcome == Outcome::Unreadable) {
        loaded.clear();
        if (Result<> aside = SetAside(path, attempt.reason); !aside) return Error{aside.ErrorMessage()};
        attempt = TryOpen(path, loaded);
    }
    if (attempt.outcome != Outcome::Ok) return ReportUnusable(path, attempt.reason);
    if (!attempt.badRows.empty()) SetRowsAside(attempt.db.get(), path, attempt.badRows);
    Statements statements;
    int rc = SQLITE_OK;
    for (auto [sql, out] : {std::pair{kUpsert, &statements.upsert}, std::pair{kErase, &statements.erase},
                            std::pair{kBegin, &statements.begin}, std::pair{kCommit, &statements.commit}})
        if (rc == SQLITE_OK) rc = Prepare(attempt.db.get(), sql, *out);
    if (rc != SQLITE_OK) return ReportUnusable(path, sqlite3_errmsg(attempt.db.get()));
    return std::make_unique<PrefsFile>(path, std::move(attempt.db), std::move(statements));
}

PrefsFile::PrefsFile(fs::path path, Db db, Statements statements)
    : path_(std::move(path)), db_(std::move(db)), statements_(std::move(statements)),
      checkpointer_(StartCheckpointer(path_, db_.get())) {}

PrefsFile::~PrefsFile() {
    if (db_) sqlite3_wal_hook(db_.get(), nullptr, nullptr);
}

const fs::path& PrefsFile::Path() const { return path_; }

Result<> PrefsFile::Commit(const PrefChanges& changes) {
    bool ok = Step(statements_.begin.get()) && (!changes.clearAll || Exec("DELETE FROM prefs"));
    for (auto it = changes.keys.begin(); ok && it != changes.keys.end(); ++it) ok = Write(it->first, it->second);
    ok = ok && Step(statements_.commit.get());
    // A failed COMMIT may leave the transaction open (busy) or already rolled back (I/O).
    if (!ok && !sqlite3_get_autocommit(db_.get())) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    if (ok) return {};
    return Error{failure_};
}

bool PrefsFile::Exec(const char* sql) {
    if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    Failed(sqlite3_errmsg(db_.get()));
    return false;
}

// Every failed save is on the console when it happens, whether or not the caller looks.
void PrefsFile::Failed(const std::string& reason) {
    failure_ = "Prefs: saving to " + path_.string() + " failed: " + reason;
    Debug::LogError(failure_);
}

bool PrefsFile::Write(const std::string& key, const std::optional<PrefValue>& value) {
    sqlite3_stmt* stmt = value ? statements_.upsert.get() : statements_.erase.get();
    sqlite3_bind_blob64(stmt, 1, key.data(), key.size(), SQLITE_STATIC);
    if (!value) return Step(stmt);
    sqlite3_bind_int(stmt, 2, static_cast<int>(value->index()));
    if (const int* i = std::get_if<int>(&*value)) sqlite3_bind_int(stmt, 3, *i);
    if (const float* f = std::get_if<float>(&*value)) sqlite3_bind_int64(stmt, 3, std::bit_cast<uint32_t>(*f));
    if (const std::string* s = std::get_if<std::string>(&*value))
        sqlite3_bind_blob64(stmt, 3, s->data(), s->size(), SQLITE_STATIC);
    return Step(stmt);
}

bool PrefsFile::Step(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc == SQLITE_DONE) return true;
    Failed(sqlite3_errstr(rc));
    return false;
}

}  // namespace engine
