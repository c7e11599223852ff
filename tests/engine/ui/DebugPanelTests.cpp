/*
 * Registers named entries with the debug panel and drives them without a window: values are set
 * and actions run by name, and a frame is built at a given size. Entries and the open state belong
 * to the harness's lifetime, so each test starts with a fresh one.
 */
#include <gtest/gtest.h>

#include "engine/testing/Harness.h"
#include "engine/ui/DebugPanel.h"

using namespace engine;

namespace {

TEST(DebugPanel, HeadlessEntriesAreReachedByNameAndDrawnWhenOpen) {
    engine::testing::Harness h;
    int coins = 5;
    bool special = false;
    int unlocks = 0;
    // The setters write straight to the test's locals, so the checks below see a change without
    // asking the panel.
    DebugPanel::AddInt("Coins", [&] { return coins; }, [&](int v) { coins = v; });
    DebugPanel::AddBool("IsSpecialRewardLevel", [&] { return special; }, [&](bool v) { special = v; });
    DebugPanel::AddAction("UnlockAllSkin", [&] { ++unlocks; });
    DebugPanel::AddAction("UnlockAllSkin", [&] { unlocks += 10; });  // replaces the first

    EXPECT_TRUE(DebugPanel::Invoke("UnlockAllSkin"));
    EXPECT_EQ(unlocks, 10);
    EXPECT_TRUE(DebugPanel::SetInt("Coins", 900));
    EXPECT_TRUE(DebugPanel::SetBool("IsSpecialRewardLevel", true));
    EXPECT_EQ(coins, 900);
    EXPECT_TRUE(special);
    // Wrong kinds and unknown names are refused, not silently run.
    EXPECT_FALSE(DebugPanel::Invoke("Coins"));
    EXPECT_FALSE(DebugPanel::SetInt("Missing", 1));
    // Four registrations leave three entries, because the second UnlockAllSkin took the place of
    // the first.
    EXPECT_EQ(DebugPanel::Entries().size(), 3u);

    // A closed panel builds no draw data, so the same call is made before and after Open.
    EXPECT_EQ(DebugPanel::BuildFrame(800, 600, 0.016f, 0, 0, false), nullptr);
    DebugPanel::Open();
    ImDrawData* frame = DebugPanel::BuildFrame(800, 600, 0.016f, 0, 0, false);
    ASSERT_NE(frame, nullptr);
}

TEST(DebugPanel, EntriesDoNotOutliveAReset) {
    { engine::testing::Harness h; DebugPanel::AddAction("A", [] {}); DebugPanel::Open(); }
    // The first harness ended with its block, leaving an entry and an open panel behind; neither
    // may show under this one.
    engine::testing::Harness h;
    EXPECT_TRUE(DebugPanel::Entries().empty());
    EXPECT_FALSE(DebugPanel::IsOpen());
}

}  // namespace
