#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/screens/MenuManager.h"
#include "game/screens/MenuPanel.h"
#include "game/screens/UiPage.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

using screens_test::InstantiateMainCanvas;

// Every data-bound click of the screens must reach a method its target really has: a typo
// in the template would only show as a dead button on the phone.
TEST(MainCanvasTemplate, BuildsCleanlyAndEveryButtonBindingResolves) {
    engine::testing::Harness h;
    screens_test::Modes modes;
    engine::SceneObject& canvas = InstantiateMainCanvas();
    h.Step();
    for (const auto& line : h.Console()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;

    size_t bindings = 0;
    for (engine::Button* button : canvas.GetComponentsInChildren<engine::Button>(true))
        for (const auto& call : button->onClick.persistentCalls) {
            ++bindings;
            ASSERT_TRUE(call.target) << button->GetSceneObject().Name();
            const auto* type = engine::reflect::Of(*call.target);
            bool found = false;
            for (auto* t = type; t && !found; t = t->Base()) found = t->FindMethod(call.method) != nullptr;
            EXPECT_TRUE(found) << button->GetSceneObject().Name() << " -> " << call.method;
        }
    EXPECT_GE(bindings, 14u);
}

// The player aims by touching the screen, so only buttons may catch touches; a label or a
// backdrop catching them would swallow the aim on the home and in-game screens.
TEST(MainCanvasTemplate, OnlyButtonsCatchTouchesOnTheStatePanels) {
    engine::testing::Harness h;
    engine::SceneObject& canvas = InstantiateMainCanvas();
    h.Step();
    for (engine::Text* text : canvas.GetComponentsInChildren<engine::Text>(true))
        EXPECT_FALSE(text->raycastTarget) << text->GetSceneObject().Name();
}

TEST(MainCanvasTemplate, OpensOnTheHomePanelWithEveryPageClosed) {
    engine::testing::Harness h;
    engine::SceneObject& canvas = InstantiateMainCanvas();
    h.Advance(1.0);
    auto* menu = canvas.GetComponent<UI::MenuManager>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->menuPanels.size(), 3u);
    std::vector<int> open;
    for (const auto& panel : menu->menuPanels) {
        if (panel->IsOpen()) open.push_back(panel->StateId());
        ASSERT_NE(panel->Group(), nullptr);
        EXPECT_EQ(panel->Group()->alpha, panel->IsOpen() ? 1.f : 0.f);
        EXPECT_EQ(panel->Group()->blocksRaycasts, panel->IsOpen());
    }
    EXPECT_EQ(open, std::vector<int>{1});
    auto pages = canvas.GetComponentsInChildren<UiPage>(true);
    EXPECT_EQ(pages.size(), 3u);
    for (UiPage* page : pages) {
        EXPECT_FALSE(page->IsOpen()) << page->GetSceneObject().Name();
        EXPECT_FALSE(page->Group()->blocksRaycasts);
    }
}

}  // namespace
