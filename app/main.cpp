// The golf executable: loads the start scene (or one named on the command line) and runs it.
// main reads top-down as the steps of a run; each step that fails ends the run with its own
// exit code, and whatever was opened before it is closed on the way out.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>
#include <thread>

#include "Options.h"
#include "PrefsText.h"
#include "PrivateFile.h"
#include "RunRecorder.h"
#include "ScriptPlayer.h"
#include "device/Profile.h"
#include "device/sdk/GameStats.h"
#include "engine/assets/AssetFaults.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneManager.h"
#include "engine/async/MainThread.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/core/Result.h"
#include "engine/core/Runtime.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/render/Offscreen.h"
#include "engine/render/Window.h"
#include "engine/storage/Prefs.h"
#include "monetization/shell/AdOverlayPresenter.h"

namespace fs = std::filesystem;
using engine::Error;
using engine::Result;

namespace {

// 3: also a scene or level found damaged or missing during start-up (nothing is saved);
// 4: the store cannot be opened, is read-only, or another program is writing to it;
// 5: the --script or --load-prefs file is unreadable or malformed (nothing has run);
// 6: a scripted step could not be played (the run stops there, then quits as usual);
// 7: the --record or --dump-prefs file could not be written;
// 8: the final save failed: the play since the last good save is lost.
enum ExitCode {
    kOk = 0,
    kBadArguments = 2,
    kBadAssets = 3,
    kBadStore = 4,
    kBadInput = 5,
    kStepFailed = 6,
    kBadOutput = 7,
    kSaveFailed = 8,
};

// Headless runs stop by themselves unless told otherwise.
constexpr long long kDefaultHeadlessFrames = 600;
// A screenshot with no --frames shows what a player first sees: the start scene has handed
// over to the game scene and the home screen's entrance has played out.
constexpr long long kSettledScreenshotFrames = 240;
// A phone screen is taller than most desktops: the window shows it at half size.
constexpr int kDefaultWindowWidth = 540;
constexpr int kDefaultWindowHeight = 960;
constexpr const char* kStartScene = "Start";
// How long a frame on the fixed clock waits for background work (a web transfer, say)
// before playing on without it.
constexpr std::chrono::milliseconds kBackgroundPatience{10000};

enum class Mode { Headless, Screenshot, Window };

int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "golf: %s\n", message.c_str());
    return code;
}

// ---- reading the input files ----------------------------------------------------------

// Saved data is read from a regular file only: a folder or a device given by mistake must
// not read as an empty file, which would replace the whole store. A script may also come
// down a pipe; a folder is refused for it too.
enum class Source { RegularFile, FileOrPipe };

Result<std::string> ReadFile(const std::string& path, const std::string& what, Source source) {
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) return Error{"cannot read " + what + " " + path + ": there is no such file"};
    bool accepted = fs::is_regular_file(status) || (source == Source::FileOrPipe && fs::is_fifo(status));
    if (!accepted) return Error{"cannot read " + what + " " + path + ": it is not a regular file"};
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{"cannot read " + what + " " + path + ": it cannot be opened"};
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return Error{"cannot read " + what + " " + path + ": reading it failed"};
    return buffer.str();
}

struct Inputs {
    std::vector<golf::script::Step> steps;
    std::optional<engine::PrefEntries> prefs;
};

// Both input files are read whole before anything starts, so a mistake in either costs no
// half-run and leaves the saved data alone.
Result<Inputs> ReadInputs(const golf::Options& opt) {
    Inputs inputs;
    if (!opt.script.empty()) {
        auto text = ReadFile(opt.script, "the script", Source::FileOrPipe);
        if (!text) return Error{text.ErrorMessage()};
        auto steps = golf::script::Parse(*text);
        if (!steps) return Error{opt.script + ": " + steps.ErrorMessage()};
        inputs.steps = std::move(*steps);
    }
    if (!opt.loadPrefs.empty()) {
        auto text = ReadFile(opt.loadPrefs, "the saved data", Source::RegularFile);
        if (!text) return Error{text.ErrorMessage()};
        auto prefs = golf::ParsePrefs(*text);
        if (!prefs) return Error{opt.loadPrefs + ": " + prefs.ErrorMessage()};
        inputs.prefs = std::move(*prefs);
    }
    return inputs;
}

// ---- the world the run starts in ------------------------------------------------------

