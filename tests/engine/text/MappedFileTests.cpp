/*
 * Checks that mapped bytes survive both the deletion of the file's path and a move, which must
 * leave the source object empty.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/text/MappedFile.h"

using engine::text::MappedFile;
namespace fs = std::filesystem;

namespace {

TEST(MappedFile, MapsTheBytesAndKeepsThemThroughAMove) {
    const fs::path path = fs::temp_directory_path() / ("mapped-" + std::to_string(::getpid()));
    // The explicit length keeps the embedded zero byte; built from the bare literal, the string
    // would end after "glyf".
    std::ofstream(path, std::ios::binary) << std::string("glyf\0data", 9);
    auto opened = MappedFile::Open(path.string());
    fs::remove(path);  // the mapping outlives the file's name
    ASSERT_TRUE(opened) << opened.ErrorMessage();
    MappedFile moved = std::move(*opened);
    EXPECT_TRUE(opened->Bytes().empty());
    ASSERT_EQ(moved.Bytes().size(), 9u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(moved.Bytes().data()), 9), std::string("glyf\0data", 9));
}

}  // namespace
