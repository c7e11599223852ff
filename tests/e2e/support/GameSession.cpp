/*
 * Drives a game scene through a harness and keeps two records of what it announces: event names in
 * events_ and provider calls in analytics_. Start() subscribes both recorders and then loads the
 * scene; after that, shots and taps are queued as finger scripts, and StepUntil() runs the frames
 * that play them out. The waiting methods compare counts in events_ or read the live level and
 * ball. Restart() and Fresh() replace the harness, so pointers and references taken from the old
 * run must be fetched again.
 */
#include "tests/e2e/support/GameSession.h"

#include <glm/geometric.hpp>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "analytics/providers/ProviderObserver.h"
#include "device/Device.h"
#include "device/android/PublisherActivity.h"
#include "device/sdk/GameStats.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/storage/Prefs.h"
#include "game/aiming/PlayerController.h"
#include "game/ball/Ball.h"
#include "game/basics/GameEvents.h"
#include "game/flow/GameFlow.h"
#include "game/holes/HoleController.h"
#include "game/flow/GameFlowEvents.h"
#include "game/flow/GameFlowGraph.h"
#include "game/levels/LevelController.h"
#include "game/levels/LevelManager.h"

namespace e2e {

namespace {
// Below this speed, and not falling, the ball counts as at rest.
constexpr float kRestSpeed = 0.05f;
}  // namespace

GameSession::GameSession() : harness_(std::make_unique<engine::testing::Harness>()) {}

GameSession::~GameSession() = default;

bool GameSession::Start(const std::string& scene) {
    scene_ = scene;
    // Subscribed before the load, so events raised while the scene is loading are recorded too.
    Record();
    if (!harness_->Load(scene)) {
        // The console is captured, so say why here: a test only sees "false".
        for (auto& line : harness_->Console())
            if (line.level == engine::LogLevel::Error) std::cerr << "[GameSession] " << line.text << "\n";
        return false;
    }
    harness_->Step();
    return true;
}

bool GameSession::Restart() {
    // Copied out before the reset, because the in-memory store goes with the harness.
    engine::PrefEntries stored = engine::Prefs::Entries();
    // The old harness is destroyed before the new one is built. A plain assignment would construct
    // the second while the first still existed, and the first one's teardown would then run after
    // the new setup.
    harness_.reset();
    harness_ = std::make_unique<engine::testing::Harness>();
    engine::Prefs::ReplaceAll(stored);
    // Cleared between the teardown and Start(), so the records hold only what the new run
    // announces.
    events_.clear();
    analytics_.clear();
    return Start(scene_);
}

// The bus is cleared by every harness reset, so the record is taken afresh for each run.
void GameSession::Record() {
    // Builds a handler that accepts any argument list and appends just the name, so one helper
    // fits events of every signature. The name is kept as a bare pointer, so it must be a string
    // literal.
    auto note = [this](const char* name) { return [this, name](auto&&...) { events_.emplace_back(name); }; };
    GameEvents::OnClickedResetButton.Subscribe(note("OnClickedResetButton"));
    GameEvents::OnClickedTapToContinueEndGame.Subscribe(note("OnClickedTapToContinueEndGame"));
    GameEvents::OnClickedNextAfterColorBatch.Subscribe(note("OnClickedNextAfterColorBatch"));
    GameEvents::OnWinCurrentLevel.Subscribe(note("OnWinCurrentLevel"));
    GameEvents::OnStartAiming.Subscribe(note("OnStartAiming"));
    GameEvents::OnBallEnteredCollectibleTrigger.Subscribe(note("OnBallEnteredCollectibleTrigger"));
    GameEvents::OnLaunchedBall.Subscribe(note("OnLaunchedBall"));
    GameEvents::OnBallEnteredHole.Subscribe(note("OnBallEnteredHole"));
    GameEvents::OnCollectibleCollected.Subscribe(note("OnCollectibleCollected"));
    GameEvents::OnBallEnteredLoseTrigger.Subscribe(note("OnBallEnteredLoseTrigger"));
    GameEvents::OnSkinUnlocked.Subscribe(note("OnSkinUnlocked"));
    GameEvents::OnExitSpecialLevel.Subscribe(note("OnExitSpecialLevel"));
    GameEvents::OnClickedSkipLevelButton.Subscribe(note("OnClickedSkipLevelButton"));
    GameEvents::OnSkipLevel.Subscribe(note("OnSkipLevel"));
    GameEvents::OnGameModeChanged.Subscribe(note("OnGameModeChanged"));
    GameEvents::OnGameModeUnlocked.Subscribe(note("OnGameModeUnlocked"));
    GameEvents::OnGameModeCleared.Subscribe(note("OnGameModeCleared"));
    GameEvents::OnRewardedWatched.Subscribe(note("OnRewardedWatched"));
    GameEvents::OnLoadedLevel.Subscribe(note("OnLoadedLevel"));
    GameEvents::OnLoadedLevelFinishedTransition.Subscribe(note("OnLoadedLevelFinishedTransition"));
    GameEvents::OnCoinAmountChanged.Subscribe(note("OnCoinAmountChanged"));
    namespace A = Velkor::Services::ExternalServices::Analytics;
    A::ProviderObserver::Listen(
        [this](const std::string& provider, const std::string& event, float value, const A::EventParameters& params) {
            // Parameters are flattened to "key=value" text at once, so the record doesn't depend
            // on the caller's parameters afterwards.
            AnalyticsEvent e{provider, event, value, {}};
            for (const auto& [key, v] : params) e.parameters.push_back(key + "=" + A::ParameterText(v));
            analytics_.push_back(std::move(e));
        });
    // State changes go into the same list as the bus events, which keeps their relative order. A
    // null current state is recorded as "State:0".
    Velkor::GameFlow::GameFlowEvents::OnGameStateChanged.Subscribe(
        this, [this](Velkor::GameFlow::GameState* current, Velkor::GameFlow::GameState*) {
            events_.push_back("State:" + std::to_string(current ? current->Id() : 0));
        });
}

void GameSession::Shoot(const Shot& shot) {
    // This only queues the gesture; the frames stepped below carry it out. One more frame runs
    // after the script is done.
    harness_->Fingers().Down(shot.from).Move(shot.pixels, shot.frames).Hold(1).Up();
    StepUntil([this] { return harness_->Fingers().Done(); }, 10.0);
    harness_->Step();
}

bool GameSession::Tap(const std::string& path) {
    // Without a slash the whole path names the root object itself; otherwise the part after the
    // first slash is looked up as a child path.
    const auto slash = path.find('/');
    engine::SceneObject* object = engine::SceneObject::Find(path.substr(0, slash));
    if (object && slash != std::string::npos) object = object->FindChild(path.substr(slash + 1));
    auto* rect = object && object->ActiveInHierarchy() ? dynamic_cast<engine::RectTransform*>(&object->GetTransform())
                                                       : nullptr;
    if (!rect) return false;
    const auto corners = rect->GetWorldCorners();
    // Corners 0 and 2 are diagonal opposites, so their average is the middle: (100, 200) and (300,
    // 260) give (200, 230). World corners serve directly as screen pixels here.
    harness_->Fingers().Down({(corners[0].x + corners[2].x) / 2.f, (corners[0].y + corners[2].y) / 2.f}).Up();
    StepUntil([this] { return harness_->Fingers().Done(); }, 1.0);
    return true;
}

bool GameSession::StepUntil(const std::function<bool()>& done, double seconds) {
    // The limit is turned into a frame count, with one added to cover the truncation: 1 second at
    // a delta of 0.25 allows 5 steps. The condition is tested before each step and once after the
    // last, so one that already holds costs no frame.
    const int frames = static_cast<int>(seconds / harness_->FrameDelta()) + 1;
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        harness_->Step();
    }
    return done();
}

