/*
 * Tests how levels are loaded, slid and replaced, how game modes keep their level index, unlock
 * and clear, and how GameManager stores the login day. Most tests build a Game, a small scene
 * whose constructor sets up the level manager and four modes, subscribes recorders and runs the
 * first frame. They then raise the events of the screens and the ball, advance time, and read
 * LevelManager's static members, Prefs and the recorded lists. Indices live in Prefs, so they
 * outlast a mode switch and, with a store file, a restart.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetFaults.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Find.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/storage/Prefs.h"
#include "engine/testing/Harness.h"
#include "engine/render/ParticleSystem.h"
#include "game/basics/GameEvents.h"
#include "game/camera/EffectsManager.h"
#include "game/levels/LevelController.h"
#include "game/levels/LevelManager.h"
#include "game/modes/BoosterGameModeController.h"
#include "game/modes/CatchTheStarGameModeController.h"
#include "game/modes/GameModeController.h"
#include "game/modes/GameModeManager.h"
#include "game/modes/SliderGameModeController.h"

namespace {

using engine::Prefs;

// Classic's own controller comes with the special levels; the base rules are what is tested here.
class PlainClassicController : public GameModeController {
public:
    GameMode Mode() const override { return GameMode::classic; }
};

// Three small course templates: two classic levels and a star level.
constexpr const char* kFixtureAssets = GOLF_TEST_DIR "/game/levels/fixtures";

engine::Template* LevelTemplate(const std::string& name) {
    auto* t = dynamic_cast<engine::Template*>(
        engine::Resources::LoadAsset("Prefabs/Levels/" + name, engine::reflect::Of<engine::Template>()));
    EXPECT_NE(t, nullptr) << name;
    return t;
}

// A game scene cut down to the level manager and the four modes, with the shipped level
// templates, and every level event recorded.
struct Game {
    std::unique_ptr<engine::testing::Harness> h = std::make_unique<engine::testing::Harness>();
    LevelManager* levels = nullptr;
    GameModeManager* modes = nullptr;
    std::map<GameMode, GameModeController*> controller;
    std::vector<bool> loaded;  // the immediate flag of each OnLoadedLevel
    std::vector<LevelController*> arrived;
    std::vector<std::string> events;

    // The order matters: the assets root is set before templates load, the store is opened before
    // components read Prefs, and the recorders subscribe before the first Step, so the first load
    // is recorded. With the default empty path no store file is opened.
    explicit Game(const std::filesystem::path& store = {}) {
        h->SetAssetsRoot(kFixtureAssets);
        if (!store.empty() && !Prefs::OpenFile(store)) ADD_FAILURE() << "the store cannot be opened";
        // The level manager is enabled first, as in the game scene, so the mode manager's
        // unlock sees the index the level manager has just raised.
        levels = &engine::SceneObject::Create("LevelManager").AddComponent<LevelManager>();
        // Despite their names both speeds act as durations in seconds: the new level arrives one
        // second after a continue, and the won one is gone after a second and a half.
        levels->levelGoAwaySpeed = 1.5f;
        levels->levelGoInSpeed = 1.f;
        levels->transitionDistance = 60.f;
        auto& root = engine::SceneObject::Create("GameModeManager");
        Add<PlainClassicController>(root, GameMode::classic, {"Level_Classic_01", "Level_Classic_02"}, 0);
        // Star opens at index 1. The 100 given to speed and pipe is out of reach of the few
        // continues made in these tests.
        Add<CatchTheStarGameModeController>(root, GameMode::star, {"Level_Star_01", "Level_Classic_02"}, 1);
        // The same two levels as classic in reverse order, so the template name alone shows which
        // mode's list was used at a given index.
        Add<BoosterGameModeController>(root, GameMode::speed, {"Level_Classic_02", "Level_Classic_01"}, 100);
        Add<SliderGameModeController>(root, GameMode::pipe, {"Level_Classic_01"}, 100);
        modes = &root.AddComponent<GameModeManager>();
        GameEvents::OnLoadedLevel.Subscribe([this](engine::Ref<LevelController>, bool immediate) {
            loaded.push_back(immediate);
        });
        GameEvents::OnLoadedLevelFinishedTransition.Subscribe(
            [this](engine::Ref<LevelController> level) { arrived.push_back(level.Get()); });
        GameEvents::OnWinCurrentLevel.Subscribe([this](bool) { events.push_back("win"); });
        GameEvents::OnGameModeCleared.Subscribe([this](GameMode m) { events.push_back("cleared " + GameModeName(m)); });
        GameEvents::OnGameModeUnlocked.Subscribe(
            [this](GameMode m) { events.push_back("unlocked " + GameModeName(m)); });
        h->Step();
    }

    template <class C>
    void Add(engine::SceneObject& root, GameMode mode, std::vector<std::string> names, int unlockIndex) {
        auto& c = engine::SceneObject::Create(GameModeName(mode), &root).template AddComponent<C>();
        for (auto& n : names) c.levelTemplates.emplace_back(LevelTemplate(n));
        c.unlockIndex = unlockIndex;
        controller[mode] = &c;
    }

    LevelController* Current() const { return LevelManager::CurrentLevel.Get(); }
    float CurrentX() const { return Current()->GetTransform().Position().x; }
    size_t LevelsInScene() const { return engine::FindObjectsOfType<LevelController>(true).size(); }
    // Raises only the tap that follows a win, with no ball holed, so the recorder of wins stays
    // silent.
    void Continue() { GameEvents::OnClickedTapToContinueEndGame.Raise(); }
};

TEST(LevelManager, TheFirstLevelIsPlacedAtOnceWhenTheSceneStarts) {
    Game g;
    ASSERT_NE(g.Current(), nullptr);
    EXPECT_EQ(LevelManager::CurrentLevelTemplateName, "Level_Classic_01");
    EXPECT_EQ(g.loaded, std::vector<bool>{true});
    EXPECT_TRUE(g.arrived.empty());
    EXPECT_FALSE(LevelManager::InTransition);
    EXPECT_EQ(g.Current()->GetTransform().Position(), engine::Vector3(0, 0, 0));
    ASSERT_EQ(g.Current()->Holes.size(), 1u) << "the mode prepared the level's holes";
    EXPECT_EQ(g.Current()->HolePosition(), engine::Vector3(0, 0, 5));
    EXPECT_EQ(LevelManager::GlobalLevelIndex(), 0);
}

TEST(LevelManager, ContinuingSlidesTheNextLevelInWhileTheWonOneSlidesOut) {
    Game g;
    LevelController* won = g.Current();
    // The Ref turns false when the level is destroyed, which the plain pointer cannot show.
    engine::Ref<LevelController> wonRef(won);
    g.Continue();
    EXPECT_EQ(LevelManager::GlobalLevelIndex(), 1);
    EXPECT_EQ(Prefs::GetInt("classic_LevelIndex"), 1);
    EXPECT_EQ(LevelManager::CurrentLevelTemplateName, "Level_Classic_02") << "the index rose before the choice";
    EXPECT_EQ(g.loaded, (std::vector<bool>{true, false}));
    EXPECT_TRUE(LevelManager::InTransition);
    EXPECT_FLOAT_EQ(g.CurrentX(), 60.f);

    g.h->Advance(0.5);
    EXPECT_TRUE(LevelManager::InTransition);
    EXPECT_GT(g.CurrentX(), 0.f);
    EXPECT_LT(g.CurrentX(), 60.f);
    ASSERT_TRUE(wonRef);
    EXPECT_LT(wonRef->GetTransform().Position().x, 0.f);
    EXPECT_TRUE(g.arrived.empty());

    // At 1.05 seconds the one-second slide in is over, but the slide out of 1.5 seconds is not.
    g.h->Advance(0.55);
    EXPECT_FALSE(LevelManager::InTransition);
    EXPECT_EQ(g.arrived, std::vector<LevelController*>{g.Current()});
    EXPECT_FLOAT_EQ(g.CurrentX(), 0.f);
    EXPECT_TRUE(wonRef) << "the won level slides out for longer than the new one slides in";

    // At 1.65 seconds the slide out is over too, and the won level has been destroyed.
    g.h->Advance(0.6);
    EXPECT_FALSE(wonRef);
    EXPECT_EQ(g.LevelsInScene(), 1u);
}

TEST(LevelManager, SkippingRaisesTheModeIndexButNotTheGlobalOne) {
    Game g;
    GameEvents::OnClickedSkipLevelButton.Raise();
    // Both events are raised, the button's and then the skip itself, yet the mode index rises by
    // one only. The global index counts continues across modes and is left alone by a skip.
    GameEvents::OnSkipLevel.Raise();
    EXPECT_EQ(LevelManager::GlobalLevelIndex(), 0);
    EXPECT_EQ(Prefs::GetInt("classic_LevelIndex"), 1);
    EXPECT_EQ(LevelManager::CurrentLevelTemplateName, "Level_Classic_02");
    EXPECT_TRUE(LevelManager::InTransition);
}

TEST(LevelManager, AModeChangeDuringASlideReplacesTheLevelAndFreesInput) {
    Game g;
    g.Continue();
    // Ten frames start the slide without finishing it, so the change below hits two levels in
    // motion.
    g.h->Step(10);
    ASSERT_TRUE(LevelManager::InTransition);
    GameModeManager::SetCurrentGameMode(GameMode::star);
    EXPECT_FALSE(LevelManager::InTransition);
    EXPECT_EQ(LevelManager::CurrentLevelTemplateName, "Level_Star_01");
    EXPECT_EQ(g.loaded.back(), true);
    // Two seconds outlast both slides, so one that was left running would by now have reported an
    // arrival or moved the new level.
    g.h->Advance(2);
    EXPECT_FALSE(LevelManager::InTransition);
    EXPECT_TRUE(g.arrived.empty()) << "the cut slide never reports an arrival";
    EXPECT_EQ(g.LevelsInScene(), 1u) << "no half-slid level is left behind";
    EXPECT_FLOAT_EQ(g.CurrentX(), 0.f);
}

TEST(LevelManager, TheWinConfettiOutlivesTheLevelItWasPlayedIn) {
    struct Case {
        const char* name;
        void (*replace)(Game&);
    };
    const Case cases[] = {
        {"a mode change", [](Game&) { GameModeManager::SetCurrentGameMode(GameMode::star); }},
        {"a slide-out ending before the slide-in",
         [](Game& g) {
             // The slide out now takes 0.2 seconds against one second for the slide in, so at 0.5
             // seconds the won level is gone while the next is still moving.
             g.levels->levelGoAwaySpeed = 0.2f;
             g.Continue();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g;
        auto* effects = &engine::SceneObject::Create("Effects").AddComponent<EffectsManager>();
        effects->confettis = &engine::SceneObject::Create("Confetti").AddComponent<engine::ParticleSystem>();
        // The confetti is handed the transform of the level about to go. It must be detached
        // before that level is destroyed, or it would go with its parent, which is why the checks
        // below want it alive and without a parent.
        effects->PlayConfettis(g.Current()->HolePosition(), &g.Current()->GetTransform());
        c.replace(g);
        g.h->Advance(0.5);
        ASSERT_TRUE(effects->confettis) << "destroyed with the level";
        EXPECT_EQ(effects->confettis->GetTransform().Parent(), nullptr);
    }
}

TEST(GameModes, EachModeKeepsItsOwnIndexAndSwitchingReloadsItsLevel) {
    Game g;
    g.Continue();
    g.h->Advance(2);
    // Speed starts at its own index 0 although classic stands at 1, and can be entered although
    // its unlock index of 100 has not been reached.
    GameModeManager::SetCurrentGameMode(GameMode::speed);
    EXPECT_EQ(LevelManager::CurrentLevelTemplateName, "Level_Classic_02");
    g.Continue();
    EXPECT_EQ(LevelManager::CurrentLevelTemplateName, "Level_Classic_01");
    EXPECT_EQ(Prefs::GetInt("speed_LevelIndex"), 1);
    EXPECT_EQ(Prefs::GetInt("classic_LevelIndex"), 1);
    EXPECT_EQ(LevelManager::GlobalLevelIndex(), 2);
    g.h->Advance(2);
    GameModeManager::SetCurrentGameMode(GameMode::classic);
    EXPECT_EQ(LevelManager::CurrentLevelTemplateName, "Level_Classic_02") << "classic resumes where it was";
}

TEST(GameModes, WinningTheLastOrderedLevelClearsEveryModeButClassic) {
    struct Case {
        GameMode mode;
        int index;
        std::vector<std::string> events;
    };
    // Pipe has a single level, so index 0 is its last and winning it clears the mode. Speed at
    // index 0 still has a second level ahead. Classic at index 1 is on its last level but is not
    // cleared by it.
    const Case cases[] = {
        {GameMode::pipe, 0, {"win", "cleared pipe"}},
        {GameMode::star, 0, {}},  // no star collected: no win
        {GameMode::speed, 0, {"win"}},
        {GameMode::classic, 1, {"win"}},
    };
    for (const Case& c : cases) {
        Game g;
        int returns = 0;
        // Counts the returns to the start camera. Only the star case expects one, since a ball
        // holed without the star sends the player back in place of a win.
        GameModeController::TransitionToStartCamera = [&returns] { ++returns; };
        g.controller[c.mode]->SetLevelIndex(c.index);
        GameModeManager::SetCurrentGameMode(c.mode);
        GameEvents::OnBallEnteredHole.Raise({});
        EXPECT_EQ(g.events, c.events) << GameModeName(c.mode);
        EXPECT_EQ(g.controller[c.mode]->Cleared(), c.mode == GameMode::pipe) << GameModeName(c.mode);
        EXPECT_EQ(returns, c.mode == GameMode::star ? 1 : 0) << GameModeName(c.mode);
    }
}

TEST(GameModes, ContinuingInClassicUnlocksAModeOnceItsIndexIsReached) {
    Game g;
    EXPECT_EQ(Prefs::GetInt("classic_Unlocked"), 1);
    EXPECT_FALSE(g.controller[GameMode::star]->Unlocked());
    g.Continue();
    g.h->Advance(2);
    g.Continue();
    // Classic goes from index 0 to 2 and passes star's unlock index of 1 on the way. The single
    // entry shows that the unlock is announced once over both continues.
    EXPECT_EQ(g.events, std::vector<std::string>{"unlocked star"});
    EXPECT_TRUE(g.controller[GameMode::star]->Unlocked());
    EXPECT_FALSE(g.controller[GameMode::speed]->Unlocked());
}

TEST(GameModes, UnlocksTheCurrentModeAndIndicesSurviveARestart) {
    auto store = std::filesystem::temp_directory_path() / ("levels-modes-test.db");
    std::filesystem::remove(store);
    {
        Game g(store);
        g.Continue();
        g.h->Advance(2);
        GameModeManager::SetCurrentGameMode(GameMode::star);
        g.Continue();
        ASSERT_TRUE(Prefs::Save());
    }
    {
        // The first Game is destroyed at the end of its block, so this one starts from what Save
        // wrote: star at index 1, classic at 1 and a global index of 2, one for each continue.
        Game g(store);
        EXPECT_EQ(GameModeManager::CurrentGameMode(), GameMode::star);
        EXPECT_TRUE(g.controller[GameMode::star]->Unlocked());
        EXPECT_EQ(g.controller[GameMode::star]->LevelIndex(), 1);
        EXPECT_EQ(g.controller[GameMode::classic]->LevelIndex(), 1);
        EXPECT_EQ(LevelManager::GlobalLevelIndex(), 2);
        EXPECT_EQ(LevelManager::CurrentLevelTemplateName, "Level_Classic_02") << "the start loads star's second level";
        Prefs::Close();
    }
    std::filesystem::remove(store);
}

// A page as the screens make it: opened and closed by name.
class PageStandIn : public engine::Behaviour {
public:
    // Records the calls and leaves the object's active flag alone, which lets the menu test see
    // whether OpenMenu itself switched it on.
    std::vector<std::string> calls;
    void Open() { calls.push_back("Open"); }
    void Close() { calls.push_back("Close"); }
};
// Registers Open and Close with the reflection system, since a page is called by method name.
// PlainPanel has neither method, which makes it the plain case in the menu test.
const auto regPage = engine::reflect::Register<PageStandIn, engine::Behaviour>("tests.PageStandIn")
                         .Method("Open", &PageStandIn::Open)
                         .Method("Close", &PageStandIn::Close);

// A component that is no page.
class PlainPanel : public engine::Behaviour {};

// A level whose template cannot be built costs that level only, at start as after a win:
// the fault is logged and the mode moves on to its next level, where before the game
// aborted with the play since the last save.
TEST(LevelManager, ALevelWhoseTemplateCannotBeBuiltIsLoggedAndSkipped) {
    engine::testing::Harness h;
    h.SetAssetsRoot(kFixtureAssets);
    engine::SceneObject::Create("LevelManager").AddComponent<LevelManager>();
    auto& root = engine::SceneObject::Create("GameModeManager");
    auto& classic = engine::SceneObject::Create("classic", &root).AddComponent<PlainClassicController>();
    // The damaged asset loads as a Template and fails only when it is built. At start index 0
    // fails and the mode lands on 1; the continue raises it to 2, which fails again, and it lands
    // on 3.
    for (const char* name : {"Level_Damaged", "Level_Classic_01", "Level_Damaged", "Level_Classic_02"})
        classic.levelTemplates.emplace_back(LevelTemplate(name));
    root.AddComponent<GameModeManager>();
    h.Step();
    EXPECT_EQ(LevelManager::CurrentLevelTemplateName, "Level_Classic_01");
    EXPECT_EQ(Prefs::GetInt("classic_LevelIndex"), 1);
    ASSERT_EQ(engine::AssetFaults::Count(), 1u);
    EXPECT_NE(engine::AssetFaults::First().find("Level_Damaged"), std::string::npos) << engine::AssetFaults::First();
    EXPECT_NE(engine::AssetFaults::First().find("holeSnappingStrength"), std::string::npos)
        << engine::AssetFaults::First();

    GameEvents::OnClickedTapToContinueEndGame.Raise();
    EXPECT_EQ(LevelManager::CurrentLevelTemplateName, "Level_Classic_02");
    EXPECT_EQ(Prefs::GetInt("classic_LevelIndex"), 3);
    EXPECT_EQ(engine::AssetFaults::Count(), 2u);
    EXPECT_EQ(engine::FindObjectsOfType<LevelController>(true).size(), 2u)
        << "the won level sliding out and the new one, no debris";
}

TEST(GameModes, TheSelectionPageOpensThroughItsPageOrAsAPlainObject) {
    for (bool withPage : {true, false}) {
        SCOPED_TRACE(withPage ? "a page" : "a plain object");
        Game g;
        auto& object = engine::SceneObject::Create("GameModeSelectionCanvas");
        object.SetActive(false);
        PageStandIn* page = withPage ? &object.AddComponent<PageStandIn>() : nullptr;
        if (page) {
            g.modes->gameModeSelectionCanvas = page;
        } else {
            g.modes->gameModeSelectionCanvas = &object.AddComponent<PlainPanel>();
        }
        std::vector<std::string> views;
        GameEvents::OnOpenGameModeView.Subscribe([&views] { views.push_back("opened"); });
        GameEvents::OnCloseGameModeView.Subscribe([&views] { views.push_back("closed"); });
        // With a page, opening is left to the page's own Open and the object stays inactive here;
        // without one, OpenMenu activates the object itself. The view events are raised in both
        // cases.
        g.modes->OpenMenu();
        EXPECT_EQ(object.ActiveSelf(), !withPage) << "a page fades itself in";
        g.modes->CloseMenu();
        EXPECT_FALSE(object.ActiveSelf());
        if (page) {
            EXPECT_EQ(page->calls, (std::vector<std::string>{"Open", "Close"}));
        }
        EXPECT_EQ(views, (std::vector<std::string>{"opened", "closed"}));
    }
}

TEST(GameModes, StoredModeAndLegacyIndexAreReadAtStart) {
    // A stored mode is read by its exact name or by its number, 2 being speed. Wrong case, an
    // unused number and an empty text all fall back to classic.
    const std::pair<const char*, GameMode> stored[] = {
        {"star", GameMode::star}, {"Star", GameMode::classic}, {"2", GameMode::speed},
        {"7", GameMode::classic}, {"", GameMode::classic},      {"pipe", GameMode::pipe}};
    for (auto& [text, mode] : stored) {
        engine::testing::Harness h;
        Prefs::SetString("CurrentGameMode", text);
        EXPECT_EQ(GameModeManager::CurrentGameMode(), mode) << '"' << text << '"';
    }
    {
        engine::testing::Harness h;
        // The legacy LevelIndex key wins over a classic index already stored: 12 replaces 3, and
        // the old key then reads -1.
        Prefs::SetInt("LevelIndex", 12);
        Prefs::SetInt("classic_LevelIndex", 3);
        auto& root = engine::SceneObject::Create("Modes");
        // No Step follows, so the index has to be moved while the component is being added.
        root.AddComponent<GameModeManager>();
        EXPECT_EQ(Prefs::GetInt("classic_LevelIndex"), 12);
        EXPECT_EQ(Prefs::GetInt("LevelIndex"), -1);
    }
}

}  // namespace

#include "engine/core/Application.h"
#include "game/levels/GameManager.h"

namespace {

TEST(GameManager, StartStoresTodayAndCountsWatchedRewardeds) {
    engine::testing::Harness h;
    const int64_t day = 1718000000000;  // 10 June 2024, 06:13 UTC
    h.Clock().SetUtcNowMs(day);
    EXPECT_FALSE(GameManager::DidLoginToday());
    engine::SceneObject::Create("GameManager").AddComponent<GameManager>();
    h.Step();
    EXPECT_EQ(engine::Application::TargetFrameRate(), 60);
    EXPECT_EQ(Prefs::GetString("LastLogInDate"), "6/10/2024");
    EXPECT_TRUE(GameManager::DidLoginToday());
    // 06:13 plus 18 hours is 00:13 on 11 June, just past midnight UTC, so the stored 6/10/2024 no
    // longer matches.
    h.Clock().SetUtcNowMs(day + 18LL * 3600 * 1000);
    EXPECT_FALSE(GameManager::DidLoginToday()) << "a new UTC day";
    // A date that cannot be parsed counts as no login today, and the offending text is logged as
    // an error.
    Prefs::SetString("LastLogInDate", "not a date");
    EXPECT_FALSE(GameManager::DidLoginToday());
    EXPECT_TRUE(h.ConsoleHas("not a date", engine::LogLevel::Error));
    GameEvents::OnRewardedWatched.Raise();
    GameEvents::OnRewardedWatched.Raise();
    EXPECT_EQ(Prefs::GetInt("rewardedWatchedCount"), 2);
}

}  // namespace
