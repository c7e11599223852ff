// The golf executable: loads the start scene (or one named on the command line) and runs it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "Options.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneManager.h"
#include "engine/async/MainThread.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/storage/Prefs.h"

namespace fs = std::filesystem;

namespace {

enum ExitCode { kOk = 0, kBadArguments = 2, kBadAssets = 3, kBadStore = 4 };

// Headless runs stop by themselves unless told otherwise.
constexpr long long kDefaultHeadlessFrames = 600;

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

    fs::path store = engine::Prefs::DefaultPath(opt.dataDir);
    engine::Application::SetPersistentDataPath(store.parent_path().string());
    engine::Application::SetStreamingAssetsPath((engine::Resources::Root() / "StreamingAssets").string());
    if (!engine::Prefs::OpenFile(store)) return Fail(kBadStore, "cannot open the saved data at " + store.string());

    std::string scene = opt.scene.empty() ? DefaultScene() : opt.scene;
    if (!engine::SceneManager::SceneExists(scene))
        return Fail(kBadAssets, "no scene '" + scene + "' under " + (engine::Resources::Root() / "Scenes").string());

    bool headless = opt.headless || !opt.screenshot.empty() || !std::getenv("DISPLAY");
    if (!opt.headless && headless && opt.screenshot.empty())
        std::fprintf(stderr, "golf: no display found; running headless (pass --headless to say so, --frames N to stop)\n");

    // Headless frames run on a fixed 1/60 s clock so seeded runs repeat exactly.
    std::shared_ptr<engine::ManualClock> manual;
    if (headless) {
        manual = std::make_shared<engine::ManualClock>(engine::RealClock().UtcNowMs());
        engine::Clock::Install(manual);
    }

    try {
        engine::SceneManager::LoadSceneNow(scene);
    } catch (const std::exception& e) {
        return Fail(kBadAssets, e.what());
    }

    long long limit = opt.frames ? *opt.frames : (headless ? kDefaultHeadlessFrames : -1);
    for (long long frame = 0; (limit < 0 || frame < limit) && !engine::Application::QuitRequested(); ++frame) {
        if (manual) manual->Advance(1.0 / 60.0);
        engine::Runtime::Frame();
    }

    engine::Application::Quit();
    engine::Prefs::Save();
    return kOk;
}