bool GameSession::WaitFor(const std::string& event, double seconds) {
    // Earlier occurrences are already in the count, so only a new one ends the wait.
    const int before = Count(event);
    return StepUntil([&] { return Count(event) > before; }, seconds);
}

bool GameSession::WaitUntilAimable(double seconds) {
    return StepUntil(
        [this] {
            const Ball& ball = GetBall();
            const LevelController* level = Level();
            // A missing level or start point counts as not ready yet, so the wait goes on until
            // the time runs out.
            if (LevelManager::InTransition || ball.IsTraveling || !level || !level->ballStart) return false;
            const engine::Vector3 start = level->ballStart->Position();
            const engine::Transform& t = ball.GetTransform();
            // Placed at the start and grown back to full size after its appear animation.
            return glm::length(t.Position() - start) < 0.01f && t.LocalScale().x > 0.49f;
        },
        seconds);
}

std::string GameSession::Play(const Shot& shot, double seconds) {
    // Counted before the shot, because the ball may already reach a hole or lose volume during the
    // frames Shoot() steps.
    const int holes = Count("OnBallEnteredHole");
    const int falls = Count("OnBallEnteredLoseTrigger");
    Shoot(shot);
    std::string outcome;
    StepUntil(
        [&] {
            if (Count("OnBallEnteredHole") > holes) outcome = "OnBallEnteredHole";
            // Tested after the hole, so the lose event is the one reported if both arrive in the
            // same frame.
            if (Count("OnBallEnteredLoseTrigger") > falls) outcome = "OnBallEnteredLoseTrigger";
            if (!outcome.empty()) return true;
            // A missing or kinematic body doesn't count as stopped. A timeout also returns "",
            // just like a ball at rest.
            const engine::Rigidbody* body = GetBall().Body();
            return body && !body->isKinematic && glm::length(body->Velocity()) < kRestSpeed;
        },
        seconds);
    return outcome;
}

