#include <gtest/gtest.h>

#include "engine/testing/Harness.h"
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
    EXPECT_NE(font->Atlas(32), nullptr);
}

}  // namespace
