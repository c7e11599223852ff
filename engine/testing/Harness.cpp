/*
 * Puts the engine in a known state for a test and drives it frame by frame. Construction resets
 * the statics, then installs a manual clock, in-memory prefs and console capture. Step and Advance
 * move that clock and run one runtime frame each time. The console, audio and application methods
 * forward to static engine modules, so harnesses alive at once would share that state.
 */
#include "engine/testing/Harness.h"

#include <algorithm>

#include <stdexcept>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioDevice.h"
#include "engine/assets/SceneManager.h"
#include "engine/async/MainThread.h"
#include "engine/async/Tasks.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Graphics.h"
#include "engine/render/NullBackend.h"
#include "engine/core/Statics.h"
#include "engine/storage/Prefs.h"

namespace engine::testing {

namespace {
void FreshProcess(const std::shared_ptr<ManualClock>& clock) {
    // Goes first, so that no reset hook can undo the setup below.
    Statics::ResetAll();
    Clock::Install(clock);
    Time::Reset();  // the startup time must be read off the new clock
    MainThread::SetMainThread();
    Random::InitState(0);
    engine::Prefs::OpenInMemory();
    Debug::Capture(true);
    Debug::ClearCaptured();
}
}  // namespace

Harness::Harness() : clock_(std::make_shared<ManualClock>()) { FreshProcess(clock_); }

Harness::~Harness() {
    // The statics are reset while the manual clock is still installed.
    Statics::ResetAll();
    Clock::Install(nullptr);
    Debug::Capture(false);
}

bool Harness::Load(const std::string& sceneName) {
    try {
        SceneManager::LoadSceneNow(sceneName);
        return true;
    } catch (const std::exception& e) {
        Debug::LogError(e.what());
        return false;
    }
}

void Harness::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // The clock moves before the frame, so the frame already sees the new time.
        clock_->Advance(frameDelta_);
        Runtime::Frame();
    }
}

void Harness::Advance(double seconds) {
    // The tolerance stops rounding left over from the subtractions from running an extra, almost
    // empty frame. At 1/60 s per frame, 0.04 s runs two full frames and one of about 0.0067 s. The
    // loop needs a frame delta above zero to end.
    while (seconds > 1e-9) {
        double dt = std::min(seconds, frameDelta_);
        clock_->Advance(dt);
        Runtime::Frame();
        seconds -= dt;
    }
}

const std::vector<ConsoleLine>& Harness::Console() const { return Debug::Captured(); }

bool Harness::ConsoleHas(const std::string& text) const {
    for (auto& l : Debug::Captured())
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

bool Harness::ConsoleHas(const std::string& text, LogLevel level) const {
    for (auto& l : Debug::Captured())
        if (l.level == level && l.text.find(text) != std::string::npos) return true;
    return false;
}

void Harness::ClearConsole() { Debug::ClearCaptured(); }

engine::Prefs& Harness::Prefs() {
    // Prefs is a static facade; an instance only gives tests the h.Prefs().GetInt(...) form.
    static engine::Prefs facade;
    return facade;
}

engine::NullBackend& Harness::Renderer() {
    engine::NullBackend* recorder = Graphics::Recorder();
    if (!recorder) throw std::logic_error("Harness::Renderer: a real backend is installed");
    return *recorder;
}

const std::vector<engine::AudioRecord>& Harness::Audio() const { return engine::Audio::Recorded(); }

void Harness::Focus(bool hasFocus) { Application::SetFocus(hasFocus); }
void Harness::Pause(bool paused) { Application::SetPaused(paused); }
void Harness::Quit() { Application::Quit(); }

void Harness::SetAssetsRoot(const std::string& root) { Resources::SetRoot(root); }

}  // namespace engine::testing
