/*
 * Reads a script text into the list of steps a player can run, refusing it at the first fault.
 * Parse bounds the nesting, parses the JSON and passes each element to ReadStep, which finds the
 * step's kind and calls the reader registered for it. A reader returns a Step, or nothing with the
 * reason in why, and FingerOrderFault then checks the step against the finger state left by the
 * steps before it. That state is one flag carried through the loop, so steps have to be checked in
 * script order.
 */
#include "Script.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "Shown.h"

namespace golf::script {
namespace {

using Json = nlohmann::json;

constexpr double kFramesPerSecond = 60.0;
// A wait longer than this is a typo, not a plan; it also keeps the frame count exact.
constexpr double kMaxWaitSeconds = 1e7;
// A script is an array of objects of arrays: three levels. Deeper texts are refused before
// parsing, so nothing later (the echo of a bad step above all) recurses through them.
constexpr int kMaxDepth = 16;

std::string Lower(std::string_view text) {
    std::string out(text);
    // tolower is undefined for negative values, which a plain char can hold for bytes outside
    // ASCII, hence the unsigned char.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// The names are stored in lower case because KeyFromName lowers its argument before the lookup.
const std::map<std::string, engine::Key>& KeyNames() {
    static const std::map<std::string, engine::Key> names = [] {
        std::map<std::string, engine::Key> t = {
            {"back", engine::Key::Escape},         {"escape", engine::Key::Escape},
            {"space", engine::Key::Space},         {"return", engine::Key::Return},
            {"backspace", engine::Key::Backspace}, {"tab", engine::Key::Tab},
            {"uparrow", engine::Key::UpArrow},     {"downarrow", engine::Key::DownArrow},
            {"leftarrow", engine::Key::LeftArrow}, {"rightarrow", engine::Key::RightArrow},
        };
        // Relies on the engine numbering A to Z in one unbroken run, and Alpha0 to Alpha9 in
        // another: "c" is i = 2, so Key::A + 2.
        for (int i = 0; i < 26; ++i)
            t[std::string(1, static_cast<char>('a' + i))] = static_cast<engine::Key>(static_cast<int>(engine::Key::A) + i);
        for (int i = 0; i < 10; ++i)
            t["alpha" + std::to_string(i)] = static_cast<engine::Key>(static_cast<int>(engine::Key::Alpha0) + i);
        return t;
    }();
    return names;
}

// Each reader checks the value of its step's key and says what is wrong in `why`.
std::optional<engine::Vector2> Point(const Json& v, std::string& why) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        why = "expected [x, y] in screen pixels";
        return std::nullopt;
    }
    engine::Vector2 p(v[0].get<float>(), v[1].get<float>());
    // The JSON library holds such a number as a double, so one like 1e39 passes is_number but
    // becomes infinite as a float.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        why = "coordinates must be finite";
        return std::nullopt;
    }
    return p;
}

std::optional<long long> Count(const Json& v, long long least, std::string& why) {
    // A number written as 5.0 is a float to the JSON library and is refused. An unsigned value
    // above the long long range comes out negative and so falls below least, which is 0 or 1 here.
    if (!v.is_number_integer() || v.get<long long>() < least) {
        why = "expected a whole number of frames, at least " + std::to_string(least);
        return std::nullopt;
    }
    return v.get<long long>();
}

std::optional<bool> Flag(const Json& v, std::string& why) {
    if (!v.is_boolean()) {
        why = "expected true or false";
        return std::nullopt;
    }
    return v.get<bool>();
}

bool True(const Json& v, std::string& why) {
    // Compares type as well as value, so 1 and "true" are refused.
    if (v == Json(true)) return true;
    why = "expected true";
    return false;
}

using Reader = std::optional<Step> (*)(const Json& step, std::string& why);

// The readers index a const object, where a missing key is undefined behaviour. ReadStep picks a
// reader by a key it found in the step, so s["wait"] exists here.
std::optional<Step> ReadWait(const Json& s, std::string& why) {
    const Json& v = s["wait"];
    if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= kMaxWaitSeconds)) {
        why = "expected seconds, from 0 to 10000000";
        return std::nullopt;
    }
    // Rounds to the nearest whole frame: 0.5 s is 30 frames, 0.01 s is 0.6 and becomes 1, 0.005 s
    // is 0.3 and becomes 0. The upper limit gives 600000000 frames, well within long long.
    return Wait{std::llround(v.get<double>() * kFramesPerSecond)};
}
std::optional<Step> ReadFrames(const Json& s, std::string& why) {
    auto n = Count(s["frames"], 0, why);
    return n ? std::optional<Step>(Wait{*n}) : std::nullopt;
}
std::optional<Step> ReadDown(const Json& s, std::string& why) {
    auto p = Point(s["down"], why);
    return p ? std::optional<Step>(Down{*p}) : std::nullopt;
}
std::optional<Step> ReadMove(const Json& s, std::string& why) {
    // ReadStep only guarantees "move", so "frames" has to be looked for before it is indexed.
    if (!s.contains("frames")) {
        why = "\"move\" needs \"frames\"";
        return std::nullopt;
    }
    auto p = Point(s["move"], why);
    // Count runs only when the point is good, so why keeps the first reason. A move takes at least
    // one frame.
    auto n = p ? Count(s["frames"], 1, why) : std::nullopt;
    // The count is cut to 1 << 30, 1073741824, before the cast, because a larger long long might
    // not fit an int.
    return n ? std::optional<Step>(Move{*p, static_cast<int>(std::min<long long>(*n, 1 << 30))}) : std::nullopt;
}
std::optional<Step> ReadUp(const Json& s, std::string& why) {
    return True(s["up"], why) ? std::optional<Step>(Up{}) : std::nullopt;
}
std::optional<Step> ReadTap(const Json& s, std::string& why) {
    auto p = Point(s["tap"], why);
    return p ? std::optional<Step>(Tap{*p}) : std::nullopt;
}
std::optional<Step> ReadKey(const Json& s, std::string& why) {
    const Json& v = s["key"];
    auto key = v.is_string() ? KeyFromName(v.get<std::string>()) : std::nullopt;
    if (!key) why = "expected a key name such as \"back\", \"Space\", \"A\" or \"Alpha1\"";
    return key ? std::optional<Step>(Press{*key}) : std::nullopt;
}
std::optional<Step> ReadFocus(const Json& s, std::string& why) {
    auto on = Flag(s["focus"], why);
    return on ? std::optional<Step>(Focus{*on}) : std::nullopt;
}
std::optional<Step> ReadPause(const Json& s, std::string& why) {
    auto on = Flag(s["pause"], why);
    return on ? std::optional<Step>(Pause{*on}) : std::nullopt;
}
std::optional<Step> ReadQuit(const Json& s, std::string& why) {
    return True(s["quit"], why) ? std::optional<Step>(Quit{}) : std::nullopt;
}
std::optional<Step> ReadTapObject(const Json& s, std::string& why) {
    const Json& v = s["tapObject"];
    if (!v.is_string() || v.get<std::string>().empty()) {
        why = "expected an object name";
        return std::nullopt;
    }
    return TapObject{v.get<std::string>()};
}