// The simulated phone answers from its profile: --device FILE, else the assets' own
// device.json, else the device's built-in defaults.
Result<> LoadDeviceProfile(const golf::Options& opt) {
    std::string profile = opt.device.empty() ? (engine::Resources::Root() / "device.json").string() : opt.device;
    std::error_code exists;
    if (opt.device.empty() && !fs::exists(profile, exists)) return {};
    try {
        device::Profile::Load(profile);
    } catch (const std::exception& e) {
        return Error{std::string("cannot read the device profile ") + e.what()};
    }
    return {};
}

Result<> SetUpWorld(const golf::Options& opt) {
    engine::MainThread::SetMainThread();
    if (!opt.assetsDir.empty()) {
        std::error_code ec;
        if (!fs::is_directory(opt.assetsDir, ec)) return Error{"no assets folder at " + opt.assetsDir};
        engine::Resources::SetRoot(opt.assetsDir);
    }
    if (opt.seed) engine::Random::InitState(*opt.seed);
    if (opt.screenWidth > 0) engine::Screen::Set(opt.screenWidth, opt.screenHeight, engine::Screen::Dpi());
    return LoadDeviceProfile(opt);
}

// The start scene, or the one named; a missing start scene is an error like any other, not
// a reason to play something else.
Result<std::string> ChooseScene(const golf::Options& opt) {
    std::string scene = opt.scene.empty() ? kStartScene : opt.scene;
    if (!engine::SceneManager::SceneExists(scene))
        return Error{"no scene '" + scene + "' under " + (engine::Resources::Root() / "Scenes").string()};
    return scene;
}

// A scripted run must repeat exactly, so it does not start from (or write over) the player's
// own saved game: its store lives in memory unless --data-dir names one.
Result<> OpenStore(const golf::Options& opt, const std::optional<engine::PrefEntries>& loaded) {
    fs::path store = engine::Prefs::DefaultPath(opt.dataDir);
    engine::Application::SetPersistentDataPath(store.parent_path().string());
    engine::Application::SetStreamingAssetsPath((engine::Resources::Root() / "StreamingAssets").string());
    if (!opt.script.empty() && opt.dataDir.empty())
        engine::Prefs::OpenInMemory();
    else if (!engine::Prefs::OpenFile(store))
        return Error{"cannot open the saved data at " + store.string()};
    if (loaded) engine::Prefs::ReplaceAll(*loaded);
    return {};
}

// ---- displays and clock ---------------------------------------------------------------

struct Display {
    Mode mode = Mode::Headless;
    int width = 0;
    int height = 0;
    // Software GL draws a phone-sized frame in a few tenths of a second, far too slow for
    // every frame of a long script; a scripted run plays on the null renderer and draws only
    // the frame it keeps.
    bool shotAtEnd = false;
};

void CloseDisplays() {
    if (engine::Window::IsOpen()) engine::Window::Close();
    if (engine::Offscreen::IsOpen()) engine::Offscreen::Close();
}

// A script plays on the fixed clock, so it never opens a window.
Mode ChooseMode(const golf::Options& opt) {
    const bool scripted = !opt.script.empty();
    if (!opt.screenshot.empty()) return Mode::Screenshot;
    if (opt.headless || scripted) return Mode::Headless;
    if (std::getenv("DISPLAY")) return Mode::Window;
    std::fprintf(stderr, "golf: no display found; running headless (pass --headless to say so, --frames N to stop)\n");
    return Mode::Headless;
}

Result<Display> OpenDisplay(const golf::Options& opt) {
    Display d;
    d.mode = ChooseMode(opt);
    // Offscreen frames are the phone's own screen, so a script's pixel positions mean the
    // same with and without --screenshot.
    bool window = d.mode == Mode::Window;
    d.width = opt.screenWidth > 0 ? opt.screenWidth : window ? kDefaultWindowWidth : engine::Screen::Width();
    d.height = opt.screenHeight > 0 ? opt.screenHeight : window ? kDefaultWindowHeight : engine::Screen::Height();
    if (d.mode == Mode::Window) {
        if (auto opened = engine::Window::Open(d.width, d.height, "Golf"); !opened) {
            std::fprintf(stderr, "golf: cannot open a window (%s); running headless\n", opened.ErrorMessage().c_str());
            d.mode = Mode::Headless;
        }
    }
    // A scripted run, like a screenshot that waits for the game to settle, draws only the
    // frame it keeps. The context is tried now even then, so a machine without one fails
    // before the run rather than after it.
    const bool scripted = !opt.script.empty();
    d.shotAtEnd = (scripted || !opt.frames) && d.mode == Mode::Screenshot;
    if (d.mode == Mode::Screenshot)
        if (auto opened = engine::Offscreen::Open(d.width, d.height); !opened)
            return Error{"cannot render offscreen: " + opened.ErrorMessage()};
    if (d.shotAtEnd) engine::Offscreen::Close();
    // A picture taken without a script is the window's frame, ads as a player sees them
    // included; scripted runs keep answering ads from the device profile.
    if (d.mode == Mode::Window || (d.mode == Mode::Screenshot && !scripted)) AdOverlayPresenter::Install();
    if (d.mode == Mode::Window) {
        engine::Audio::UseSdlOutput();
        device::GameStats::SetConsoleOutput(true);  // a person playing sees each analytics event
    }
    return d;
}

