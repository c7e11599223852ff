/*
 * Checks how the menus follow the game flow. The fixture raises a state change with the new state
 * and the previous one; the menu manager matches the state's id to a panel and switches on the
 * next frame, while the home buttons react within the raise itself. The home and in-game panels
 * are tested apart from the manager, by calling their hooks and click handlers directly and
 * raising game events.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/CanvasGroup.h"
#include "game/basics/GameEvents.h"
#include "game/flow/GameFlowEvents.h"
#include "game/flow/GameFlowGraph.h"
#include "game/levels/GameManager.h"
#include "game/screens/HomeMenu.h"
#include "game/screens/InGameMenu.h"
#include "game/screens/MenuButtonsHolder.h"
#include "game/screens/MenuManager.h"
#include "monetization/channel/ChannelAdsManager.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

using namespace screens_test;
using Velkor::GameFlow::GameFlowEvents;
using Velkor::GameFlow::GameState;

// A panel that only records its hooks, for any state id.
class ProbePanel : public UI::MenuPanel {
public:
    // Assigned after AddComponent, so it must be in place before anything asks for the state id.
    int id = 0;
    // Calls in order, with "now" marking the immediate ones, so that a test can tell a fade from
    // an instant switch.
    std::vector<std::string> hooks;
    // Stores nothing despite its name; it returns the id this panel answers to.
    int SetStateId() override { return id; }
    void OnActivate(bool immediate) override { hooks.push_back(immediate ? "activate now" : "activate"); }
    void OnDeactivate(bool immediate) override { hooks.push_back(immediate ? "deactivate now" : "deactivate"); }
};

// Builds a state outside any flow graph; an id and a name are all these tests need.
std::unique_ptr<GameState> State(int id, const std::string& name) {
    auto state = std::make_unique<GameState>();
    state->id = id;
    state->SetName(name);
    return state;
}

// The menu manager over three probe panels (ids 1, 2, 3) and the home buttons holder.
struct Menus {
    engine::testing::Harness h;
    // Held in id order, so the panel with id n is at position n - 1.
    std::vector<ProbePanel*> panels;
    UI::MenuManager* manager = nullptr;
    MenuButtonsHolder* buttons = nullptr;
    // The event hands out raw pointers, so the fixture owns the states for the whole test. Id 7
    // matches none of the panels.
    std::unique_ptr<GameState> home = State(1, "Home"), inGame = State(2, "InGame"), end = State(3, "EndWin"),
                               other = State(7, "Nowhere");

    Menus() {
        auto& root = engine::SceneObject::Create("Menus");
        for (int id : {1, 2, 3}) {
            auto& panel = GroupObject("Panel" + std::to_string(id), &root).AddComponent<ProbePanel>();
            panel.id = id;
            // The waits in the tests follow from this: 0.25 s is halfway through a fade, and 0.55
            // s or 0.6 s is past its end.
            panel.transitionTime = 0.5f;
            panels.push_back(&panel);
        }
        // Added once its panels exist under the same root; nothing else in the fixture tells the
        // manager about them. No frame is stepped here, so the first test sees the state right
        // after creation.
        manager = &root.AddComponent<UI::MenuManager>();
        buttons = &GroupObject("HomeButtons").AddComponent<MenuButtonsHolder>();
    }
    // The new state goes first and the one being left second.
    void Change(GameState& to, GameState& from) { GameFlowEvents::OnGameStateChanged.Raise(&to, &from); }
    std::vector<bool> Open() const {
        std::vector<bool> out;
        for (auto* p : panels) out.push_back(p->IsOpen());
        return out;
    }
    engine::CanvasGroup& Group(int id) const { return *panels[static_cast<size_t>(id - 1)]->Group(); }
};

TEST(MenuManager, StartsOnTheHomePanelWithTheOthersHiddenAtOnce) {
    Menus m;
    EXPECT_EQ(m.Open(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(m.panels[1]->hooks, std::vector<std::string>{"deactivate now"});
    // Home is hidden along with the others and then activated with a fade, so it begins with two
    // hooks where the others have one.
    EXPECT_EQ(m.panels[0]->hooks, (std::vector<std::string>{"deactivate now", "activate"}));
    EXPECT_EQ(m.Group(2).alpha, 0.f);
    EXPECT_FALSE(m.Group(2).blocksRaycasts);
    m.h.Advance(0.6);
    EXPECT_EQ(m.Group(1).alpha, 1.f);
    EXPECT_TRUE(m.Group(1).interactable);
}

TEST(MenuManager, PanelsFollowTheFlowOneFrameLaterAndTakeInputOnlyOnceFadedIn) {
    Menus m;
    // Lets the opening fade of the home panel finish, so that only the fades of the change are
    // measured.
    m.h.Advance(0.6);
    m.Change(*m.end, *m.inGame);
    EXPECT_EQ(m.Open(), (std::vector<bool>{true, false, false})) << "not in the frame of the change";
    m.h.Step();
    EXPECT_EQ(m.Open(), (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(m.Group(1).interactable) << "the outgoing panel stops taking input at once";
    EXPECT_FALSE(m.Group(3).interactable);
    m.h.Advance(0.25);
    // Wide limits around the midpoint, so the check does not depend on the exact frame times.
    EXPECT_GT(m.Group(3).alpha, 0.2f);
    EXPECT_LT(m.Group(3).alpha, 0.8f);
    // Still half faded, so touches must not land on a panel the player can barely see.
    EXPECT_FALSE(m.Group(3).blocksRaycasts);
    m.h.Advance(0.3);
    EXPECT_EQ(m.Group(3).alpha, 1.f);
    EXPECT_TRUE(m.Group(3).interactable);
    EXPECT_TRUE(m.Group(3).blocksRaycasts);
    EXPECT_EQ(m.Group(1).alpha, 0.f);
    EXPECT_EQ(m.panels[2]->hooks.back(), "activate");
    EXPECT_EQ(m.panels[0]->hooks.back(), "deactivate");
}

TEST(MenuManager, AStateWithoutAPanelLeavesTheCurrentOneAndChangesInOneFrameApplyInOrder) {
    Menus m;
    // No panel has id 7. Home must stay open, where closing it would leave the screen empty.
    m.Change(*m.other, *m.home);
    m.h.Step(3);
    EXPECT_EQ(m.Open(), (std::vector<bool>{true, false, false}));
    // Both changes fall in one frame. They are applied one after the other, so panel 2 is opened
    // and closed again, as its hooks show, and is not skipped.
    m.Change(*m.inGame, *m.home);
    m.Change(*m.end, *m.inGame);
    m.h.Step();
    EXPECT_EQ(m.Open(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(m.panels[1]->hooks, (std::vector<std::string>{"deactivate now", "activate", "deactivate"}));
}

TEST(MenuButtonsHolder, StepsAsideForPlayAndTheEndScreenAndComesBackHome) {
    Menus m;
    auto& group = *m.buttons->GetComponent<engine::CanvasGroup>();
    m.Change(*m.end, *m.inGame);
    // Checked without stepping a frame, in contrast to the panels, which wait for the next one.
    EXPECT_FALSE(m.buttons->Visible) << "hidden in the frame of the change";
    EXPECT_FALSE(group.interactable);
    m.h.Advance(0.3);
    EXPECT_EQ(group.alpha, 0.f);
    m.Change(*m.home, *m.end);
    EXPECT_TRUE(m.buttons->Visible);
    m.h.Advance(0.3);
    EXPECT_EQ(group.alpha, 1.f);
    EXPECT_TRUE(group.interactable);

    GameEvents::OnStartAiming.Raise();
    EXPECT_FALSE(m.buttons->Visible);
    GameEvents::OnBallEnteredLoseTrigger.Raise({});
    EXPECT_TRUE(m.buttons->Visible) << "a fall brings them back while the game stays in play";
    // Hides the buttons once more, so that the reset and not the earlier fall must be what brings
    // them back.
    GameEvents::OnStartAiming.Raise();
    GameEvents::OnClickedResetButton.Raise();
    EXPECT_TRUE(m.buttons->Visible);
}

TEST(MenuButtonsHolder, ShowingWhileShownStartsNoFadeAndAsksForNoBanner) {
    Menus m;
    auto& group = *m.buttons->GetComponent<engine::CanvasGroup>();
    m.h.Step();
    // Start-up may already have asked for a banner, so the comparison is with this count and not
    // with zero.
    const size_t banners = Java().Count("openAd");
    m.buttons->Show();
    // A restarted fade would have switched input off until it was finished.
    EXPECT_TRUE(group.interactable) << "no fade restarted";
    EXPECT_EQ(Java().Count("openAd"), banners);
    m.buttons->Hide();
    m.h.Advance(0.3);
    // Hiding twice must not bring the buttons back or start from full opacity again.
    m.buttons->Hide();
    EXPECT_EQ(group.alpha, 0.f);
}

TEST(HomeMenu, TheGreetingShowsOnlyBeforeTheDaysLoginIsRecorded) {
    Menus m;
    auto& greeting = GroupObject("Greeting");
    auto& home = GroupObject("Home").AddComponent<UI::HomeMenu>();
    home.homeScreen = greeting.GetComponent<engine::CanvasGroup>();
    // Halfway between the two results, so both showing and hiding would have to change it.
    greeting.GetComponent<engine::CanvasGroup>()->alpha = 0.5f;
    home.OnActivate(false);
    EXPECT_EQ(greeting.GetComponent<engine::CanvasGroup>()->alpha, 1.f) << "first run ever";
    // Uses the same clock and the same date format as the game, so the stored text equals today's
    // date.
    engine::Prefs::SetString("LastLogInDate", GameManager::ShortDate(engine::Clock::Current().UtcNowMs()));
    home.OnActivate(false);
    EXPECT_EQ(greeting.GetComponent<engine::CanvasGroup>()->alpha, 0.f);
    EXPECT_TRUE(greeting.GetComponent<engine::CanvasGroup>()->interactable) << "only the opacity changes";
}

// The in-game panel's reset button and special-level coin text.
struct InGame {
    engine::testing::Harness h;
    Modes modes;
    UI::InGameMenu* panel = nullptr;
    engine::Animator* reset = nullptr;
    engine::SceneObject* coins = nullptr;

    InGame() {
        auto& object = GroupObject("InGame");
        panel = &object.AddComponent<UI::InGameMenu>();
        auto& button = engine::SceneObject::Create("Reset", &object);
        engine::SceneObject::Create("Content", &button).SetActive(false);
        // Links the animator and the coin holder by hand, as a template would do through its data.
        reset = &AddAnimator(button, "VisibleButton");
        panel->resetButtonAnimator = reset;
        coins = &engine::SceneObject::Create("Coins", &object);
        panel->coinTextHolder = coins;
    }
};

TEST(InGameMenu, TheResetButtonShowsFromTheLaunchAndItsTapAsksForTheRestartInterstitial) {
    InGame g;
    Counter resets{GameEvents::OnClickedResetButton};
    GameEvents::OnLaunchedBall.Raise();
    EXPECT_TRUE(g.reset->GetBool("Visible"));
    g.panel->OnClickedReset();
    EXPECT_EQ(resets.count, 1);
    EXPECT_FALSE(g.reset->GetBool("Visible"));
    EXPECT_EQ(InterstitialAsks(ChannelAdsManager::restartGame), 1u);
    // The unary plus turns each lambda into a plain function pointer, giving both one common type
    // as the list requires.
    for (auto raise : {+[] { GameEvents::OnBallEnteredHole.Raise(nullptr); },
                       +[] { GameEvents::OnBallEnteredLoseTrigger.Raise({}); }}) {
        // Shows the button again each time, so that the event that follows must be what hides it.
        GameEvents::OnLaunchedBall.Raise();
        raise();
        EXPECT_FALSE(g.reset->GetBool("Visible"));
    }
}

TEST(InGameMenu, TheCoinTextShowsOnlyFromTheFirstTouchOfASpecialRewardLevel) {
    InGame g;
    GameEvents::OnStartAiming.Raise();
    EXPECT_FALSE(g.coins->ActiveSelf()) << "an ordinary classic level";
    ChannelAdsManager::isSpecialRewardLevel = true;
    // Confirms that the flag reached the controller; otherwise the coin text could fail for a
    // reason outside the panel. The static cast relies on the classic mode's controller being of
    // that class.
    ASSERT_TRUE(static_cast<ClassicGameModeController*>(g.modes.controller[GameMode::classic])->IsSpecialRewardLevel());
    GameEvents::OnStartAiming.Raise();
    EXPECT_TRUE(g.coins->ActiveSelf());
    // std::function and not a plain pointer, because the last entry captures the fixture.
    const std::vector<std::function<void()>> hiders{
        [] { GameEvents::OnLoadedLevel.Raise(nullptr, false); },
        [] { GameEvents::OnBallEnteredLoseTrigger.Raise({}); },
        [&g] { g.panel->OnClickedReset(); },
    };
    for (const auto& hide : hiders) {
        // Aiming shows the text again before each hider, so none of them passes on the work of the
        // one before.
        GameEvents::OnStartAiming.Raise();
        hide();
        EXPECT_FALSE(g.coins->ActiveSelf());
    }
    // The special-level flag is still set, so the mode alone has to keep the text hidden.
    engine::Prefs::SetString("CurrentGameMode", "star");
    GameEvents::OnStartAiming.Raise();
    EXPECT_FALSE(g.coins->ActiveSelf()) << "another mode";
}

}  // namespace