const std::map<std::string, Reader>& Readers() {
    static const std::map<std::string, Reader> readers = {
        {"wait", ReadWait},   {"frames", ReadFrames}, {"down", ReadDown},   {"move", ReadMove},
        {"up", ReadUp},       {"tap", ReadTap},       {"key", ReadKey},     {"focus", ReadFocus},
        {"pause", ReadPause}, {"quit", ReadQuit},     {"tapObject", ReadTapObject},
    };
    return readers;
}

std::optional<Step> ReadStep(const Json& s, std::string& why) {
    if (!s.is_object() || s.empty()) {
        why = "a step is an object such as {\"tap\": [540, 960]}";
        return std::nullopt;
    }
    // "move" is the one step with a second key; every other step is a single key.
    if (s.size() > 1 && !s.contains("move")) {
        why = "a step has one key (only \"move\" also takes \"frames\")";
        return std::nullopt;
    }
    // The JSON object sorts its keys, so begin() of a move with "frames" would give "frames";
    // "move" is therefore looked for by name first.
    std::string kind = s.contains("move") ? "move" : s.begin().key();
    auto reader = Readers().find(kind);
    if (reader == Readers().end()) {
        why = "unknown step \"" + Shown(kind) + "\"";
        return std::nullopt;
    }
    if (kind == "move" && s.size() > 2) {
        why = "\"move\" takes \"frames\" and nothing else";
        return std::nullopt;
    }
    return reader->second(s, why);
}

// Scripts are written by hand: a finger step that cannot happen is a mistake in the script,
// better named by its index now than discovered as an odd touch in the middle of a run.
std::optional<std::string> FingerOrderFault(const Step& step, bool& down) {
    bool needsDown = std::holds_alternative<Move>(step) || std::holds_alternative<Up>(step);
    bool needsUp = std::holds_alternative<Down>(step) || std::holds_alternative<Tap>(step) ||
                   std::holds_alternative<TapObject>(step);
    if (needsDown && !down) return "finger 0 is not down";
    if (needsUp && down) return "finger 0 is still down";
    // Reached only when the step is possible. A tap needs the finger up and ends with it up, so it
    // changes nothing here.
    if (std::holds_alternative<Down>(step)) down = true;
    if (std::holds_alternative<Up>(step)) down = false;
    return std::nullopt;
}

// The deepest bracket nesting outside strings; the text need not be valid JSON.
int NestingDepth(std::string_view text) {
    // [{"tap": [1, 2]}] counts to 3: the script, the step and its point. Brackets inside strings
    // are skipped, as an object name may hold them.
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

std::string ShownStep(const Json& step) { return Shown(step.dump(-1, ' ', false, Json::error_handler_t::replace)); }

}  // namespace

std::optional<engine::Key> KeyFromName(std::string_view name) {
    auto it = KeyNames().find(Lower(name));
    if (it == KeyNames().end()) return std::nullopt;
    return it->second;
}

engine::Result<std::vector<Step>> Parse(std::string_view text) {
    if (NestingDepth(text) > kMaxDepth)
        return engine::Error{"nested deeper than " + std::to_string(kMaxDepth) + " levels; a script needs 3"};
    // The false turns exceptions off; bad JSON comes back as a discarded value instead.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) return engine::Error{"not valid JSON"};
    if (!doc.is_array()) return engine::Error{"expected a JSON array of steps"};
    std::vector<Step> steps;
    bool fingerDown = false;
    for (size_t i = 0; i < doc.size(); ++i) {
        std::string why;
        auto step = ReadStep(doc[i], why);
        // A step that could not be read keeps its reader's reason; only a readable one goes on to
        // the finger check. Past the error return, step therefore holds a value.
        auto fault = step ? FingerOrderFault(*step, fingerDown) : std::optional<std::string>(why);
        if (fault) return engine::Error{"step " + std::to_string(i) + " " + ShownStep(doc[i]) + ": " + *fault};
        steps.push_back(std::move(*step));
    }
    return steps;
}

}  // namespace golf::script
