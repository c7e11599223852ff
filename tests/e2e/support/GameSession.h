#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/storage/Prefs.h"
#include "engine/testing/Harness.h"

namespace device {
class CallLog;
}
class Ball;
class LevelController;
class PlayerController;

namespace e2e {

// One drag of a finger: pressed at `from`, moved by `pixels` (screen pixels, y up) over
// `frames` frames, held one frame and lifted.
struct Shot {
    engine::Vector2 pixels{0.f, 0.f};
    int frames = 6;
    engine::Vector2 from{540.f, 960.f};
};

// One event as an analytics provider was handed it: parameters in their order, each as
// "key=value" in the center's own text form.
struct AnalyticsEvent {
    std::string provider;
    std::string name;
    float value = 0.f;
    std::vector<std::string> parameters;
};

// A headless run of the real game scene: a harness (manual clock, in-memory store, captured
// console, recorded device), the scene, scripted shots, and a record of what the game bus
// and the game flow announced, in order. Restart keeps the stored settings, as a new
// process on the same phone would.
class GameSession {
public:
    GameSession();
    ~GameSession();

    engine::testing::Harness& H() { return *harness_; }

    // Loads `scene` (the game scene unless told otherwise) and runs one frame; false when
    // the scene failed to load.
    bool Start(const std::string& scene = "Game");
    // Ends this run and starts a fresh one over the same stored settings.
    bool Restart();

    // Presses, drags and lifts one finger; returns once the finger is up.
    void Shoot(const Shot& shot);
    void Shoot(engine::Vector2 pixels) { Shoot(Shot{pixels}); }
    // Taps the middle of an active screen element, named by its path from a root object
    // ("MainCanvas/EndWinPanel/Main/ContinueArea"); false when there is no such element.
    bool Tap(const std::string& path);
    // Steps frames until `done` holds or `seconds` of game time have passed.
    bool StepUntil(const std::function<bool()>& done, double seconds);
    // Waits for the next occurrence of a recorded event (counted from the call).
    bool WaitFor(const std::string& event, double seconds);
    // Waits until a press would start aiming: no slide running, the ball placed and still.
    bool WaitUntilAimable(double seconds = 5.0);
    // A shot, then waits for the ball to come to a decision: in a hole, in a lose volume,
    // or at rest. Returns the recorded event that ended it ("" when the ball stopped).
    std::string Play(const Shot& shot, double seconds = 12.0);

    // A straight shot from the ball toward a world point at a strength in (0, 1], worked
    // out backwards through the aiming's drag scale and the camera's heading.
    Shot ShotToward(const engine::Vector3& target, float strength01 = 1.f) const;

    // Puts the ball inside the level's lose volume, as a shot off the course ends; false
    // when the level has none.
    bool DropIntoLose();
    // Looks for a shot from the ball start that wins the level in play (holeIndex -1) or
    // sinks the ball in one of its holes (its index among the level's holes), trying
    // straight shots in fresh runs over the stored settings as they are now. Ends in a
    // fresh run of that state.
    std::optional<Shot> SearchShot(int holeIndex = -1);
    // The recorded solution of the level in play, else SearchShot's answer; like SearchShot
    // it ends in a fresh run of the stored settings as they are now.
    std::optional<Shot> WinningShot();

    // Recorded names, in order: game bus events by their field name ("OnWinCurrentLevel"),
    // game-flow moves as "State:<id>".
    const std::vector<std::string>& Events() const { return events_; }
    int Count(const std::string& event) const;
    void ClearEvents() { events_.clear(); }

    // The game flow's current state id (1 home, 2 in game, 3 end of level), 0 when none.
    int FlowState() const;
    LevelController* Level() const;
    std::string LevelName() const;
    Ball& GetBall() const;
    PlayerController& Player() const;
    engine::Vector3 BallPosition() const;

    // What the analytics providers were handed, in order.
    const std::vector<AnalyticsEvent>& Analytics() const { return analytics_; }
    // The events of that name, as the first provider that got them saw them.
    std::vector<AnalyticsEvent> AnalyticsNamed(const std::string& name) const;

    // The publisher SDK's recorded Java calls, and the game-analytics design events.
    static device::CallLog& Java();
    static std::vector<std::string> DesignEvents();
    // Labels of the channel statistics calls of one method ("onLevelStart" ...), "arg0:arg1".
    static std::vector<std::string> JavaCalls(const std::string& method);

    // The winning shot of a level template recorded in tests/e2e/solutions.json, if any.
    static std::optional<Shot> Solution(const std::string& templateName);

private:
    void Record();
    // Ends this run and starts a new one over `stored`, ready for a press.
    bool Fresh(const engine::PrefEntries& stored);
    std::unique_ptr<engine::testing::Harness> harness_;
    std::string scene_ = "Game";
    std::vector<std::string> events_;
    std::vector<AnalyticsEvent> analytics_;
};

}  // namespace e2e
