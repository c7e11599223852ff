/*
 * Checks how the shop's category views and a camera-backed display change over several frames. The
 * page tests build a ShopWorld, alter its template or pages around Init, and step the harness
 * before reading offsets or page reports, because the fitting lands some frames after a page is
 * shown. The display tests start from an inactive CameraScreen, wire its references, then switch
 * its object on and off while watching the camera's target, the image's texture and the pool
 * count.
 */
#include <gtest/gtest.h>

#include "ShopFixture.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "shop/views/UICameraRenderer.h"

namespace shop_test {
namespace {

// Takes a page index from 0 in the first category, whereas SetCurrentPage counts from 1:
// SetCurrentPage(2) brings up PageRect(world, 1). The reference cast throws std::bad_cast if the
// page object has no RectTransform.
engine::RectTransform& PageRect(ShopWorld& world, int page) {
    return dynamic_cast<engine::RectTransform&>(
        world.shop->categories.front().pages[size_t(page)].pageObject->GetSceneObject().GetTransform());
}

// Spoils only the vertical offsets and passes x through. Both values differ from 0, so a page that
// was fitted can be told from one that was left alone.
void Misplace(engine::RectTransform& rect) {
    rect.SetOffsetMin({rect.OffsetMin().x, 7.f});
    rect.SetOffsetMax({rect.OffsetMax().x, -9.f});
}

TEST(ShopPages, APageFillsItsViewsHeightAFrameAfterItIsFirstShownKeepingItsSideOffsets) {
    ShopWorld world;
    world.Init();
    auto& first = PageRect(world, 0);
    auto& second = PageRect(world, 1);
    Misplace(first);
    Misplace(second);
    const float firstLeft = first.OffsetMin().x, secondLeft = second.OffsetMin().x;
    ASSERT_NE(secondLeft, firstLeft);  // the pages stand side by side

    world.H().Step(3);
    EXPECT_EQ(first.OffsetMin(), engine::Vector2(firstLeft, 0.f));
    EXPECT_EQ(first.OffsetMax().y, 0.f);
    EXPECT_NE(second.OffsetMin().y, 0.f);  // still hidden: not yet
    EXPECT_NE(second.OffsetMax().y, 0.f);

    world.Pages().SetCurrentPage(2);
    world.H().Step(3);
    EXPECT_EQ(second.OffsetMin(), engine::Vector2(secondLeft, 0.f));
    EXPECT_EQ(second.OffsetMax().y, 0.f);
}

TEST(ShopPages, ABuildsLaterStepsFindNothingOnceTheShopIsGone) {
    ShopWorld world;
    world.Init();
    world.shop->CreateItemsUI(true);
    // No frame runs between CreateItemsUI and the destruction, so work the build has put off is
    // still waiting when its objects go. Getting through the steps below is the whole check.
    engine::DestroyImmediate(world.shop->GetSceneObject());
    engine::DestroyImmediate(world.canvas->GetSceneObject());
    world.H().Step(3);  // the fitting of cells and pages must not touch what was destroyed
    SUCCEED();
}

// A category view built hidden follows its pages once its category is shown.
TEST(ShopPages, EveryCategoryViewFollowsItsOwnPages) {
    ShopWorld world;
    auto& view = *world.shop->categories.front().template_;
    auto& title = engine::RectTransform::Create("title", &view.GetSceneObject());
    // The title goes on the template before Init, so that the views built from it have a title of
    // their own to fill.
    view.pageTitleText = &title.GetSceneObject().AddComponent<engine::Text>();
    Shop::ShopCategory second("Extra", world.shop->categories.front().template_);
    second.pages = world.shop->categories.front().pages;
    second.pages[1].name = "extra page 1";
    world.shop->categories.push_back(second);
    // Puts an item under the new category's name, so that category is not empty when Init builds
    // the shop.
    world.Item("ball_7").categoryName = "Extra";
    world.Init();
    world.H().Step(2);

    std::vector<int> pages;
    world.shop->OnShopPageChange.AddListener([&](int i) { pages.push_back(i); });
    world.shop->ShowCategory(1);
    world.H().Step(2);
    // Drops whatever was reported while the category opened, leaving only the page change under
    // test. Page 2 is then reported as index 1.
    pages.clear();
    auto& extra = *world.shop->categories[1].instance;
    extra.pagedRect->SetCurrentPage(2);
    EXPECT_EQ(pages, std::vector<int>{1});
    EXPECT_EQ(extra.pageTitleText->text, "extra page 1");
    // Shown again later, it still listens once: one page change, one report.
    world.shop->ShowCategory(0);
    world.shop->ShowCategory(1);
    world.H().Step(2);
    pages.clear();
    extra.pagedRect->SetCurrentPage(3);
    // Page 3 is index 2. A listener added again on the second showing would give {2, 2}.
    EXPECT_EQ(pages, std::vector<int>{2});
}

// The image and the renderer share one object, which Show switches; the camera sits on another and
// stays active. rawImage is left unset, so each test must wire it before Show(true).
struct CameraScreen {
    engine::Camera* camera = nullptr;
    engine::RawImage* image = nullptr;
    Shop::UICameraRenderer* renderer = nullptr;

