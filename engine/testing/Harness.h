#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/testing/Fingers.h"

namespace engine {
class Prefs;
class NullBackend;
struct AudioRecord;
}

namespace engine::testing {

// The one way tests drive the runtime: a headless engine on a manual clock, an in-memory
// store and a captured console. Constructing one resets every static of the engine and of
// the system (everything registered with Statics::OnReset); so does destroying it.
class Harness {
public:
    Harness();
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Loads a scene by name from the assets folder (running the process hooks on the
    // first load). Returns false and logs when it is missing or malformed.
    bool Load(const std::string& sceneName);
    // Runs frames, each advancing the manual clock by FrameDelta().
    void Step(int frames = 1);
    // Runs frames until `seconds` have passed (the last frame may be shorter).
    void Advance(double seconds);
    void SetFrameDelta(double seconds) { frameDelta_ = seconds; }
    double FrameDelta() const { return frameDelta_; }

    ManualClock& Clock() { return *clock_; }
    const std::vector<ConsoleLine>& Console() const;
    // True when a captured line contains `text` (at `level`, when given).
    bool ConsoleHas(const std::string& text) const;
    bool ConsoleHas(const std::string& text, LogLevel level) const;
    void ClearConsole();
    engine::Prefs& Prefs();

    // Scripted input: fingers down, moved and up over the coming frames.
    testing::Fingers& Fingers() { return fingers_; }

    // What the null renderer drew in the last frame (tests run on it unless they open an
    // offscreen context), and every play, stop and volume change of the null audio device.
    engine::NullBackend& Renderer();
    const std::vector<engine::AudioRecord>& Audio() const;

    void Focus(bool hasFocus);
    void Pause(bool paused);
    void Quit();

    // Uses another assets root (fixtures); the default is the project's assets folder.
    void SetAssetsRoot(const std::string& root);

private:
    std::shared_ptr<ManualClock> clock_;
    double frameDelta_ = 1.0 / 60.0;
    testing::Fingers fingers_;
};

}  // namespace engine::testing
