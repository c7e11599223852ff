/*
 * Tests the small parts that the rest of the game builds on: events, the stored coin amount, the
 * single-instance base class, random picks, panel fades, asset paths and the text form of game
 * modes. Tests that touch the engine create a harness first, since events, prefs and random
 * numbers are reached through static calls; the mode-parsing test at the end is plain string work
 * and has none. SkipListener and TestManager are minimal subclasses through which the enable,
 * disable and destroy rules can be watched.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/Prefs.h"
#include "engine/testing/Harness.h"
#include "engine/ui/CanvasGroup.h"
#include "game/basics/ExtensionMethods.h"
#include "game/basics/GameEvents.h"
#include "game/basics/GameSingleton.h"
#include "game/basics/Helpers.h"
#include "game/basics/InventoryManager.h"

namespace {

using engine::SceneObject;

// Listens the way the game's components do: only while enabled.
class SkipListener : public engine::Behaviour {
public:
    // The handler captures this, so it must be gone before the listener is. Clearing in OnDisable
    // ensures that, and also keeps a re-enabled listener from being subscribed twice.
    void OnEnable() override { subs.Add(GameEvents::OnSkipLevel, [this] { ++heard; }); }
    void OnDisable() override { subs.Clear(); }
    int heard = 0;
    GameEventSubscriptions subs;
};

// The class passes itself as the template argument, which gives it an Instance() apart from those
// of other singletons.
class TestManager : public GameSingleton<TestManager> {};

TEST(GameEvents, HandlersRunInOrderAndUnsubscribeRemovesExactlyThatOne) {
    engine::testing::Harness h;
    std::vector<int> calls;
    // Each handler adds its own tens to the mode's number, so an entry tells both who ran and what
    // it heard: pipe is 3 and star is 1, so 23 is the second handler hearing pipe. The missing 21
    // shows that only that handler was removed.
    int first = GameEvents::OnGameModeChanged.Subscribe([&](GameMode m) { calls.push_back(10 + static_cast<int>(m)); });
    int second = GameEvents::OnGameModeChanged.Subscribe([&](GameMode m) { calls.push_back(20 + static_cast<int>(m)); });
    GameEvents::OnGameModeChanged.Subscribe([&](GameMode m) { calls.push_back(30 + static_cast<int>(m)); });
    GameEvents::OnGameModeChanged.Raise(GameMode::pipe);
    GameEvents::OnGameModeChanged.Unsubscribe(second);
    GameEvents::OnGameModeChanged.Raise(GameMode::star);
    EXPECT_EQ(calls, (std::vector<int>{13, 23, 33, 11, 31}));
    (void)first;
}

TEST(GameEvents, AHandlerMayUnsubscribeItselfWhileRaised) {
    engine::testing::Harness h;
    int handle = 0, calls = 0, later = 0;
    // The lambda captures handle by reference, so by the time of the first Raise it reads the
    // value that Subscribe returned.
    handle = GameEvents::OnLaunchedBall.Subscribe([&] {
        ++calls;
        GameEvents::OnLaunchedBall.Unsubscribe(handle);
    });
    GameEvents::OnLaunchedBall.Subscribe([&] { ++later; });
    GameEvents::OnLaunchedBall.Raise();
    GameEvents::OnLaunchedBall.Raise();
    EXPECT_EQ(calls, 1);
    // A count of 1 would mean that the removal made the running Raise skip the handler after it.
    EXPECT_EQ(later, 2);
}

TEST(GameEvents, ADisabledListenerHearsNothingAndADestroyedOneLeavesNoHandler) {
    engine::testing::Harness h;
    auto& object = SceneObject::Create("listener");
    auto& listener = object.AddComponent<SkipListener>();
    GameEvents::OnSkipLevel.Raise();
    listener.SetEnabled(false);
    GameEvents::OnSkipLevel.Raise();
    listener.SetEnabled(true);
    GameEvents::OnSkipLevel.Raise();
    // The first and third raise are heard, the second is not. A leftover subscription from before
    // the disabling would make this 3.
    EXPECT_EQ(listener.heard, 2);
    engine::DestroyImmediate(object);
    EXPECT_EQ(GameEvents::OnSkipLevel.HandlerCount(), 0u);
}

TEST(InventoryManager, CoinsAreStoredAndEveryWriteIsAnnouncedEvenWhenUnchanged) {
    engine::testing::Harness h;
    EXPECT_EQ(InventoryManager::CoinAmount(), 0);
    std::vector<int> heard;
    GameEvents::OnCoinAmountChanged.Subscribe([&](int coins) { heard.push_back(coins); });
    // The repeated 120 shows that equal values are not filtered out, and -5 that negative amounts
    // are not clamped.
    for (int value : {120, 120, -5, 999999}) InventoryManager::SetCoinAmount(value);
    EXPECT_EQ(heard, (std::vector<int>{120, 120, -5, 999999}));
    // The default of -1 would show that nothing was stored under the key.
    EXPECT_EQ(engine::Prefs::GetInt("CoinAmount", -1), 999999);
    EXPECT_EQ(InventoryManager::CoinAmount(), 999999);
}

TEST(GameSingleton, ASecondInstanceRemovesItsOwnObjectAndTheFirstStaysRegistered) {
    engine::testing::Harness h;
    EXPECT_EQ(TestManager::Instance(), nullptr);
    auto& first = SceneObject::Create("first").AddComponent<TestManager>();
    // Held through a Ref because this object is expected to be destroyed: the Ref then tests
    // false, where a plain reference would dangle.
    engine::Ref<SceneObject> second = &SceneObject::Create("second");
    second->AddComponent<TestManager>();
    h.Step();
    EXPECT_EQ(TestManager::Instance(), &first);
    EXPECT_FALSE(second);
    EXPECT_TRUE(h.ConsoleHas("first"));
    engine::DestroyImmediate(first.GetSceneObject());
    EXPECT_EQ(TestManager::Instance(), nullptr);
}

TEST(ExtensionMethods, RandomElementDrawsOnlyWhenThereIsAChoice) {
    engine::testing::Harness h;
    struct Case {
        std::vector<int> items;
        bool draws;
    };
    for (const Case& c : {Case{{}, false}, Case{{7}, false}, Case{{1, 2, 3}, true}}) {
        // The generator is seeded, used by the pick and asked for one more number. Then it is
        // seeded again and the expected draws are replayed: none for zero or one item, one for
        // three. Equal numbers afterwards mean that the pick used exactly that many draws.
        engine::Random::InitState(42);
        int picked = _ExtensionMethods::RandomElement(c.items);
        int next = engine::Random::Range(0, 1000000);
        engine::Random::InitState(42);
        if (c.draws) engine::Random::Range(0, 3);
        EXPECT_EQ(next, engine::Random::Range(0, 1000000)) << c.items.size();
        if (c.items.empty()) EXPECT_EQ(picked, 0);
        else EXPECT_NE(std::find(c.items.begin(), c.items.end(), picked), c.items.end());
    }
}

TEST(ExtensionMethods, PopRandomElementRemovesOneOccurrenceOfThePick) {
    engine::testing::Harness h;
    // Two equal items make the pick known without a seed, and show that one occurrence is removed
    // and not every match.
    std::vector<int> items{5, 5};
    EXPECT_EQ(_ExtensionMethods::PopRandomElement(items), 5);
    EXPECT_EQ(items, (std::vector<int>{5}));
    std::vector<int> empty;
    EXPECT_EQ(_ExtensionMethods::PopRandomElement(empty), 0);
    EXPECT_TRUE(empty.empty());
}

TEST(Helpers, GroupFadesKeepInputOffUntilAnActivationEnds) {
    engine::testing::Harness h;
    auto& object = SceneObject::Create("panel");
    auto& group = object.AddComponent<engine::CanvasGroup>();
    // SkipListener serves here only as a behaviour that can run the routine.
    object.AddComponent<SkipListener>().StartRoutine(Helpers::ActivateElementGroupOverTime(group, true, 0.5f));
    // Half of the 0.5 s fade. The wide band around 0.5 leaves the exact easing open.
    h.Advance(0.25);
    EXPECT_GT(group.alpha, 0.2f);
    EXPECT_LT(group.alpha, 0.8f);
    EXPECT_FALSE(group.interactable || group.blocksRaycasts);
    // Now 0.55 s in, just past the end of the fade.
    h.Advance(0.3);
    EXPECT_EQ(group.alpha, 1.f);
    EXPECT_TRUE(group.interactable && group.blocksRaycasts);

    // With a duration of 0 the whole change happens inside StartRoutine, so it is checked without
    // advancing time.
    object.GetComponent<SkipListener>()->StartRoutine(Helpers::ActivateElementGroupOverTime(group, false, 0.f));
    EXPECT_EQ(group.alpha, 0.f);
    EXPECT_FALSE(group.interactable || group.blocksRaycasts);
}

TEST(Helpers, AssetsPathsBecomeFilesInsideTheAssetsFolderOnly) {
    engine::testing::Harness h;
    h.SetAssetsRoot("/game/assets");
    EXPECT_EQ(Helpers::RelativePathToAbsolute("Assets/Resources/Note.txt"), "/game/assets/Resources/Note.txt");
    // A step up is resolved and accepted as long as the result stays below the assets root.
    EXPECT_EQ(Helpers::RelativePathToAbsolute("Assets/Prefabs/../Resources/Note.txt"), "/game/assets/Resources/Note.txt");
    // The first two climb out of the folder, the third has an absolute path after the prefix, and
    // the last lacks the Assets prefix.
    for (const char* path : {"Assets/../secret", "Assets/Resources/../../secret", "Assets//etc/passwd", "Resources/x"})
        EXPECT_EQ(Helpers::RelativePathToAbsolute(path), std::nullopt) << path;
}

}  // namespace

namespace {
TEST(GameMode, StoredTextReadsTheFourNamesAndDecimalsOnly) {
    struct Case {
        const char* text;
        std::optional<GameMode> mode;
    };
    // The modes are numbered 0 to 3, so "4" is the first number past the end. Names must match in
    // case, which is why "Star" gives no mode.
    const Case cases[] = {{"classic", GameMode::classic}, {"pipe", GameMode::pipe}, {"2", GameMode::speed},
                          {"0", GameMode::classic},       {"4", std::nullopt},      {"Star", std::nullopt},
                          {"", std::nullopt},             {"-1", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(ParseGameMode(c.text), c.mode) << c.text;
    EXPECT_EQ(GameModeName(GameMode::speed), "speed");
}
}  // namespace
