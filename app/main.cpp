// The golf executable: loads the start scene (or one named on the command line) and runs it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <chrono>
#include <thread>

#include "Options.h"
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

enum ExitCode { kOk = 0, kBadArguments = 2, kBadAssets = 3, kBadStore = 4 };

// Headless runs stop by themselves unless told otherwise.
constexpr long long kDefaultHeadlessFrames = 600;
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
    if (!engine::Prefs::OpenFile(store)) return Fail(kBadStore, "cannot open the saved data at " + store.string());

    std::string scene = opt.scene.empty() ? DefaultScene() : opt.scene;
    if (!engine::SceneManager::SceneExists(scene))
        return Fail(kBadAssets, "no scene '" + scene + "' under " + (engine::Resources::Root() / "Scenes").string());

    Mode mode = !opt.screenshot.empty() ? Mode::Screenshot
                : (opt.headless || !std::getenv("DISPLAY")) ? Mode::Headless
                                                            : Mode::Window;
    if (!opt.headless && mode == Mode::Headless)
        std::fprintf(stderr, "golf: no display found; running headless (pass --headless to say so, --frames N to stop)\n");

    int width = opt.screenWidth > 0 ? opt.screenWidth : kDefaultWindowWidth;
    int height = opt.screenHeight > 0 ? opt.screenHeight : kDefaultWindowHeight;
    std::string why;
    if (mode == Mode::Window && !engine::Window::Open(width, height, "Golf", &why)) {
        std::fprintf(stderr, "golf: cannot open a window (%s); running headless\n", why.c_str());
        mode = Mode::Headless;
    }
    if (mode == Mode::Screenshot && !engine::Offscreen::Open(width, height, &why))
        return Fail(kBadAssets, "cannot render offscreen: " + why);
    if (mode == Mode::Window) {
        engine::Audio::UseSdlOutput();
        AdOverlayPresenter::Install();
        device::GameStats::SetConsoleOutput(true);  // a person playing sees each analytics event
    }

    // Runs without a window step a fixed 1/60 s clock, so seeded runs repeat exactly.
    std::shared_ptr<engine::ManualClock> manual;
    if (mode != Mode::Window) {
        manual = std::make_shared<engine::ManualClock>(engine::RealClock().UtcNowMs());
        engine::Clock::Install(manual);
        engine::Time::Reset();
    }

    try {
        engine::SceneManager::LoadSceneNow(scene);
    } catch (const std::exception& e) {
        return Fail(kBadAssets, e.what());
    }

    long long defaultFrames = mode == Mode::Window ? -1 : (mode == Mode::Screenshot ? 1 : kDefaultHeadlessFrames);
    long long limit = opt.frames ? *opt.frames : defaultFrames;
    auto next = std::chrono::steady_clock::now();
    for (long long frame = 0; (limit < 0 || frame < limit) && !engine::Application::QuitRequested(); ++frame) {
        if (manual) manual->Advance(1.0 / 60.0);
        engine::Runtime::Frame();
        if (mode == Mode::Window) Pace(next);
    }

    int code = kOk;
    if (mode == Mode::Screenshot && !engine::Screenshot::Save(opt.screenshot))
        code = Fail(kBadAssets, "could not write the screenshot to " + opt.screenshot);
    engine::Application::Quit();
    engine::Prefs::Save();
    if (engine::Window::IsOpen()) engine::Window::Close();
    if (engine::Offscreen::IsOpen()) engine::Offscreen::Close();
    // Tear scenes and modules down in their own order, not in static destruction's.
    engine::Statics::ResetAll();
    return code;
}
