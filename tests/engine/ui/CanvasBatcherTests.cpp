#include "UiFixture.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/CanvasBatcher.h"
#include "engine/ui/CanvasGroup.h"

using namespace engine;
using uitest::UiFixture;

namespace {

TEST_F(UiFixture, BatchCarriesQuadsInDrawOrderWithGroupAlphaAndFill) {
    auto& panel = Full("Panel", Root());
    panel.GetSceneObject().AddComponent<CanvasGroup>().alpha = 0.5f;
    Image& back = ImageOn(Full("Back", panel.GetSceneObject()));
    back.color = {1, 0, 0, 0.8f};
    Image& bar = ImageOn(MakeRect("Bar", panel.GetSceneObject(), {200, 20}));
    bar.type = ImageType::Filled;
    bar.fillAmount = 0.25f;
    UiBatch::Clear();
    CanvasBatcher::Collect();
    ASSERT_EQ(UiBatch::Canvases().size(), 1u);
    const auto& quads = UiBatch::Canvases()[0].quads;
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].color.a, 0.4f);
    EXPECT_NEAR(quads[0].corners[2].x, 1000, 1e-3);
    // A quarter of the bar from its left edge, with the uv cut to match.
    EXPECT_NEAR(quads[1].corners[0].x, 400, 1e-3);
    EXPECT_NEAR(quads[1].corners[3].x, 450, 1e-3);
    EXPECT_NEAR(quads[1].uv.width, 0.25f, 1e-6);
}

}  // namespace
