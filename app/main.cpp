// The golf executable: loads the start scene (or one named on the command line) and runs it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <chrono>
#include <thread>

#include "Options.h"
#include "PrefsText.h"
#include "RunRecorder.h"
#include "ScriptPlayer.h"
#include "device/Profile.h"
#include "device/sdk/GameStats.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneManager.h"
#include "engine/audio/AudioDevice.h"
#include "engine/async/MainThread.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/render/Offscreen.h"
#include "engine/render/Window.h"
#include "engine/storage/Prefs.h"
#include "monetization/shell/AdOverlayPresenter.h"

namespace fs = std::filesystem;

namespace {

// 5: the --script or --load-prefs file is unreadable or malformed (nothing has run);
// 6: a scripted step could not be played (the run stops there, then quits as usual);
// 7: the --record or --dump-prefs file could not be written.
enum ExitCode { kOk = 0, kBadArguments = 2, kBadAssets = 3, kBadStore = 4, kBadInput = 5, kStepFailed = 6, kBadOutput = 7 };

// Headless runs stop by themselves unless told otherwise.
constexpr long long kDefaultHeadlessFrames = 600;
// A screenshot with no --frames shows what a player first sees: the start scene has handed
// over to the game scene and the home screen's entrance has played out.
constexpr long long kSettledScreenshotFrames = 240;
// A phone screen is taller than most desktops: the window shows it at half size.
constexpr int kDefaultWindowWidth = 540;
constexpr int kDefaultWindowHeight = 960;

enum class Mode { Headless, Screenshot, Window };

// Keeps a windowed run near the target frame rate when the display does not pace it.
void Pace(std::chrono::steady_clock::time_point& next) {
    int fps = engine::Application::TargetFrameRate() > 0 ? engine::Application::TargetFrameRate() : 60;
    next += std::chrono::microseconds(1000000 / fps);
    auto now = std::chrono::steady_clock::now();
    if (next > now)
        std::this_thread::sleep_until(next);
    else
        next = now;
}

std::string DefaultScene() { return engine::SceneManager::SceneExists("Start") ? "Start" : "Demo"; }

int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "golf: %s\n", message.c_str());
    return code;
}

void CloseDisplays() {
    if (engine::Window::IsOpen()) engine::Window::Close();
    if (engine::Offscreen::IsOpen()) engine::Offscreen::Close();
}

bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