Shot GameSession::ShotToward(const engine::Vector3& target, float strength01) const {
    const PlayerController& player = Player();
    engine::Vector3 flat = target - BallPosition();
    flat.y = 0.f;
    // A target directly above or below the ball has no horizontal direction to normalize, so the
    // result is a shot with no drag.
    if (glm::length(flat) < 1e-4f) return {};
    const engine::Vector3 aim = glm::normalize(flat) * (player.aimIndicatorMaxLength * strength01);
    float yaw = 0.f;
    // The drag is read relative to the camera, so the world aim is turned back by the camera's
    // heading about the vertical axis. Without a main camera the heading stays 0.
    if (engine::Camera* camera = engine::Camera::Main()) {
        engine::Vector3 forward = camera->GetTransform().Forward();
        forward.y = 0.f;
        yaw = engine::math::SignedAngle(engine::math::Forward(), forward, engine::math::Up());
    }
    const engine::Vector3 local = engine::math::AngleAxis(-yaw, engine::math::Up()) * aim;
    // The aim points away from the drag, and its sideways part is damped by aimXMultiplier.
    const float scale = 112.f / player.aimSensitivity;
    Shot shot;
    // With aimSensitivity 1 and aimXMultiplier 0.5, a local aim of (1, 0, 2) gives pixels (-224,
    // -224): the sideways part is divided by the multiplier to undo its damping.
    shot.pixels = {-local.x / player.aimXMultiplier * scale, -local.z * scale};
    return shot;
}

bool GameSession::DropIntoLose() {
    LevelController* level = Level();
    if (!level) return false;
    for (engine::Transform* t : level->GetSceneObject().GetComponentsInChildren<engine::Transform>()) {
        if (!t->GetSceneObject().CompareTag("Lose")) continue;
        // Only moves the ball to the first match; no frame is stepped, so the caller must step on
        // for anything to follow.
        GetBall().GetTransform().SetPosition(t->Position());
        return true;
    }
    return false;
}

// Differs from Restart() in taking the settings from the caller and in waiting until the ball can
// be aimed. False means the load failed or the ball wasn't ready in time.
bool GameSession::Fresh(const engine::PrefEntries& stored) {
    harness_.reset();
    harness_ = std::make_unique<engine::testing::Harness>();
    engine::Prefs::ReplaceAll(stored);
    events_.clear();
    analytics_.clear();
    return Start(scene_) && WaitUntilAimable();
}

std::optional<Shot> GameSession::SearchShot(int holeIndex) {
    // Kept for the whole search, so each try starts from the same settings whatever the previous
    // shot changed.
    const engine::PrefEntries stored = engine::Prefs::Entries();
    auto fresh = [&] { return Fresh(stored); };
    std::optional<Shot> found;
    if (!fresh()) return found;
    // Not null here: Fresh() succeeds only after WaitUntilAimable() has seen a level. The pointer
    // belongs to this run, so only the positions copied below are used in later ones.
    const LevelController* level = Level();
    const engine::Vector3 target = holeIndex >= 0 && holeIndex < static_cast<int>(level->Holes.size())
                                       ? level->Holes[static_cast<size_t>(holeIndex)]->GetTransform().Position()
                                       : level->HolePosition();
    const engine::Vector3 from = BallPosition();
    // Straight at the hole first, then fanning out for banks off the rims.
    for (float turn : {0.f, 2.f, -2.f, 5.f, -5.f, 10.f, -10.f, 20.f, -20.f}) {
        const engine::Vector3 aimed =
            from + engine::math::AngleAxis(turn, engine::math::Up()) * (target - from);
        // Full strength is tried first, and all strengths for one direction come before the next
        // turn.
        for (float strength = 1.f; strength > 0.2f && !found; strength -= 0.05f) {
            const Shot shot = ShotToward(aimed, strength);
            engine::Ref<HoleController> entered;
            // Subscribed anew for each try, since the reset clears the bus. The handler refers to
            // a local of this pass, so the fresh() below must run before the pass ends.
            GameEvents::OnBallEnteredHole.Subscribe([&](engine::Ref<HoleController> hole) { entered = hole; });
            Play(shot);
            // Any hole must also win the level by the mode's rules; a chosen hole of a special
            // level only has to be taken, since those levels never raise a win.
            const LevelController* now = Level();
            // Fresh() emptied the record, so any win counted here belongs to this run. A chosen
            // hole is compared with the current level's own object, not with one from an earlier
            // run.
            const bool hit = holeIndex < 0 ? Count("OnWinCurrentLevel") > 0
                                           : entered && now && holeIndex < static_cast<int>(now->Holes.size()) &&
                                                 now->Holes[static_cast<size_t>(holeIndex)] == entered;
            if (hit) found = shot;
            // Runs after a hit as well, to leave the promised fresh state; if it fails, even a
            // found shot is given up.
            if (!fresh()) return std::nullopt;
        }
        if (found) break;
    }
    return found;
}

