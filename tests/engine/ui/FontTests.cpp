#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/testing/Harness.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

TEST(Font, LaysOutLatinAndFallsBackToTheCjkFace) {
    engine::testing::Harness h;
    Font* font = Font::Default();
    if (!font || font->FaceCount() < 2) GTEST_SKIP() << "Latin and CJK system fonts are not installed";
    float latin = 0, cjk = 0;
    auto a = font->LayoutLine("Play 12", 32, latin);
    auto b = font->LayoutLine("解锁(3/5)", 32, cjk);
    EXPECT_EQ(a.size(), 6u);  // the space draws nothing but moves the pen
    EXPECT_EQ(b.size(), 7u);
    EXPECT_GT(latin, 0);
    EXPECT_GT(cjk, 0);
    for (size_t i = 1; i < b.size(); ++i) EXPECT_GT(b[i].rect.x, b[i - 1].rect.x);
    EXPECT_NE(font->Atlas(), nullptr);
}

// A glyph needed after the atlas went to the GPU marks only its own block for the next
// upload, not the whole atlas; glyphs already there mark nothing.
TEST(Font, GlyphsAddedLaterMarkOnlyTheirBlocksForUpload) {
    engine::testing::Harness h;
    Font* font = Font::Default();
    if (!font || font->FaceCount() == 0) GTEST_SKIP() << "no system font is installed";
    float advance = 0;
    font->LayoutLine("Io", 24, advance);
    Texture2D& atlas = *font->Atlas();
    atlas.MarkUploaded();
    const uint64_t uploaded = atlas.Revision();
    font->LayoutLine("oI", 24, advance);
    EXPECT_EQ(atlas.Revision(), uploaded);
    EXPECT_FALSE(atlas.Pending());

    font->LayoutLine("Settings", 24, advance);
    ASSERT_TRUE(atlas.Pending());
    EXPECT_EQ(atlas.Pending()->since, uploaded);
    const PixelBlock& b = atlas.Pending()->block;
    EXPECT_GT(b.width * b.height, 0);
    // The shelves of the new glyphs: a small part of the atlas.
    EXPECT_LT(b.width * b.height, atlas.Width() * atlas.Height() / 10);
}

// A file that cannot be a face is refused with the reason, leaves the font as it was (no
// face, no glyphs, no crash on use) and does not stop a good face from joining after it.
TEST(Font, FilesThatCannotServeAsFacesAreRefusedWithTheirReason) {
    engine::testing::Harness h;
    const fs::path dir = fs::temp_directory_path() / ("font-files-" + std::to_string(::getpid()));
    fs::create_directories(dir / "folder.ttf");
    std::ofstream(dir / "empty.ttf").close();
    std::ofstream(dir / "text.ttf") << "this is a note, not a font file at all";
    std::ofstream(dir / "tiny.ttf") << "OTTO";
    struct Case {
        std::string path, reason;
    } cases[] = {{(dir / "missing.ttf").string(), "No such file"},
                 {(dir / "folder.ttf").string(), "not a regular file"},
                 {"/dev/null", "not a regular file"},
                 {(dir / "empty.ttf").string(), "empty"},
                 {(dir / "text.ttf").string(), "not a font file"},
                 {(dir / "tiny.ttf").string(), "not a font file"}};
    Font font;
    for (const Case& c : cases) {
        auto added = font.AddFace(c.path);
        ASSERT_FALSE(added) << c.path;
        EXPECT_NE(added.ErrorMessage().find(c.path), std::string::npos) << added.ErrorMessage();
        EXPECT_NE(added.ErrorMessage().find(c.reason), std::string::npos) << added.ErrorMessage();
    }
    fs::remove_all(dir);
    EXPECT_EQ(font.FaceCount(), 0u);
    float advance = -1;
    EXPECT_TRUE(font.LayoutLine("Play", 24, advance).empty());
    EXPECT_EQ(advance, 0);
    EXPECT_EQ(font.Ascent(24), 0);

    const char* latin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!fs::exists(latin)) GTEST_SKIP() << "no Latin system font to add after the refusals";
    ASSERT_TRUE(font.AddFace(latin));
    EXPECT_EQ(font.FaceCount(), 1u);
    EXPECT_EQ(font.LayoutLine("Play", 24, advance).size(), 4u);
}

}  // namespace
