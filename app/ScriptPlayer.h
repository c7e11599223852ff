#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Script.h"
#include "engine/core/Result.h"

namespace golf::script {

// Plays steps through the engine's scripted fingers and key feed, running one frame per
// call of `runFrame`. Stops early when the application is asked to quit (a "quit" step, or
// the game itself), or when `runFrame` answers false (the run has failed under it).
class Player {
public:
    explicit Player(std::function<bool()> runFrame) : runFrame_(std::move(runFrame)) {}

    // Fails when a step cannot be played (a "tapObject" whose object is not on screen),
    // naming the step's index.
    engine::Result<> Play(const std::vector<Step>& steps);

private:
    bool Going() const;
    void Frame();
    void Frames(long long count);
    void FramesUntilFingersDone();
    void TapAt(engine::Vector2 at);
    std::optional<std::string> TapOnObject(const std::string& path);
    void PressKey(engine::Key key);
    std::optional<std::string> Run(const Step& step);

    std::function<bool()> runFrame_;
    bool stopped_ = false;
    engine::Vector2 finger_{0.f};
};

}  // namespace golf::script
