#include "engine/storage/Prefs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include "engine/core/Statics.h"
#include "engine/storage/PrefsFile.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Two locks so a Save's disk write (an fsync or two) never blocks a reader: `save` is held
// for the whole Save and for opening or closing; `table` only while memory is touched.
// Order: save, then table.
struct PrefsState {
    std::mutex save;
    std::mutex table;
    PrefEntries entries;
    // Keys touched since the last Save; their current state is read from `entries` at Save.
    std::set<std::string, std::less<>> dirty;
    bool clearAll = false;
    std::unique_ptr<PrefsFile> file;
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

template <typename T, typename D>
T Get(std::string_view key, D&& defaultValue) {
    auto& s = State();
    std::lock_guard lock(s.table);
    auto it = s.entries.find(key);
    if (it == s.entries.end()) return T(std::forward<D>(defaultValue));
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : T(std::forward<D>(defaultValue));
}

void Set(std::string_view key, PrefValue value) {
    auto& s = State();
    std::lock_guard lock(s.table);
    s.entries.insert_or_assign(std::string(key), std::move(value));
    s.dirty.emplace(key);
}

void ClearLocked(PrefsState& s) {
    s.entries.clear();
    s.dirty.clear();
    s.clearAll = true;
}

// Moves the pending work out so the table lock is free during the write.
PrefChanges TakeChanges(PrefsState& s) {
    std::lock_guard lock(s.table);
    PrefChanges changes;
    changes.clearAll = std::exchange(s.clearAll, false);
    for (const std::string& key : s.dirty) {
        auto it = s.entries.find(key);
        changes.keys.emplace(key, it == s.entries.end() ? std::nullopt : std::optional<PrefValue>(it->second));
    }
    s.dirty.clear();
    return changes;
}

// After a failed write the keys are pending again; their newest values are still in the table.
void PutBack(PrefsState& s, const PrefChanges& failed) {
    std::lock_guard lock(s.table);
    if (s.clearAll) return;  // a DeleteAll since then supersedes everything that failed
    s.clearAll = failed.clearAll;
    for (const auto& change : failed.keys) s.dirty.insert(change.first);
}

// Callers hold `save`.
void Install(PrefsState& s, std::unique_ptr<PrefsFile> file, PrefEntries entries) {
    std::lock_guard lock(s.table);
    s.file = std::move(file);
    s.entries = std::move(entries);
    s.dirty.clear();
    s.clearAll = false;
}

fs::path HomeDir() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd* user = getpwuid(getuid());
    return user && user->pw_dir ? fs::path(user->pw_dir) : fs::current_path();
}

// Relative values of XDG_DATA_HOME are invalid by the base-directory rules and are ignored.
fs::path UserDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && fs::path(xdg).is_absolute()) return xdg;
    return HomeDir() / ".local" / "share";
}

StaticReset reset_([] { Prefs::OpenInMemory(); });

}  // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) { return Get<int>(key, defaultValue); }
float Prefs::GetFloat(std::string_view key, float defaultValue) { return Get<float>(key, defaultValue); }
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Get<std::string>(key, defaultValue);
}

void Prefs::SetInt(std::string_view key, int value) { Set(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { Set(key, value); }
void Prefs::SetString(std::string_view key, std::string value) { Set(key, std::move(value)); }

bool Prefs::HasKey(std::string_view key) {
    auto& s = State();
    std::lock_guard lock(s.table);
    return s.entries.find(key) != s.entries.end();
}

void Prefs::DeleteKey(std::string_view key) {
    auto& s = State();
    std::lock_guard lock(s.table);
    auto it = s.entries.find(key);
    if (it == s.entries.end()) return;
    s.entries.erase(it);
    s.dirty.emplace(key);
}

void Prefs::DeleteAll() {
    auto& s = State();
    std::lock_guard lock(s.table);
    ClearLocked(s);
}

Result<> Prefs::Save() {
    auto& s = State();
    std::lock_guard saveLock(s.save);
    PrefChanges changes = TakeChanges(s);
    if (!s.file || (!changes.clearAll && changes.keys.empty())) return {};
    Result<> committed = s.file->Commit(changes);
    if (!committed) PutBack(s, changes);
    return committed;
}

Result<> Prefs::OpenFile(const fs::path& path) {
    auto& s = State();
    std::lock_guard saveLock(s.save);
    Install(s, nullptr, {});  // the old store closes before the new one opens, even the same file
    PrefEntries loaded;
    Result<std::unique_ptr<PrefsFile>> file = PrefsFile::Open(path, loaded);
    if (!file) return Error{file.ErrorMessage()};
    Install(s, std::move(*file), std::move(loaded));
    return {};
}

void Prefs::OpenInMemory() {
    auto& s = State();
    std::lock_guard saveLock(s.save);
    Install(s, nullptr, {});
}

void Prefs::Close() { OpenInMemory(); }

fs::path Prefs::StorePath() {
    auto& s = State();
    std::lock_guard saveLock(s.save);
    return s.file ? s.file->Path() : fs::path();
}

fs::path Prefs::DefaultPath(const fs::path& dataDirOverride) {
    if (!dataDirOverride.empty()) return dataDirOverride / "prefs.db";
    return UserDataDir() / "golf" / "prefs.db";
}

PrefEntries Prefs::Entries() {
    auto& s = State();
    std::lock_guard lock(s.table);
    return s.entries;
}

void Prefs::ReplaceAll(const PrefEntries& entries) {
    auto& s = State();
    std::lock_guard lock(s.table);
    ClearLocked(s);
    s.entries = entries;
    for (const auto& entry : entries) s.dirty.insert(entry.first);
}

}  // namespace engine
