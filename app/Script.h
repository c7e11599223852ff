#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Result.h"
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
// for "down" and "tap". An error names the step's index (from 0) and shows the step,
// shortened. A text nested deeper than any script needs is refused before it is parsed.
engine::Result<std::vector<Step>> Parse(std::string_view json);

// "back" (the phone's back key) or an engine key name ("Escape", "Space", "A", "Alpha1",
// "UpArrow"), in any case.
std::optional<engine::Key> KeyFromName(std::string_view name);

}  // namespace golf::script
