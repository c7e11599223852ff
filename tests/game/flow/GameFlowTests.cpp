/*
 * Checks the game-flow state machine on the shipped prefab, and the condition logic of single
 * transitions on hand-built ones. The GameFlow tests share a Flow, which instantiates the prefab,
 * records state changes and runs one frame to settle in Home. A test then sets triggers, steps the
 * harness and compares the state reached with the recorded changes. Triggers are only marked when
 * set and are evaluated during a Step, whereas SetState moves at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/SceneManager.h"
#include "engine/assets/Template.h"
#include "engine/crypto/Crc32.h"
#include "engine/testing/Harness.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameStates.h"

namespace {

using namespace Velkor::GameFlow;
using Velkor::Generated::GameFlowParameters;
using Velkor::Generated::GameStates;

// The real game-flow object from assets/, with every state change recorded.
struct Flow {
    engine::testing::Harness h;
    GameFlow* flow = nullptr;
    std::vector<std::pair<int, int>> changes;  // (current, previous) state ids

    Flow() {
        auto* prefab = dynamic_cast<engine::Template*>(
            engine::Resources::LoadAsset("Prefabs/GameFlow", engine::reflect::Of<engine::Template>()));
        EXPECT_NE(prefab, nullptr);
        flow = engine::Instantiate(*prefab).GetComponent<GameFlow>();
        // Subscribed before the first Step, so an event raised on entering the entry state would
        // land in changes. The owner pointer is the subscription's key.
        GameFlowEvents::OnGameStateChanged.Subscribe(this, [this](GameState* current, GameState* previous) {
            changes.emplace_back(current->id, previous->id);
        });
        h.Step();
    }
    // Gives -1 while there is no current state, which cannot be mistaken for Home (1), InGame (2)
    // or EndWin (3).
    int State() const { return flow->CurrentState() ? flow->CurrentState()->id : -1; }
};

TEST(GameFlow, TheGameGraphMovesOnEachTriggerOnceTheFrameIsOver) {
    Flow f;
    ASSERT_EQ(f.State(), GameStates::Home);
    EXPECT_TRUE(f.changes.empty()) << "entering the entry state is not a change";
    struct Step {
        const char* trigger;
        int to;
    };
    // Each row starts in the state the row before it reached, so the rows cannot be reordered:
    // SkipLevel and SpecialLevelExit both leave InGame, hence the Start before each.
    const Step steps[] = {{"Start", GameStates::InGame},    {"Win", GameStates::EndWin},
                          {"Continue", GameStates::Home},    {"Start", GameStates::InGame},
                          {"SkipLevel", GameStates::Home},   {"Start", GameStates::InGame},
                          {"SpecialLevelExit", GameStates::Home}};
    for (const Step& s : steps) {
        int from = f.State();
        f.flow->SetTrigger(f.flow->GetParameterId(s.trigger));
        EXPECT_EQ(f.State(), from) << s.trigger << " moved before the frame ended";
        f.changes.clear();
        f.h.Step();
        EXPECT_EQ(f.State(), s.to) << s.trigger;
        EXPECT_EQ(f.changes, (std::vector<std::pair<int, int>>{{s.to, from}})) << s.trigger;
    }
    EXPECT_FALSE(f.h.ConsoleHas("[GameFlow]"));
}

TEST(GameFlow, ParameterIdsAreTheCrcOfTheirNames) {
    Flow f;
    const std::pair<const char*, int> ids[] = {{"Win", GameFlowParameters::Win},
                                               {"SkipLevel", GameFlowParameters::SkipLevel},
                                               {"Continue", GameFlowParameters::Continue},
                                               {"Start", GameFlowParameters::Start},
                                               {"SpecialLevelExit", GameFlowParameters::SpecialLevelExit}};
    for (auto& [name, id] : ids) {
        EXPECT_EQ(engine::crypto::Crc32(name), id) << name;
        EXPECT_EQ(f.flow->GetParameterId(name), id) << name;
    }
    const auto& params = f.flow->Parameters();
    for (auto& node : f.flow->Graph()->Nodes()) {
        auto* t = dynamic_cast<GameTransition*>(node.get());
        if (!t) continue;
        for (auto& c : t->_conditions) {
            // ShouldTrigger counts a condition on an unknown parameter as met, so an id that
            // matches no parameter would drop out of the check instead of blocking the move.
            auto found = std::find_if(params.begin(), params.end(),
                                      [&](const GameFlowParameter& p) { return p._id == c._parameterId; });
            EXPECT_NE(found, params.end()) << t->Name();
        }
    }
}

// Win has no transition out of Home, so it stays set through the first frame. Start then leads to
// InGame, where the waiting Win fires in the same evaluation and leads on to EndWin. A trigger is
// a flag and not a counter, so setting Win twice adds nothing.
TEST(GameFlow, APendingTriggerWaitsForAStateThatUsesItThenChains) {
    Flow f;
    f.flow->SetTrigger(GameFlowParameters::Win);
    f.flow->SetTrigger(GameFlowParameters::Win);
    f.h.Step();
    EXPECT_EQ(f.State(), GameStates::Home);
    f.flow->SetTrigger(GameFlowParameters::Start);
    f.h.Step();
    EXPECT_EQ(f.State(), GameStates::EndWin) << "Start and the waiting Win in one evaluation";
    EXPECT_EQ(f.changes, (std::vector<std::pair<int, int>>{{2, 1}, {3, 2}}));
    f.flow->SetTrigger(GameFlowParameters::Continue);
    f.flow->SetTrigger(GameFlowParameters::Start);
    // Continue returns to Home and Start leads to InGame. The two frames give a leftover Win the
    // chance to push on to EndWin, which would fail the check.
    f.h.Step(2);
    EXPECT_EQ(f.State(), GameStates::InGame) << "the doubled Win was consumed once";
}

TEST(GameFlow, ResetTriggerCancelsAPendingMove) {
    Flow f;
    f.flow->SetTrigger("Start");
    f.flow->ResetTrigger("Start");
    f.h.Step();
    EXPECT_EQ(f.State(), GameStates::Home);
}

// SetState needs a direct transition from the current state but no trigger, and takes effect
// without a Step. EndWin is therefore refused from Home and accepted once the third row has moved
// to InGame.
TEST(GameFlow, ForcedMovesFollowOneTransitionAndReportWhatIsWrong) {
    Flow f;
    struct Case {
        int target;
        bool moved;
        int state;
        const char* error;
    };
    const Case cases[] = {
        {GameStates::EndWin, false, GameStates::Home, "[GameFlow] SetState failed, no transition found from states Home to EndWin"},
        {99, false, GameStates::Home, "[GameFlow] SetState failed, no state found for id 99"},
        {GameStates::InGame, true, GameStates::InGame, nullptr},
        {GameStates::EndWin, true, GameStates::EndWin, nullptr},
    };
    for (const Case& c : cases) {
        // Without this, an error left by an earlier row could satisfy the check of a later one.
        f.h.ClearConsole();
        EXPECT_EQ(f.flow->SetState(c.target), c.moved) << c.target;
        EXPECT_EQ(f.State(), c.state);
        if (c.error) {
            EXPECT_TRUE(f.h.ConsoleHas(c.error, engine::LogLevel::Error)) << c.error;
        }
    }
    EXPECT_FALSE(f.flow->SetState(nullptr));
    EXPECT_TRUE(f.h.ConsoleHas("[GameFlow] SetState failed, provided state is null!"));
}

// A parameter of the wrong kind is treated like a missing one: Start is a trigger, so GetInt
// reports no int parameter and gives 0, and SetBool refuses Win.
TEST(GameFlow, UnknownOrMistypedParametersWarnAndChangeNothing) {
    Flow f;
    f.flow->SetTrigger("Jump");
    f.flow->SetTrigger(1234);
    EXPECT_EQ(f.flow->GetInt("Start"), 0);
    f.flow->SetBool(GameFlowParameters::Win, true);
    EXPECT_EQ(f.flow->GetParameterId("Nope"), -1);
    for (const char* line : {"[GameFlow] SetTrigger failed, no trigger parameter found with the name Jump",
                             "[GameFlow] SetTrigger failed, no trigger parameter found with the id 1234",
                             "[GameFlow] GetInt failed, no int parameter found with the name Start",
                             "[GameFlow] SetBool failed, no bool parameter found with the id -2004386410",
                             "[GameFlow] GetParameterId failed, no parameter found with the name Nope"})
        EXPECT_TRUE(f.h.ConsoleHas(line)) << line;
    f.h.Step();
    EXPECT_EQ(f.State(), GameStates::Home);
}

// The first move disables Home before it enables InGame, which fixes the order of the first two
// entries. After the InGame listener is removed by its handle, going to Home and back adds only
// another -Home.
TEST(GameFlow, StateListenersHearEnableAndDisable) {
    Flow f;
    std::vector<std::string> heard;
    int inGame = f.flow->AddOnEnableStateListener(GameStates::InGame, [&] { heard.push_back("+InGame"); });
    f.flow->AddOnDisableStateListener(GameStates::Home, [&] { heard.push_back("-Home"); });
    EXPECT_EQ(f.flow->AddOnEnableStateListener(7, [] {}), -1);
    EXPECT_TRUE(f.h.ConsoleHas("[GameFlow] AddOnEnableStateListener failed, no state found for id 7"));
    f.flow->SetTrigger(GameFlowParameters::Start);
    f.h.Step();
    f.flow->RemoveOnEnableStateListener(GameStates::InGame, inGame);
    f.flow->SetTrigger(GameFlowParameters::SkipLevel);
    f.flow->SetTrigger(GameFlowParameters::Start);
    f.h.Step(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"-Home", "+InGame", "-Home"}));
}

// The address of owner serves only as the key. Both listeners raise the same counter, so the test
// proves that one of them runs, not which one.
TEST(GameFlow, StateChangedListenersAreNeverSubscribedTwice) {
    Flow f;
    int calls = 0;
    int owner = 0;
    GameFlowEvents::OnGameStateChanged.Subscribe(&owner, [&](GameState*, GameState*) { ++calls; });
    GameFlowEvents::OnGameStateChanged.Subscribe(&owner, [&](GameState*, GameState*) { ++calls; });
    f.flow->SetTrigger(GameFlowParameters::Start);
    f.h.Step();
    EXPECT_EQ(calls, 1);
}

TEST(GameTransition, ConditionChecksByParameterKind) {
    engine::testing::Harness h;
    GameTransition t;
    t.SetName("T");
    using Mode = GameTransitionConditionMode;
    struct IntCase {
        int value;
        float threshold;
        Mode mode;
        bool met;
    };
    // The threshold is a float and is rounded before an int is compared with it, halves going to
    // the even number: 2.5 becomes 2 and 3.5 becomes 4. So 2 equals 2.5 and is not less than it,
    // while 3 differs from 3.5.
    const IntCase ints[] = {{2, 2.5f, Mode::Equals, true},  {4, 3.5f, Mode::Equals, true},
                            {3, 3.5f, Mode::Equals, false}, {3, 2.5f, Mode::Greater, true},
                            {2, 2.5f, Mode::Less, false},   {5, 5.f, Mode::NotEquals, false}};
    for (const IntCase& c : ints) EXPECT_EQ(t.CheckCondition(c.value, c.threshold, c.mode), c.met) << c.threshold;
    EXPECT_TRUE(t.CheckCondition(1.5f, 1.f, Mode::Greater));
    // A mode that does not fit the parameter's kind is logged and counts as not met, even here
    // where both values are 1.
    EXPECT_FALSE(t.CheckCondition(1.f, 1.f, Mode::Equals));
    EXPECT_TRUE(h.ConsoleHas("[GameFlow] Check for transition T failed. Equals is not a valid mode for a float condition."));
    EXPECT_FALSE(t.CheckCondition(true, 0.f, Mode::Less));
    EXPECT_TRUE(h.ConsoleHas("Less is not a valid mode for an bool condition."));
    EXPECT_FALSE(t.CheckCondition(1, 0.f, Mode::If));
    EXPECT_TRUE(h.ConsoleHas("If is not a valid mode for an int condition."));
}

TEST(GameTransition, AFailingLaterConditionLeavesTheTriggerSetAndMissingParametersCountAsMet) {
    engine::testing::Harness h;
    GameTransition t;
    t.SetName("T");
    GameFlowParameter trigger("Go", GameFlowParameterType::Trigger);
    GameFlowParameter gate("Gate", GameFlowParameterType::Bool);
    trigger._valueBool = true;
    ParameterMap map{{trigger._id, &trigger}, {gate._id, &gate}};
    EXPECT_FALSE(t.ShouldTrigger(map)) << "no conditions never fires";
    t._conditions = {{trigger._id, GameTransitionConditionMode::If, 0}, {gate._id, GameTransitionConditionMode::If, 0}};
    // The trigger condition holds but the gate is still false. Triggers may be consumed only after
    // all conditions have passed, or a blocked attempt would lose the pending trigger.
    EXPECT_FALSE(t.ShouldTrigger(map));
    EXPECT_TRUE(trigger._valueBool);
    t._conditions.push_back({777, GameTransitionConditionMode::If, 0});
    gate._valueBool = true;
    EXPECT_TRUE(t.ShouldTrigger(map));
    EXPECT_FALSE(trigger._valueBool) << "a firing transition consumes its triggers";
    EXPECT_TRUE(h.ConsoleHas("[GameFlow] No parameter found with id 777 for transition T"));
}

}  // namespace
