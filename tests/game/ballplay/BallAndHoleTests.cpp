/*
 * Checks what happens when the ball meets trigger volumes, how the ball's spin, trails and
 * snapping behave, and how holes and stars show themselves and vanish. Contacts are either
 * produced by letting physics carry the ball into a zone or skipped by raising the event or
 * calling the method directly. Results are read from lists filled by bus subscribers, from the
 * console or from the objects' own state. Ball tests run on a BallCourse, while holes and stars
 * get small fixtures with their own harness. Time moves only when a test steps or advances the
 * harness, so what is checked before a step must have happened within the call itself.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "game/basics/GameEvents.h"
#include "game/camera/EffectsManager.h"
#include "game/holes/HoleSnappingController.h"
#include "game/modes/CatchTheStarGameModeController.h"
#include "game/pieces/Collectible.h"
#include "tests/game/ballplay/BallPlayFixture.h"

namespace {

// A trigger volume of the course, tagged, optionally holding a hole controller above it.
engine::SceneObject& AddZone(const std::string& tag, const engine::Vector3& at, bool withHole) {
    // The controller sits on the root and the collider on its child, so the object the ball
    // touches is not the one carrying HoleController. Callers get the root back and can ask it for
    // the controller.
    auto& root = engine::SceneObject::Create(tag + "Root");
    root.GetTransform().SetPosition(at);
    if (withHole) root.AddComponent<HoleController>();
    auto& zone = engine::SceneObject::Create(tag, &root);
    zone.SetTag(tag);
    auto& box = zone.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    // The box is centred on the given point: placed at z 6 it covers z 5.5 to 6.5.
    box.size = {2.f, 1.f, 1.f};
    return root;
}

// Keeps the holes and fall positions in the order they were raised. The subscribers hold a pointer
// to this object, so it must stay where it was built and outlive the raises; a copy would record
// nothing.
struct HoleRecorder {
    std::vector<HoleController*> holes;
    std::vector<engine::Vector3> falls;
    HoleRecorder() {
        GameEvents::OnBallEnteredHole.Subscribe([this](engine::Ref<HoleController> h) { holes.push_back(h.Get()); });
        GameEvents::OnBallEnteredLoseTrigger.Subscribe([this](engine::Vector3 p) { falls.push_back(p); });
    }
};

// Runs the whole chain with real input and physics: drag, launch, flight, contact, event.
TEST(BallPlay, AShotDraggedAtTheHoleSinksAndTheBusNamesTheHole) {
    BallCourse course;
    HoleController* hole = AddZone("HoleVictory", {0.f, BallCourse::kBallY, 6.f}, true).GetComponent<HoleController>();
    HoleRecorder recorder;
    course.Drag({0, -224});
    course.Release();
    ASSERT_TRUE(course.ball->IsTraveling);
    // The loop ends on the first hole event, so the velocity below is read right after the
    // contact. At roughly 10 units per second the 6 units take well under a second, and 120
    // frames, or 2 s, only bound a shot that misses.
    for (int frame = 0; frame < 120 && recorder.holes.empty(); ++frame) course.h.Step();
    // Asserted, not merely expected, because the next line reads the first element.
    ASSERT_EQ(recorder.holes.size(), 1u);
    EXPECT_EQ(recorder.holes[0], hole);
    EXPECT_FALSE(course.ball->IsTraveling) << "a sunk ball opens aiming again";
    EXPECT_LT(course.body->Velocity().y, -10.f) << "dropped into the cup";
}

// No star is collected here, so the hole must neither win the level nor keep the ball; the shot is
// undone and counted as one reset.
TEST(BallPlay, InStarModeAHoleWithoutTheStarSendsTheShotBack) {
    BallCourse course;
    auto& star = engine::SceneObject::Create("StarMode").AddComponent<CatchTheStarGameModeController>();
    GameModeManager::Instance()->gameModes.emplace_back(&star);
    GameModeManager::SetCurrentGameModeValue(GameMode::star);
    HoleController* hole = AddZone("HoleVictory", {0.f, BallCourse::kBallY, 6.f}, true).GetComponent<HoleController>();
    int wins = 0;
    GameEvents::OnWinCurrentLevel.Subscribe([&wins](bool) { ++wins; });
    course.ballObject->GetTransform().SetPosition({0.f, BallCourse::kBallY, 6.f});
    // Raised by hand, without physics. No step follows, so the ball must be back at its start when
    // Raise returns, unlike a reset by button, which waits a frame.
    GameEvents::OnBallEnteredHole.Raise(hole);
    EXPECT_EQ(wins, 0);
    EXPECT_EQ(course.player->BallResetCount, 1);
    EXPECT_EQ(course.ballObject->GetTransform().Position(), engine::Vector3(0.f, BallCourse::kBallY, 0.f));
}

// A contact counts only if the level is being played, the ball was launched and no slide is
// running. The rows take these conditions away one at a time, for holes and mostly for lose zones
// as well as for a hole volume lacking its controller.
TEST(BallPlay, TriggerContactsCountOnlyForALaunchedBallInAPlayedLevel) {
    struct Case {
        const char* name;
        bool inGame;
        bool traveling;
        bool transition;
        const char* tag;
        bool withHole;
        size_t holes;
        size_t falls;
        const char* error;
    };
    const Case cases[] = {
        {"hole", true, true, false, "HoleVictory", true, 1, 0, nullptr},
        {"lose zone", true, true, false, "Lose", false, 0, 1, nullptr},
        {"hole after the win", false, true, false, "HoleVictory", true, 0, 0, nullptr},
        {"placed ball in a hole", true, false, false, "HoleVictory", true, 0, 0, nullptr},
        {"placed ball in a lose zone", true, false, false, "Lose", false, 0, 0, nullptr},
        {"hole during a slide", true, true, true, "HoleVictory", true, 0, 0, nullptr},
        {"hole volume without its controller", true, true, false, "HoleVictory", false, 0, 0,
         "HoleVictory should have a HoleController component."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BallCourse course;
        HoleRecorder recorder;
        AddZone(c.tag, {0.f, BallCourse::kBallY, 3.f}, c.withHole);
        PlayerController::InGame = c.inGame;
        LevelManager::InTransition = c.transition;
        course.ball->IsTraveling = c.traveling;
        // Done for every row, even those whose ball counts as placed, so that the ball really
        // reaches the zone and the flags alone decide. The body must stop being kinematic before a
        // velocity can carry it.
        course.body->isKinematic = false;
        course.body->SetVelocity({0.f, 0.f, 6.f});
        // 40 frames at 6 units per second cover about 4 units, enough to cross the zone at z 2.5
        // to 3.5.
        course.h.Step(40);
        EXPECT_EQ(recorder.holes.size(), c.holes);
        EXPECT_EQ(recorder.falls.size(), c.falls);
        // A hole volume without a controller is reported on the console but does not stop the
        // ball. Rows with a null text leave the console unchecked.
        if (c.error) {
            EXPECT_TRUE(course.h.ConsoleHas(c.error));
            EXPECT_TRUE(course.ball->IsTraveling) << "the shot goes on";
        }
    }
}

// Spin is three times the speed, about the axis up cross velocity: 2 along z gives 6 about x, and
// 2 along x gives -6 about z. At speed 5 the product 15 is cut to the limit of 14.
TEST(BallPlay, SpinFollowsTheVelocityUpToTheLimit) {
    struct Case {
        engine::Vector3 velocity;
        engine::Vector3 spin;
    };
    const Case cases[] = {{{0, 0, 2}, {6, 0, 0}}, {{0, 0, 5}, {14, 0, 0}}, {{2, 0, 0}, {0, 0, -6}}, {{0, 0, 0}, {0, 0, 0}}};
    // One course serves all rows, so a row must replace the spin of the one before. The last row
    // depends on it: zero velocity has to bring the spin of -6 back to zero.
    BallCourse course;
    course.body->isKinematic = false;
    course.body->useGravity = false;
    for (const Case& c : cases) {
        course.body->SetVelocity(c.velocity);
        // FixedUpdate is called directly, so no physics step can alter the velocity between
        // setting it and reading the spin.
        course.ball->FixedUpdate();
        EXPECT_LT(glm::distance(course.body->AngularVelocity(), c.spin), 1e-3f)
            << engine::math::ToString(c.velocity) << " -> " << engine::math::ToString(course.body->AngularVelocity());
    }
}

// The ball's own trail stays first in the list, followed by those found on the skin and its
// children.
TEST(BallPlay, ASkinsActiveTrailsAndParticlesFollowTheBallsOwn) {
    BallCourse course;
    auto& model = engine::SceneObject::Create("Skin", course.ballObject);
    model.AddComponent<engine::TrailRenderer>();
    engine::SceneObject::Create("Trail", &model).AddComponent<engine::TrailRenderer>();
    auto& hidden = engine::SceneObject::Create("HiddenTrail", &model);
    hidden.AddComponent<engine::TrailRenderer>();
    hidden.SetActive(false);
    model.AddComponent<engine::ParticleSystem>();
    GameEvents::OnSkinChanged.Raise(&model);
    // Three are the ball's own, the skin's and its child's; the trail on the inactive child is
    // left out.
    ASSERT_EQ(course.ball->TrailRenderers.size(), 3u);
    EXPECT_EQ(course.ball->TrailRenderers[0].Get(), course.ball->trailRenderer.Get());
    EXPECT_EQ(course.ball->ParticleSystems.size(), 2u);

    auto& plain = engine::SceneObject::Create("PlainSkin", course.ballObject);
    GameEvents::OnSkinChanged.Raise(&plain);
    // The first skin is still an active child of the ball, so a count of 1 shows two things: the
    // lists are rebuilt on each change, and only the model named by the event is searched.
    EXPECT_EQ(course.ball->TrailRenderers.size(), 1u);
    EXPECT_EQ(course.ball->ParticleSystems.size(), 1u);
}

// The pull lasts only while the ball is inside the zone, but the flag outlives it until ResetLayer
// is called. Code that reads the flag must not take it to mean that the ball is in a zone right
// now.
TEST(BallPlay, TheSnappingZonePullsTheBallToItsCentreAndKeepsTheFlagOnceLeft) {
    BallCourse course;
    course.level->holeSnappingStrength = 30.f;
    course.ball->holeSnapForceMode = engine::ForceMode::Acceleration;
    auto& zone = engine::SceneObject::Create("Snap");
    // The centre is 2 units from the ball and the radius is 3, so the ball starts inside and is
    // pulled along +x.
    zone.GetTransform().SetPosition({2.f, BallCourse::kBallY, 0.f});
    auto& sphere = zone.AddComponent<engine::SphereCollider>();
    sphere.isTrigger = true;
    sphere.radius = 3.f;
    zone.AddComponent<HoleSnappingController>();
    course.body->isKinematic = false;
    course.body->useGravity = false;
    course.h.Step(10);
    EXPECT_TRUE(course.ball->IsBeingSnappedToHole());
    EXPECT_GT(course.body->Velocity().x, 1.f) << "pulled toward +x, the zone's centre";

    // Out of the zone the pull stops, but the flag waits for a reset.
    course.body->SetVelocity({0.f, 0.f, 0.f});
    course.ballObject->GetTransform().SetPosition({-20.f, BallCourse::kBallY, 0.f});
    // Two frames let the exit from the zone take effect. The velocity read after them must then
    // hold for ten more, with gravity off and nothing else acting on the ball.
    course.h.Step(2);
    engine::Vector3 left = course.body->Velocity();
    course.h.Step(10);
    EXPECT_LT(glm::distance(course.body->Velocity(), left), 1e-3f);
    EXPECT_TRUE(course.ball->IsBeingSnappedToHole());
    course.ball->ResetLayer();
    EXPECT_FALSE(course.ball->IsBeingSnappedToHole());
}

// Builds a hole with all the parts its view switches on and off. The harness is the first member,
// so it exists before the constructor body creates any scene object.
struct HoleView {
    engine::testing::Harness h;
    HoleController* hole = nullptr;
    engine::SceneObject* regular = nullptr;
    engine::SceneObject* specialFlags = nullptr;
    engine::SceneObject* reward = nullptr;
    engine::SceneObject* coins = nullptr;
    engine::Text* coinText = nullptr;
    std::vector<engine::SceneObject*> flags;

    // The two lists are read in parallel, so amounts needs an entry for every difficulty. Equal
    // difficulties may repeat; each entry gets its own flag.
    explicit HoleView(std::vector<HoleDifficultyType> difficulties, std::vector<int> amounts) {
        auto& root = engine::SceneObject::Create("Hole");
        hole = &root.AddComponent<HoleController>();
        regular = &engine::SceneObject::Create("RegularFlag", &root);
        specialFlags = &engine::SceneObject::Create("SpecialFlags", &root);
        reward = &engine::SceneObject::Create("Reward", &root);
        coins = &engine::SceneObject::Create("Coins", reward);
        coinText = &engine::RectTransform::Create("Amount", coins).GetSceneObject().AddComponent<engine::Text>();
        hole->regularFlag = regular;
        hole->specialFlagsParent = specialFlags;
        hole->specialRewardParent = reward;
        hole->coinRewardParent = coins;
        hole->coinAmountText = coinText;
        for (size_t i = 0; i < difficulties.size(); ++i) {
            // The flags hang below the special parent, so tests read ActiveSelf, which tells a
            // flag's own switch apart from the state of its parents.
            flags.push_back(&engine::SceneObject::Create("Flag" + std::to_string(i), specialFlags));
            hole->difficultyToDatas.push_back({difficulties[i], amounts[i], flags.back(), {}});
        }
    }
};

// The coin amount comes from the first entry that matches, while every matching entry shows its
// flag: with 15 and 40 both for Medium the text is 15 and flags 0 and 2 are on. Without a match
// the text is 0 and no flag is on, yet the special parents still show.
TEST(Holes, TheViewShowsTheFlagsAndCoinsOfTheHolesDifficulty) {
    using D = HoleDifficultyType;
    struct Case {
        const char* name;
        std::vector<D> difficulties;
        std::vector<int> amounts;
        D difficulty;
        std::string text;
        std::vector<bool> flagsShown;
    };
    const Case cases[] = {
        {"three difficulties", {D::Easy, D::Medium, D::Hard}, {10, 20, 30}, D::Medium, "20", {false, true, false}},
        {"two entries of one difficulty: the first pays, both flags show",
         {D::Medium, D::Easy, D::Medium}, {15, 5, 40}, D::Medium, "15", {true, false, true}},
        {"its difficulty missing pays nothing", {D::Easy}, {10}, D::Hard, "0", {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HoleView v(c.difficulties, c.amounts);
        v.hole->difficultyType = c.difficulty;
        v.hole->HasSpecialReward = true;
        v.hole->UpdateView();
        EXPECT_EQ(v.coinText->text, c.text);
        EXPECT_FALSE(v.regular->ActiveSelf());
        EXPECT_TRUE(v.reward->ActiveSelf() && v.specialFlags->ActiveSelf() && v.coins->ActiveSelf());
        for (size_t i = 0; i < v.flags.size(); ++i) EXPECT_EQ(v.flags[i]->ActiveSelf(), c.flagsShown[i]) << i;
    }
}

TEST(Holes, AnOrdinaryHoleShowsOnlyItsRegularFlagWhateverItsReward) {
    for (HoleRewardType type : {HoleRewardType::Coins, HoleRewardType::Skin}) {
        HoleView v({HoleDifficultyType::Easy}, {10});
        v.hole->HoleRewardType = type;
        v.hole->HasSpecialReward = true;
        // This first update switches the special parts on. Without it the checks below would pass
        // on a view that never had anything to hide.
        v.hole->UpdateView();
        // Hiding clears HasSpecialReward, and the next update then rebuilds the view from that
        // flag, so a later update does not bring the reward back.
        v.hole->HideSpecialRewards();
        EXPECT_FALSE(v.hole->HasSpecialReward);
        v.hole->UpdateView();
        EXPECT_TRUE(v.regular->ActiveSelf());
        EXPECT_FALSE(v.reward->ActiveSelf());
        EXPECT_FALSE(v.specialFlags->ActiveSelf());
    }
}

TEST(Holes, ACoinHoleLeavesItsDifficultysEffectAtTheHoleAndASkinHoleTheConfetti) {
    // Declared outside the loop because the hole's entry refers to this template by address; it
    // must live until the last Disappear.
    engine::Template fx;
    fx.SetName("CoinBurst");
    fx.data = nlohmann::json::parse(R"({"objects": [{"id": 1, "name": "CoinBurst", "components": []}]})");
    struct Case {
        const char* name;
        HoleRewardType reward;
        bool withFx;
        bool effect;
    };
    const Case cases[] = {{"coins with an effect", HoleRewardType::Coins, true, true},
                          {"coins without one", HoleRewardType::Coins, false, false},
                          {"a skin", HoleRewardType::Skin, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HoleView v({HoleDifficultyType::Hard}, {30});
        v.hole->difficultyType = HoleDifficultyType::Hard;
        v.hole->HoleRewardType = c.reward;
        // The effect belongs to the entry of the hole's difficulty. The skin row sets it too, to
        // show that a skin reward ignores it.
        if (c.withFx) v.hole->difficultyToDatas[0].fxTemplate = &fx;
        v.hole->GetTransform().SetPosition({4.f, 0.f, 9.f});
        auto* effects = &engine::SceneObject::Create("Effects").AddComponent<EffectsManager>();
        effects->confettis = &engine::SceneObject::Create("Confetti").AddComponent<engine::ParticleSystem>();
        // Stopped and cleared first, so that playing afterwards can only be the result of
        // Disappear.
        effects->confettis->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
        v.hole->Disappear();
        const engine::Transform& confetti = effects->confettis->GetTransform();
        bool skin = c.reward == HoleRewardType::Skin;
        // Only the skin row moves the confetti to the hole; otherwise it stays at the origin and
        // silent.
        EXPECT_EQ(confetti.Position(), skin ? engine::Vector3(4.f, 0.f, 9.f) : engine::Vector3(0.f));
        EXPECT_EQ(effects->confettis->IsPlaying(), skin);
        EXPECT_EQ(confetti.Parent(), nullptr) << "left in the world, not under the vanishing hole";
        // The effect is looked for among the hole's children by the start of its name, so a suffix
        // added to the instance's name does no harm.
        engine::SceneObject* burst = nullptr;
        for (size_t i = 0; i < v.hole->GetSceneObject().ChildCount(); ++i) {
            engine::SceneObject* child = v.hole->GetSceneObject().Child(i);
            if (child->Name().starts_with("CoinBurst")) burst = child;
        }
        // An assertion for both directions: an effect must be there when one was set for coins,
        // and absent otherwise.
        ASSERT_EQ(burst != nullptr, c.effect);
        if (burst) {
            EXPECT_EQ(burst->GetTransform().Position(), engine::Vector3(4.f, 0.f, 9.f));
        }
    }
}

// A single star with counters for both of its events: the touch, and the collection that follows
// once it has shrunk. The scale of 2 makes a star that grows back to 1 instead of its own size
// fail.
struct Star {
    engine::testing::Harness h;
    Collectible* star = nullptr;
    int touched = 0;
    std::vector<engine::Vector3> collected;
    Star() {
        auto& object = engine::SceneObject::Create("Star");
        object.GetTransform().SetPosition({1.f, 2.f, 3.f});
        object.GetTransform().SetLocalScale(engine::Vector3(2.f));
        star = &object.AddComponent<Collectible>();
        GameEvents::OnBallEnteredCollectibleTrigger.Subscribe([this] { ++touched; });
        GameEvents::OnCollectibleCollected.Subscribe([this](engine::Vector3 p) { collected.push_back(p); });
    }
    // The x axis stands for all three, since the star is scaled evenly.
    float Scale() const { return star->GetTransform().LocalScale().x; }
};

TEST(Stars, ATouchedStarShrinksOnceAndReportsItsPositionWhenGone) {
    Star s;
    s.star->OnTrigger();
    // The second touch comes while the star is already shrinking and must not raise the event
    // again.
    s.star->OnTrigger();
    EXPECT_EQ(s.touched, 1);
    EXPECT_TRUE(s.star->Collected());
    // The star counts as collected from the touch on, but the event with its position comes only
    // when the shrink ends, between 0.1 and 0.25 s later.
    s.h.Advance(0.1);
    EXPECT_TRUE(s.collected.empty());
    s.h.Advance(0.15);
    ASSERT_EQ(s.collected.size(), 1u);
    EXPECT_EQ(s.collected[0], engine::Vector3(1.f, 2.f, 3.f));
    EXPECT_FALSE(s.star->GetSceneObject().ActiveSelf());

    // Shown again: grows from nothing over a quarter second.
    s.star->Activate();
    EXPECT_FALSE(s.star->Collected());
    EXPECT_TRUE(s.star->GetSceneObject().ActiveSelf());
    EXPECT_EQ(s.Scale(), 0.f);
    s.h.Advance(0.3);
    EXPECT_NEAR(s.Scale(), 2.f, 1e-4f);
}

// Activation has to cancel the running shrink as well as start the growth; otherwise the old
// shrink would still end by reporting the star and hiding it.
TEST(Stars, ActivatedMidShrinkTheStarGrowsBackAndIsNeverReportedCollected) {
    Star s;
    s.star->OnTrigger();
    // At 0.16 s the shrink is under way but not over, which the scale below 2 confirms.
    s.h.Advance(0.16);
    float midway = s.Scale();
    EXPECT_LT(midway, 2.f);
    s.star->Activate();
    s.h.Advance(0.2);
    EXPECT_NEAR(s.Scale(), 2.f, 1e-4f);
    // Half a second more goes far past the moment when the shrink would have ended, so a leftover
    // one would show up as an entry in the list.
    s.h.Advance(0.5);
    EXPECT_TRUE(s.collected.empty());
    EXPECT_TRUE(s.star->GetSceneObject().ActiveSelf());
}

// The target index moves on in the same frame the point is reached and wraps after the last.
// Starting at the origin, the first step lands on (1, 0, 0) and the index is already 1; the fourth
// lands back on the origin and the index is 0 again.
TEST(Stars, AMoverLoopsOverItsPointsAndStandsStillWithoutThem) {
    engine::testing::Harness h;
    auto& mover = engine::SceneObject::Create("Mover").AddComponent<CollectibleMover>();
    mover.speed = 60.f;  // one unit a frame
    // A small margin above zero lets a landing count as arrival even if rounding leaves it
    // slightly off the point.
    mover.distanceToSwitchTarget = 0.01f;
    h.Step();
    EXPECT_EQ(mover.GetTransform().Position(), engine::Vector3(0.f)) << "no targets";
    // Points one step apart, so each step lands on the next point exactly.
    for (engine::Vector3 p : {engine::Vector3(1, 0, 0), engine::Vector3(1, 0, 1), engine::Vector3(0, 0, 1),
                              engine::Vector3(0, 0, 0)}) {
        auto& point = engine::SceneObject::Create("Point");
        point.GetTransform().SetPosition(p);
        mover.targets.emplace_back(&point);
    }
    std::vector<int> visited;
    for (int frame = 0; frame < 7; ++frame) {
        h.Step();
        visited.push_back(mover.targetId);
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 0, 1, 2, 3}));
    // Four targets allow indexes 0 to 3. With 5 the mover must neither read past the list nor
    // wrap, but stay exactly where it is.
    mover.targetId = 5;
    engine::Vector3 before = mover.GetTransform().Position();
    h.Step(3);
    EXPECT_EQ(mover.GetTransform().Position(), before) << "an index out of range stands still";
}

}  // namespace
