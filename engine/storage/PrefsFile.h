#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Result.h"
#include "engine/storage/Prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefsCheckpointer;

// What one Save writes: an optional wipe, then each touched key's final state
// (a value, or nothing when it was deleted).
struct PrefChanges {
    bool clearAll = false;
    std::map<std::string, std::optional<PrefValue>, std::less<>> keys;
};

// The store file: a SQLite database in WAL mode holding one table of typed entries.
class PrefsFile {
public:
    struct Deleters {
        void operator()(sqlite3* db) const;
        void operator()(sqlite3_stmt* stmt) const;
    };
    using Db = std::unique_ptr<sqlite3, Deleters>;
    using Statement = std::unique_ptr<sqlite3_stmt, Deleters>;

    // Opens or creates the store and fills `loaded` with its entries. A file that is not a
    // valid store is moved aside first, entries that cannot be read alone (see
    // Prefs::OpenFile). Fails, with the reason also on the console, when no file can be used.
    static Result<std::unique_ptr<PrefsFile>> Open(const std::filesystem::path& path, PrefEntries& loaded);

    // Prepared once per store: a Save is then parsing-free.
    struct Statements {
        Statement upsert, erase, begin, commit;
    };

    PrefsFile(std::filesystem::path path, Db db, Statements statements);
    ~PrefsFile();
    PrefsFile(const PrefsFile&) = delete;
    PrefsFile& operator=(const PrefsFile&) = delete;

    // All of it in one transaction, or none of it (fails, with the reason on the console).
    Result<> Commit(const PrefChanges& changes);
    const std::filesystem::path& Path() const;

private:
    bool Exec(const char* sql);
    bool Write(const std::string& key, const std::optional<PrefValue>& value);
    bool Step(sqlite3_stmt* stmt);
    void Failed(const std::string& reason);

    std::filesystem::path path_;
    Db db_;
    Statements statements_;
    std::string failure_;  // why the last write failed
    // Last, so it stops (and closes its own connection) before db_ closes.
    std::unique_ptr<PrefsCheckpointer> checkpointer_;
};

// Moves a store that cannot be read to "<path>.corrupt-<UTC time>[-n]", taking its WAL and
// shared-memory siblings along; never replaces an existing file. Gives the new path.
Result<std::filesystem::path> MovePrefsAside(const std::filesystem::path& path);

}  // namespace engine