    CameraScreen() {
        camera = &engine::SceneObject::Create("UICamera").AddComponent<engine::Camera>();
        auto& rect = engine::RectTransform::Create("Display");
        rect.sizeDelta = {200.f, 120.f};
        // Switched off before the components are added, so the renderer is not enabled until its
        // references are in place.
        rect.GetSceneObject().SetActive(false);
        image = &rect.GetSceneObject().AddComponent<engine::RawImage>();
        renderer = &rect.GetSceneObject().AddComponent<Shop::UICameraRenderer>();
        renderer->camera = camera;
    }
    void Show(bool show) { image->GetSceneObject().SetActive(show); }
};

TEST(UICameraRenderer, TheEditorsCheckTakesTheImageOnItsOwnObjectOnlyWhenNoneIsSet) {
    engine::testing::Harness h;
    CameraScreen screen;
    EXPECT_FALSE(screen.renderer->rawImage);
    screen.renderer->OnValidate();
    EXPECT_EQ(screen.renderer->rawImage.Get(), screen.image);
    auto& other = engine::RectTransform::Create("Other").GetSceneObject().AddComponent<engine::RawImage>();
    screen.renderer->rawImage = &other;
    screen.renderer->OnValidate();
    EXPECT_EQ(screen.renderer->rawImage.Get(), &other);
}

TEST(UICameraRenderer, ACameraDrawsIntoAPooledTextureTheImageShowsWhileEnabled) {
    engine::testing::Harness h;
    CameraScreen screen;
    screen.renderer->rawImage = screen.image;
    // Pool checks compare with this starting count, so textures already in use do not disturb
    // them.
    const size_t taken = engine::RenderTexture::PoolInUse();
    screen.Show(true);
    ASSERT_TRUE(screen.camera->targetTexture);
    EXPECT_EQ(screen.camera->targetTexture->Width(), 200);
    EXPECT_EQ(screen.camera->targetTexture->Height(), 120);
    EXPECT_EQ(screen.image->texture.Get(), screen.camera->targetTexture.Get());
    EXPECT_EQ(engine::RenderTexture::PoolInUse(), taken + 1);
    h.Step(2);
    screen.Show(false);
    EXPECT_FALSE(screen.camera->targetTexture);  // the camera has the screen back
    EXPECT_FALSE(screen.image->texture);
    EXPECT_EQ(engine::RenderTexture::PoolInUse(), taken);
    screen.Show(true);  // and a second showing takes one again
    EXPECT_TRUE(screen.camera->targetTexture);
    EXPECT_EQ(engine::RenderTexture::PoolInUse(), taken + 1);
}

TEST(UICameraRenderer, ACameraWithItsOwnTextureIsShownAsItIsAndKeepsIt) {
    engine::testing::Harness h;
    CameraScreen screen;
    screen.renderer->rawImage = screen.image;
    engine::RenderTexture own(64, 64);
    screen.camera->targetTexture = &own;
    // The image must show this 64 by 64 texture although the display measures 200 by 120, and
    // hiding must not take it from the camera.
    screen.Show(true);
    EXPECT_EQ(screen.image->texture.Get(), &own);
    screen.Show(false);
    EXPECT_EQ(screen.camera->targetTexture.Get(), &own);

    // Nothing to draw with or into: nothing is taken.
    CameraScreen blind;
    blind.renderer->rawImage = blind.image;
    // The image stays wired, so the missing camera alone has to keep the pool untouched.
    blind.renderer->camera.Reset();
    const size_t taken = engine::RenderTexture::PoolInUse();
    blind.Show(true);
    EXPECT_FALSE(blind.image->texture);
    EXPECT_EQ(engine::RenderTexture::PoolInUse(), taken);
}

}  // namespace
}  // namespace shop_test
