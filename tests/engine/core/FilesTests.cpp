/*
 * Writes files into a temporary folder and reads them back with both readers. They report failure
 * differently: ReadFile returns a result that tests false, ReadBytes an empty list, so only
 * ReadFile can tell a missing file from an empty one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Files.h"
#include "tests/engine/storage/PrefsTestSupport.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

TEST(Files, ReadsWholeFilesByteForByteAndRefusesWhatCannotBeRead) {
    test::TempDir dir;
    // The explicit length keeps the bytes after the NUL, and the line ending would show any
    // text-mode translation.
    std::string binary("a\0b\r\n\xff", 6);
    // The extra 7 bytes leave an uneven rest for a reader that works in blocks.
    std::string big(3 * 1024 * 1024 + 7, 'x');
    big[12345] = '\0';
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {{"empty", ""}, {"binary", binary}, {"big", big}};
    for (const Case& c : cases) {
        Write(dir.Path() / c.name, c.bytes);
        EXPECT_EQ(ReadFile(dir.Path() / c.name), c.bytes) << c.name;
        auto bytes = ReadBytes(dir.Path() / c.name);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes) << c.name;
    }
    EXPECT_FALSE(ReadFile(dir.Path() / "missing"));
    EXPECT_TRUE(ReadBytes(dir.Path() / "missing").empty());
    EXPECT_FALSE(ReadFile(dir.Path())) << "a folder is not a readable file";
}

TEST(Files, ReadsFilesThatReportNoSize) {
    // Kernel files report a size of 0 but hold text.
    auto status = ReadFile("/proc/self/status");
    ASSERT_TRUE(status);
    EXPECT_NE(status->find("Pid:"), std::string::npos);
}

}  // namespace
}  // namespace engine