// Runs without a window step a fixed 1/60 s clock, so seeded runs repeat exactly. Scripted
// runs also start on a fixed date (the manual clock's own start), so the game's day
// counters and stamps repeat too. Work on other threads (the phone's answers, web
// transfers) comes back in lockstep with the frames, so how busy the machine is cannot
// move a result to another frame.
std::shared_ptr<engine::ManualClock> InstallClock(Mode mode, bool scripted) {
    if (mode == Mode::Window) return nullptr;
    auto manual = scripted ? std::make_shared<engine::ManualClock>()
                           : std::make_shared<engine::ManualClock>(engine::RealClock().UtcNowMs());
    engine::Clock::Install(manual);
    engine::Time::Reset();
    engine::MainThread::SetLockstep(true, kBackgroundPatience);
    return manual;
}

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

// ---- playing --------------------------------------------------------------------------

// Start-up lasts until scene loading has settled: up to the frame after the last load, in
// which the loaded scene's Start hooks (the first level's copy among them) have run. A data
// fault met before then ends the run: a game that starts on an empty screen has not started.
class StartupWatch {
public:
    StartupWatch() : loads_(engine::SceneManager::LoadCount()) {}

    // False once start-up has failed.
    bool AfterFrame() {
        if (!open_) return true;
        if (Failed()) return false;
        std::size_t loads = engine::SceneManager::LoadCount();
        if (loads == loads_ && !engine::SceneManager::LoadPending()) open_ = false;
        loads_ = loads;
        return true;
    }
    // Whether a fault was met while start-up lasted (the first scene's own load included).
    bool Failed() {
        if (open_ && engine::AssetFaults::Count() > 0) {
            open_ = false;
            failed_ = true;
        }
        return failed_;
    }

private:
    std::size_t loads_;
    bool open_ = true;
    bool failed_ = false;
};

// Plays the script, or free frames until the limit or a quit; gives the run's exit code.
int Play(const golf::Options& opt, const Inputs& inputs, const Display& display,
         const std::shared_ptr<engine::ManualClock>& manual, StartupWatch& startup) {
    auto step = [&] {
        if (manual) manual->Advance(1.0 / 60.0);
        engine::Runtime::Frame();
        return startup.AfterFrame();
    };
    if (!opt.script.empty()) {
        golf::script::Player player(step);
        auto played = player.Play(inputs.steps);
        if (!played) return Fail(kStepFailed, opt.script + ": " + played.ErrorMessage());
        return kOk;
    }
    long long defaultFrames = display.mode == Mode::Window ? -1
                              : display.mode == Mode::Screenshot ? kSettledScreenshotFrames
                                                                 : kDefaultHeadlessFrames;
    long long limit = opt.frames ? *opt.frames : defaultFrames;
    auto next = std::chrono::steady_clock::now();
    for (long long frame = 0; (limit < 0 || frame < limit) && !engine::Application::QuitRequested(); ++frame) {
        if (!step()) break;
        if (display.mode == Mode::Window) Pace(next);
    }
    return kOk;
}

// ---- the end of a run -----------------------------------------------------------------

// Saved data can hold the player's identifiers; the dump is readable by its owner only.
Result<> WritePrivateFile(const std::string& path, const std::string& text) {
    std::ofstream out = golf::OpenPrivateFile(path);
    if (!out) return Error{"cannot write the saved data to " + path};
    out << text;
    out.flush();
    if (!out.good()) return Error{"could not write all the saved data to " + path};
    return {};
}

