#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/Result.h"

namespace engine {

// A key holds exactly one of these; the index is also the kind stored on disk.
using PrefValue = std::variant<int, float, std::string>;
using PrefEntries = std::map<std::string, PrefValue, std::less<>>;

// The game's stored settings. Reads and writes touch an in-memory table only; Save commits
// every change since the previous Save in one transaction, so a crash leaves the old or the
// new state on disk, never a mix. Meant for the main thread, but every call is guarded, so
// other threads may read at any time.
//
// Before anything is opened the store is an empty in-memory one, so nothing reaches the disk
// by accident. Close (and opening another store) discards unsaved changes: a half-finished
// update is never written behind the caller's back; the app saves explicitly on quit.
class Prefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    // A Set replaces whatever the key held, of any type.
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Commits the pending changes. Fails when the file could not be written, with the reason
    // also on the console; the changes then stay pending and the next Save tries again.
    // Nothing pending: returns at once.
    static Result<> Save();

    // Uses the store file at path, creating it (and its folders, for the owner only) when
    // missing. A file that is not a valid store is moved aside to "<path>.corrupt-<UTC time>"
    // with a console warning, and the run starts from defaults; entries that cannot be read
    // in a store that can are moved alone to "<path>.bad-rows-<UTC time>" and the rest is
    // kept. Fails when no file can be used at all (it cannot be opened, is read-only, or
    // another program is writing to it): the store is then in-memory and the reason is also
    // on the console.
    static Result<> OpenFile(const std::filesystem::path& path);
    static void OpenInMemory();
    static void Close();
    // The open store file; empty when in memory.
    static std::filesystem::path StorePath();

    // DIR/prefs.db for an override (the app's --data-dir), else
    // $XDG_DATA_HOME/golf/prefs.db, else ~/.local/share/golf/prefs.db.
    static std::filesystem::path DefaultPath(const std::filesystem::path& dataDirOverride = {});

    // Snapshot of every entry, and its counterpart: replace the whole table (pending until Save).
    static PrefEntries Entries();
    static void ReplaceAll(const PrefEntries& entries);
};

}  // namespace engine
