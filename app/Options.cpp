/*
 * Turns the command line into an Options value, or into an Error at the first thing that does not
 * fit. ParseOptions walks the arguments once, left to right: plain flags are handled in place,
 * options with a value go through a table of setters that check and store it, and what remains is
 * tried as the scene name. The one rule between two options is checked after the walk, when their
 * order no longer matters.
 */
#include "Options.h"

#include <charconv>
#include <functional>
#include <map>

#include "engine/assets/SceneManager.h"

namespace golf {
namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    // from_chars takes no leading space or plus sign and stops at the first character it cannot
    // use, so the end pointer has to be checked as well: "12abc" yields 12 with no error code but
    // leaves ptr at the 'a'. A number too large for T sets ec.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// Splits at the first 'x', so "1080x1920" gives 1080 and 1920, while "1080x" and "1080x19x2" fail
// in ParseNumber. w may already be written when the height turns out bad; ParseOptions then
// returns an error and drops the whole Options.
bool ParseSize(const std::string& text, int& w, int& h) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w > 0 && h > 0;
}

}  // namespace

const char* Usage() {
    return "usage: golf [options] [scene]\n"
           "  scene               a scene under assets/Scenes (default: the start scene)\n"
           "  --headless          no window; frames run on a fixed 1/60 s clock\n"
           "  --frames N          stop after N frames\n"
           "  --screenshot FILE   render offscreen and write the last frame as PNG (alone: the\n"
           "                      home screen once it has settled, after 240 frames)\n"
           "  --screen WxH        screen size in pixels (default 1080x1920)\n"
           "  --data-dir DIR      where saved data lives (default $XDG_DATA_HOME/golf)\n"
           "  --assets DIR        the assets folder (default: the one this build came from)\n"
           "  --device FILE       the simulated phone's profile (default assets/device.json)\n"
           "  --seed N            seed the random source\n"
           "  --script FILE       play a JSON array of steps on the 1/60 s clock, then quit\n"
           "  --record FILE       write what left the game (Java and SDK calls, analytics\n"
           "                      events, console lines) to FILE as JSON lines\n"
           "  --load-prefs FILE   start with the saved data in FILE (key, type, value per line)\n"
           "  --dump-prefs FILE   write the saved data to FILE, in the same form, on exit\n"
           "  --help              this text\n"
           "exit codes: 0 done, 2 bad arguments, 3 missing or bad assets (a scene or level at\n"
           "  start-up), 4 saved data unusable (unreadable, read-only, or in use by another\n"
           "  program), 5 bad --script or --load-prefs file, 6 a step could not be played,\n"
           "  7 an output file could not be written, 8 the saved data could not be written\n"
           "  at exit\n";
}

engine::Result<Options> ParseOptions(const std::vector<std::string>& args) {
    Options o;
    using Setter = std::function<bool(const std::string&)>;
    // Each setter returns false to refuse its value; the comma expressions store the value and
    // then yield true. They hold o by reference, so the map must not outlive this call. A repeated
    // option overwrites the earlier value.
    const std::map<std::string, Setter> withValue = {
        {"--frames", [&](const std::string& v) { long long n; return ParseNumber(v, n) && n >= 0 && (o.frames = n, true); }},
        {"--seed", [&](const std::string& v) { unsigned long long n; return ParseNumber(v, n) && (o.seed = n, true); }},
        {"--screen", [&](const std::string& v) { return ParseSize(v, o.screenWidth, o.screenHeight); }},
        {"--data-dir", [&](const std::string& v) { return !v.empty() && (o.dataDir = v, true); }},
        {"--assets", [&](const std::string& v) { return !v.empty() && (o.assetsDir = v, true); }},
        {"--screenshot", [&](const std::string& v) { return !v.empty() && (o.screenshot = v, true); }},
        {"--device", [&](const std::string& v) { return !v.empty() && (o.device = v, true); }},
        {"--script", [&](const std::string& v) { return !v.empty() && (o.script = v, true); }},
        {"--record", [&](const std::string& v) { return !v.empty() && (o.record = v, true); }},
        {"--load-prefs", [&](const std::string& v) { return !v.empty() && (o.loadPrefs = v, true); }},
        {"--dump-prefs", [&](const std::string& v) { return !v.empty() && (o.dumpPrefs = v, true); }},
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (auto it = withValue.find(a); it != withValue.end()) {
            if (i + 1 >= args.size()) return engine::Error{a + " needs a value"};
            // The value is consumed whatever it looks like: "--frames -5" parses to -5, fails n >=
            // 0 and is reported as a bad value, not as an unknown option. a still refers to the
            // option after ++i, since it is bound to the earlier element.
            if (!it->second(args[++i])) return engine::Error{"bad value for " + a + ": '" + args[i] + "'"};
        } else if (!a.empty() && a[0] == '-') {
            return engine::Error{"unknown option '" + a + "'"};
        } else if (!o.scene.empty()) {
            return engine::Error{"more than one scene given ('" + o.scene + "', '" + a + "')"};
        } else if (!engine::SceneManager::IsSceneName(a)) {
            return engine::Error{"'" + a + "' is not a scene name: scenes are named by their path under assets/Scenes"};
        } else {
            o.scene = a;
        }
    }
    // o.frames tests whether the option was given, not its number, so "--frames 0" conflicts with
    // a script too.
    if (!o.script.empty() && o.frames)
        return engine::Error{"--frames and --script do not combine: the script says how long the run lasts"};
    return o;
}

}  // namespace golf