// Later failures replace the code of earlier ones; every one prints its message.
int Finish(const golf::Options& opt, const Display& display, int code) {
    engine::Result<> opened;
    if (display.shotAtEnd) opened = engine::Offscreen::Open(display.width, display.height);
    if (!opened) {
        code = Fail(kBadAssets, "cannot render offscreen: " + opened.ErrorMessage());
    } else if (display.mode == Mode::Screenshot) {
        auto shot = display.shotAtEnd ? engine::Screenshot::RenderAndSave(opt.screenshot)
                                      : engine::Screenshot::Save(opt.screenshot);
        if (!shot) code = Fail(kBadAssets, "could not write the screenshot to " + opt.screenshot);
    }
    // The way a phone closes an app: it loses focus, then quits; whatever the quit hooks
    // store is saved with the rest.
    if (engine::Application::HasFocus()) engine::Application::SetFocus(false);
    engine::Application::Quit();
    if (auto saved = engine::Prefs::Save(); !saved)
        code = Fail(kSaveFailed, "the saved data could not be written at exit; the play since the last save is lost");
    if (!opt.dumpPrefs.empty())
        if (auto dumped = WritePrivateFile(opt.dumpPrefs, golf::FormatPrefs(engine::Prefs::Entries())); !dumped)
            code = Fail(kBadOutput, dumped.ErrorMessage());
    return code;
}

// A run that got through ends without taking its memory apart piece by piece: the process's
// end hands it all back at once, and freeing every scene object, asset and module one by one
// costs a noticeable share of a short run. Sanitizer builds take everything apart, so the
// leak check still sees what a run left behind.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kQuickExit = false;
#else
constexpr bool kQuickExit = true;
#endif

// Closes, in its own order, what the run opened once the store is open: the record, the
// displays, then scenes and modules (not in static destruction's order). The store goes with
// the modules, unsaved changes dropped: only a run that got through saves.
class Session {
public:
    Session() = default;
    ~Session() {
        CloseOutputs();
        engine::Statics::ResetAll();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Ends a run that got through with `code`. Whatever holds data is closed first, as on
    // any way out: the record, the displays, the store (already saved, so closing it loses
    // nothing) and the standard streams; only the teardown of memory is left to the process's
    // end.
    int End(int code) {
        if (!kQuickExit) return code;
        CloseOutputs();
        engine::Prefs::Close();
        std::fflush(nullptr);
        std::_Exit(code);
    }

    std::unique_ptr<golf::RunRecorder> recorder;

private:
    void CloseOutputs() {
        recorder.reset();
        CloseDisplays();
    }
};

}  // namespace

int main(int argc, char** argv) {
    auto parsed = golf::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed) return Fail(kBadArguments, parsed.ErrorMessage() + "\n" + golf::Usage());
    const golf::Options& opt = *parsed;
    if (opt.help) {
        std::fputs(golf::Usage(), stdout);
        return kOk;
    }
    auto inputs = ReadInputs(opt);
    if (!inputs) return Fail(kBadInput, inputs.ErrorMessage());
    if (auto world = SetUpWorld(opt); !world) return Fail(kBadAssets, world.ErrorMessage());
    auto scene = ChooseScene(opt);
    if (!scene) return Fail(kBadAssets, scene.ErrorMessage());
    if (auto store = OpenStore(opt, inputs->prefs); !store) return Fail(kBadStore, store.ErrorMessage());

    Session session;
    auto display = OpenDisplay(opt);
    if (!display) return Fail(kBadAssets, display.ErrorMessage());
    auto manual = InstallClock(display->mode, !opt.script.empty());
    if (!opt.record.empty()) {
        auto recorder = golf::RunRecorder::Open(opt.record);
        if (!recorder) return Fail(kBadOutput, recorder.ErrorMessage());
        session.recorder = std::move(*recorder);
    }
    try {
        engine::SceneManager::LoadSceneNow(*scene);
    } catch (const std::exception& e) {
        return Fail(kBadAssets, e.what());
    }

    StartupWatch startup;
    int code = startup.Failed() ? kOk : Play(opt, *inputs, *display, manual, startup);
    if (startup.Failed())
        return Fail(kBadAssets, "the game could not start (see the first error above); nothing was saved");
    code = Finish(opt, *display, code);
    if (session.recorder)
        if (auto flushed = session.recorder->Flush(); !flushed) code = Fail(kBadOutput, flushed.ErrorMessage());
    return session.End(code);
}
