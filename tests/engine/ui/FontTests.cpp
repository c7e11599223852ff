#include <gtest/gtest.h>

#include "engine/testing/Harness.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"

using namespace engine;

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

}  // namespace
