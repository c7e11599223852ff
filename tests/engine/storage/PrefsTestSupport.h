#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine::test {

// A fresh directory per test, removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const;

private:
    std::filesystem::path path_;
};

std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
// Files in dir whose name starts with prefix, sorted.
std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& dir, const std::string& prefix);
// SQLite's own verdict on the file, from a connection of the test's own.
std::string RawQuickCheck(const std::filesystem::path& path);
// Runs SQL on the file (created when missing) through a connection of the test's own; false on error.
bool RawExec(const std::filesystem::path& path, const std::string& sql);
// Each row of the query as "a|b|c\n", or "error: ..." (read-only connection of the test's own).
std::string RawQuery(const std::filesystem::path& path, const std::string& sql);
// Holds the store's write lock from another connection for as long as it lives.
class WriteLock {
public:
    explicit WriteLock(const std::filesystem::path& path);
    ~WriteLock();
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    bool Held() const;

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
    bool held_ = false;
};

// Captured console lines at warning level or above.
std::vector<std::string> CapturedProblems();

// A temp dir, a captured console and an in-memory store on both sides of every test.
class PrefsFileTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::filesystem::path Store() const;
    // Closes (dropping unsaved changes) and opens the store file again.
    void Reopen();

    TempDir dir_;
};

}  // namespace engine::test