// Either way the caller gets a fresh run of the stored state, so it can rely on that.
std::optional<Shot> GameSession::WinningShot() {
    // A recorded shot is returned without being played; the search runs only when the level has no
    // record.
    if (auto shot = Solution(LevelName())) return Fresh(engine::Prefs::Entries()) ? shot : std::nullopt;
    return SearchShot();
}

int GameSession::Count(const std::string& event) const {
    int n = 0;
    for (auto& e : events_) n += e == event ? 1 : 0;
    return n;
}

int GameSession::FlowState() const {
    auto* flow = Velkor::GameFlow::GameFlow::Instance();
    auto* state = flow ? flow->CurrentState() : nullptr;
    return state ? state->Id() : 0;
}

LevelController* GameSession::Level() const { return LevelManager::CurrentLevel.Get(); }

std::string GameSession::LevelName() const { return LevelManager::CurrentLevelTemplateName; }

// Needs a loaded scene with a player in it; GetBall() and BallPosition() build on this and need
// its ball set too.
PlayerController& GameSession::Player() const { return *PlayerController::Instance(); }

Ball& GameSession::GetBall() const { return *Player().ball; }

engine::Vector3 GameSession::BallPosition() const { return GetBall().GetTransform().Position(); }

// Several providers may receive the same event, so only the first match's provider is kept: A, B,
// A, B yields the two from A.
std::vector<AnalyticsEvent> GameSession::AnalyticsNamed(const std::string& name) const {
    std::vector<AnalyticsEvent> out;
    for (const auto& e : analytics_)
        if (e.name == name && (out.empty() || e.provider == out.front().provider)) out.push_back(e);
    return out;
}

device::CallLog& GameSession::Java() { return device::Device::Activity().Log(); }

std::vector<std::string> GameSession::DesignEvents() {
    std::vector<std::string> out;
    for (auto& c : device::GameStats::Log().Of("DesignEvent")) out.push_back(c.args[0].As<std::string>());
    return out;
}

std::vector<std::string> GameSession::JavaCalls(const std::string& method) {
    std::vector<std::string> out;
    for (auto& c : Java().Of(method)) {
        std::string text;
        // The separator goes before every argument but the first; a call without arguments gives
        // an empty string.
        for (size_t i = 0; i < c.args.size(); ++i) text += (i ? ":" : "") + c.args[i].ToString();
        out.push_back(text);
    }
    return out;
}

std::optional<Shot> GameSession::Solution(const std::string& templateName) {
    std::ifstream in(std::string(GOLF_TEST_DIR) + "/e2e/solutions.json");
    if (!in) return std::nullopt;
    // Parsing with exceptions off turns malformed text into a discarded value, which isn't an
    // object and so ends as "no solution".
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    const auto entry = doc.is_object() ? doc.find(templateName) : doc.end();
    if (entry == doc.end() || !entry->is_object()) return std::nullopt;
    // Recorded as the press and the point the finger is lifted at.
    const auto& from = entry->at("from");
    const auto& to = entry->at("to");
    Shot shot;
    shot.from = {from.at(0).get<float>(), from.at(1).get<float>()};
    // The drag is the lift point minus the press: from (540, 960) to (540, 700) is (0, -260).
    // "frames" may be left out and then keeps the default, while a missing "from" or "to" throws.
    shot.pixels = engine::Vector2{to.at(0).get<float>(), to.at(1).get<float>()} - shot.from;
    shot.frames = entry->value("frames", shot.frames);
    return shot;
}

}  // namespace e2e
