/*
 * Checks loading assets from a pack by name, both at once and through a request that finishes on a
 * later frame. The fixture builds one pack holding one text asset and keeps a plain pointer to it,
 * so the tests compare identity and not just contents.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/AssetPack.h"
#include "engine/testing/Harness.h"
#include "framework/scene/AssetPackExtensions.h"

using Velkor::Tools::AssetPackExtensions;

namespace {

struct AssetPackExtensionsTest : ::testing::Test {
    engine::testing::Harness h;
    std::unique_ptr<engine::AssetPack> pack = std::make_unique<engine::AssetPack>("skins");
    // Observes only: the pack owns the asset after the move in the constructor, so this pointer
    // dangles once the pack is reset.
    engine::TextAsset* text = nullptr;
    AssetPackExtensionsTest() {
        auto asset = std::make_unique<engine::TextAsset>();
        asset->text = "hello";
        text = asset.get();
        pack->Add("greeting", std::move(asset));
    }
};

TEST_F(AssetPackExtensionsTest, TypedLoadsSayWhetherThePackHoldsTheName) {
    engine::TextAsset* found = nullptr;
    EXPECT_TRUE(AssetPackExtensions::TryGetObject(*pack, "greeting", found));
    EXPECT_EQ(found, text);

    struct Other : engine::Asset {};
    Other earlier;
    Other* wrongType = &earlier;  // must be cleared, not left as given
    // The result answers for the name alone, so a caller must still test the pointer.
    EXPECT_TRUE(AssetPackExtensions::TryGetObject(*pack, "greeting", wrongType));
    EXPECT_EQ(wrongType, nullptr);

    found = text;
    EXPECT_FALSE(AssetPackExtensions::TryGetObject(*pack, "missing", found));
    EXPECT_EQ(found, nullptr);
}

TEST_F(AssetPackExtensionsTest, AsyncLoadsCompleteAtTheNextFrameAndForgetAnUnloadedPack) {
    std::shared_ptr<engine::AssetPackRequest> request;
    EXPECT_FALSE(AssetPackExtensions::TryGetObjectAsync(*pack, "missing", request));
    EXPECT_EQ(request, nullptr);

    ASSERT_TRUE(AssetPackExtensions::TryGetObjectAsync(*pack, "greeting", request));
    ASSERT_NE(request, nullptr);
    EXPECT_FALSE(request->IsDone());
    h.Step();
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->GetAsset(), text);

    // The request outlives its pack and must then give null, not the freed asset.
    pack.reset();
    EXPECT_EQ(request->GetAsset(), nullptr);
}

}  // namespace