// Saved data can hold the player's identifiers; the dump is readable by its owner only.
bool WritePrivateFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    std::error_code ignored;
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, ignored);
    out << text;
    out.flush();
    return out.good();
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto parsed = golf::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!parsed) return Fail(kBadArguments, error + "\n" + golf::Usage());
    const golf::Options& opt = *parsed;
    if (opt.help) {
        std::fputs(golf::Usage(), stdout);
        return kOk;
    }

    // Both input files are read whole before anything starts, so a mistake in either costs
    // no half-run and leaves the saved data alone.
    std::vector<golf::script::Step> steps;
    engine::PrefEntries loadedPrefs;
    std::string text;
    if (!opt.script.empty()) {
        if (!ReadFile(opt.script, text)) return Fail(kBadInput, "cannot read the script " + opt.script);
        auto read = golf::script::Parse(text, error);
        if (!read) return Fail(kBadInput, opt.script + ": " + error);
        steps = std::move(*read);
    }
    if (!opt.loadPrefs.empty()) {
        if (!ReadFile(opt.loadPrefs, text)) return Fail(kBadInput, "cannot read the saved data " + opt.loadPrefs);
        auto read = golf::ParsePrefs(text, error);
        if (!read) return Fail(kBadInput, opt.loadPrefs + ": " + error);
        loadedPrefs = std::move(*read);
    }
    const bool scripted = !opt.script.empty();

    engine::MainThread::SetMainThread();
    if (!opt.assetsDir.empty()) {
        std::error_code ec;
        if (!fs::is_directory(opt.assetsDir, ec)) return Fail(kBadAssets, "no assets folder at " + opt.assetsDir);
        engine::Resources::SetRoot(opt.assetsDir);
    }
    if (opt.seed) engine::Random::InitState(*opt.seed);
    if (opt.screenWidth > 0) engine::Screen::Set(opt.screenWidth, opt.screenHeight, engine::Screen::Dpi());

    // The simulated phone answers from its profile: --device FILE, else the assets' own
    // device.json, else the device's built-in defaults.
    std::string profile = opt.device.empty() ? (engine::Resources::Root() / "device.json").string() : opt.device;
    std::error_code exists;
    if (!opt.device.empty() || fs::exists(profile, exists)) {
        try {
            device::Profile::Load(profile);
        } catch (const std::exception& e) {
            return Fail(kBadAssets, "cannot read the device profile " + profile + ": " + e.what());
        }
    }

    fs::path store = engine::Prefs::DefaultPath(opt.dataDir);
    engine::Application::SetPersistentDataPath(store.parent_path().string());
    engine::Application::SetStreamingAssetsPath((engine::Resources::Root() / "StreamingAssets").string());
    // A scripted run must repeat exactly, so it does not start from (or write over) the
    // player's own saved game: its store lives in memory unless --data-dir names one.
    if (scripted && opt.dataDir.empty())
        engine::Prefs::OpenInMemory();
    else if (!engine::Prefs::OpenFile(store))
        return Fail(kBadStore, "cannot open the saved data at " + store.string());
    if (!opt.loadPrefs.empty()) engine::Prefs::ReplaceAll(loadedPrefs);

    std::string scene = opt.scene.empty() ? DefaultScene() : opt.scene;
    if (!engine::SceneManager::SceneExists(scene))
        return Fail(kBadAssets, "no scene '" + scene + "' under " + (engine::Resources::Root() / "Scenes").string());

    // A script plays on the fixed clock, so it never opens a window.
    Mode mode = !opt.screenshot.empty() ? Mode::Screenshot
                : (opt.headless || scripted || !std::getenv("DISPLAY")) ? Mode::Headless
                                                                        : Mode::Window;
    if (!opt.headless && !scripted && mode == Mode::Headless)
        std::fprintf(stderr, "golf: no display found; running headless (pass --headless to say so, --frames N to stop)\n");

    // Offscreen frames are the phone's own screen, so a script's pixel positions mean the
    // same with and without --screenshot.
    bool window = mode == Mode::Window;
    int width = opt.screenWidth > 0 ? opt.screenWidth : window ? kDefaultWindowWidth : engine::Screen::Width();
    int height = opt.screenHeight > 0 ? opt.screenHeight : window ? kDefaultWindowHeight : engine::Screen::Height();
    std::string why;
    if (mode == Mode::Window && !engine::Window::Open(width, height, "Golf", &why)) {
        std::fprintf(stderr, "golf: cannot open a window (%s); running headless\n", why.c_str());
        mode = Mode::Headless;
    }
    // Software GL draws a phone-sized frame in a few tenths of a second, far too slow for
    // every frame of a long script; a scripted run, like a screenshot that waits for the
    // game to settle, plays on the null renderer and draws only the frame it keeps. The
    // context is still tried now, so a machine without one fails before the run rather
    // than after it.
    const bool shotAtEnd = (scripted || !opt.frames) && mode == Mode::Screenshot;
    if (mode == Mode::Screenshot && !engine::Offscreen::Open(width, height, &why))
        return Fail(kBadAssets, "cannot render offscreen: " + why);
    if (shotAtEnd) engine::Offscreen::Close();
    // A picture taken without a script is the window's frame, ads as a player sees them
    // included; scripted runs keep answering ads from the device profile.
    if (mode == Mode::Window || (mode == Mode::Screenshot && !scripted)) AdOverlayPresenter::Install();
    if (mode == Mode::Window) {
        engine::Audio::UseSdlOutput();
        device::GameStats::SetConsoleOutput(true);  // a person playing sees each analytics event
    }

    // Runs without a window step a fixed 1/60 s clock, so seeded runs repeat exactly.
    // Scripted runs also start on a fixed date (the manual clock's own start), so the game's
    // day counters and stamps repeat too.
    std::shared_ptr<engine::ManualClock> manual;
    if (mode != Mode::Window) {
        manual = scripted ? std::make_shared<engine::ManualClock>()
                          : std::make_shared<engine::ManualClock>(engine::RealClock().UtcNowMs());
        engine::Clock::Install(manual);
        engine::Time::Reset();
    }

    std::unique_ptr<golf::RunRecorder> recorder;
    if (!opt.record.empty() && !(recorder = golf::RunRecorder::Open(opt.record, error))) {
        CloseDisplays();
        return Fail(kBadOutput, error);
    }

    try {
        engine::SceneManager::LoadSceneNow(scene);
    } catch (const std::exception& e) {
        return Fail(kBadAssets, e.what());
    }

    int code = kOk;
    auto step = [&] {
        if (manual) manual->Advance(1.0 / 60.0);
        engine::Runtime::Frame();
    };
    if (scripted) {
        golf::script::Player player(step);
        if (!player.Play(steps, error)) code = Fail(kStepFailed, opt.script + ": " + error);
    } else {
        long long defaultFrames =
            mode == Mode::Window ? -1 : (mode == Mode::Screenshot ? kSettledScreenshotFrames : kDefaultHeadlessFrames);
        long long limit = opt.frames ? *opt.frames : defaultFrames;
        auto next = std::chrono::steady_clock::now();
        for (long long frame = 0; (limit < 0 || frame < limit) && !engine::Application::QuitRequested(); ++frame) {
            step();
            if (mode == Mode::Window) Pace(next);
        }
    }

    if (shotAtEnd && !engine::Offscreen::Open(width, height, &why))
        code = Fail(kBadAssets, "cannot render offscreen: " + why);
    else if (mode == Mode::Screenshot &&
             !(shotAtEnd ? engine::Screenshot::RenderAndSave(opt.screenshot) : engine::Screenshot::Save(opt.screenshot)))
        code = Fail(kBadAssets, "could not write the screenshot to " + opt.screenshot);
    // The way a phone closes an app: it loses focus, then quits; whatever the quit hooks
    // store is saved with the rest.
    if (engine::Application::HasFocus()) engine::Application::SetFocus(false);
    engine::Application::Quit();
    engine::Prefs::Save();
    if (!opt.dumpPrefs.empty() && !WritePrivateFile(opt.dumpPrefs, golf::FormatPrefs(engine::Prefs::Entries())))
        code = Fail(kBadOutput, "cannot write the saved data to " + opt.dumpPrefs);
    if (recorder && !recorder->Good()) code = Fail(kBadOutput, "could not write the whole record to " + opt.record);
    recorder.reset();
    CloseDisplays();
    // Tear scenes and modules down in their own order, not in static destruction's.
    engine::Statics::ResetAll();
    return code;
}
