#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace golf::script {

// The steps of a scripted run. Finger steps drive finger 0 in screen pixels (origin
// bottom-left, y up); each pointer event takes one frame, as a touch screen reports them.
struct Wait { long long frames; };            // {"wait": seconds} or {"frames": n}
struct Down { engine::Vector2 at; };
struct Move { engine::Vector2 to; int frames; };
struct Up {};
struct Tap { engine::Vector2 at; };           // down, one frame, up: two frames
struct Press { engine::Key key; };            // key down, one frame, key up: two frames
struct Focus { bool on; };
struct Pause { bool on; };
struct Quit {};
struct TapObject { std::string name; };       // "Name" or "Parent/Child/Name"
using Step = std::variant<Wait, Down, Move, Up, Tap, Press, Focus, Pause, Quit, TapObject>;

// A JSON array of steps. Everything that can be checked before playing is checked here:
// the shape of every step, key names, and that finger 0 is down for "move" and "up" and up
// for "down" and "tap". On a fault returns nothing and names the step's index (from 0).
std::optional<std::vector<Step>> Parse(std::string_view json, std::string& error);

// "back" (the phone's back key) or an engine key name ("Escape", "Space", "A", "Alpha1",
// "UpArrow"), in any case.
std::optional<engine::Key> KeyFromName(std::string_view name);

// Plays steps through the engine's scripted fingers and key feed, running one frame per
// call of `runFrame`. Stops early when the application is asked to quit (a "quit" step, or
// the game itself).
class Player {
public:
    explicit Player(std::function<void()> runFrame) : runFrame_(std::move(runFrame)) {}

    // False when a step cannot be played (a "tapObject" whose object is not on screen),
    // with `error` naming the step's index.
    bool Play(const std::vector<Step>& steps, std::string& error);

private:
    void Frames(long long count);
    void FramesUntilFingersDone();
    void TapAt(engine::Vector2 at);
    std::optional<std::string> TapOnObject(const std::string& path);
    void PressKey(engine::Key key);
    std::optional<std::string> Run(const Step& step);

    std::function<void()> runFrame_;
    engine::Vector2 finger_{0.f};
};

}  // namespace golf::script
