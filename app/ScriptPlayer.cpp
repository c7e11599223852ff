/*
 * Plays parsed steps by feeding input to the engine and running frames through runFrame_. Play
 * takes the steps in order, and Run turns each into finger events, a key press, an application
 * call or plain frames. The loops that run frames ask Going first, so a requested quit or a frame
 * callback that returns false ends the run early without an error. finger_ keeps the last touch
 * position, from which the next move is measured.
 */
#include "ScriptPlayer.h"

#include <utility>

#include "Shown.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/testing/Fingers.h"
#include "engine/ui/RectTransform.h"

namespace golf::script {
namespace {

// Joins one lambda per step type into a single visitor for std::visit; a step type with no
// matching lambda fails to compile.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// "Name" is the first active object of that name; "Name/Child/..." a path below it, for a
// name that several panels share.
engine::SceneObject* FindActive(const std::string& path) {
    auto slash = path.find('/');
    engine::SceneObject* object = engine::SceneObject::Find(path.substr(0, slash));
    if (object && slash != std::string::npos) object = object->FindChild(path.substr(slash + 1));
    return object && object->ActiveInHierarchy() ? object : nullptr;
}

}  // namespace

engine::Result<> Player::Play(const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size() && Going(); ++i)
        if (auto fault = Run(steps[i])) return engine::Error{"step " + std::to_string(i) + ": " + *fault};
    return {};
}

bool Player::Going() const { return !stopped_ && !engine::Application::QuitRequested(); }

void Player::Frame() {
    if (!runFrame_()) stopped_ = true;
}

void Player::Frames(long long count) {
    for (long long n = 0; n < count && Going(); ++n) Frame();
}

void Player::FramesUntilFingersDone() {
    // The events are queued through other Fingers objects, so this relies on Done() answering for
    // one queue shared by them all.
    engine::testing::Fingers fingers;
    while (!fingers.Done() && Going()) Frame();
}

void Player::TapAt(engine::Vector2 at) {
    engine::testing::Fingers().Down(at).Up();
    finger_ = at;
    FramesUntilFingersDone();
}

std::optional<std::string> Player::TapOnObject(const std::string& path) {
    engine::SceneObject* object = FindActive(path);
    if (!object) return "no active object \"" + Shown(path) + "\"";
    auto* rect = dynamic_cast<engine::RectTransform*>(&object->GetTransform());
    if (!rect) return "\"" + Shown(path) + "\" is not a UI object";
    // Corners 0 and 2 are taken as opposite ends of a diagonal: (100, 200) and (300, 260) give the
    // centre (200, 230).
    auto corners = rect->GetWorldCorners();
    engine::Vector2 centre((corners[0].x + corners[2].x) / 2.f, (corners[0].y + corners[2].y) / 2.f);
    bool onScreen = centre.x >= 0 && centre.y >= 0 && centre.x <= static_cast<float>(engine::Screen::Width()) &&
                    centre.y <= static_cast<float>(engine::Screen::Height());
    if (!onScreen)
        return "\"" + Shown(path) + "\" is off screen, its centre at (" + std::to_string(centre.x) + ", " +
               std::to_string(centre.y) + ")";
    TapAt(centre);
    return std::nullopt;
}

// The frame between press and release lets the game see the key held. The release is fed even when
// the run has stopped and Frames does nothing, so the key is not left down.
void Player::PressKey(engine::Key key) {
    engine::Input::FeedKey(key, true);
    Frames(1);
    engine::Input::FeedKey(key, false);
    Frames(1);
}

std::optional<std::string> Player::Run(const Step& step) {
    // Handled before the visit because it is the one step that can fail; the empty TapObject
    // lambda is there only because std::visit needs a case for every alternative.
    if (auto* s = std::get_if<TapObject>(&step)) return TapOnObject(s->name);
    engine::testing::Fingers fingers;
    std::visit(Overloaded{
                   [&](const Wait& s) { Frames(s.frames); },
                   [&](const Down& s) {
                       fingers.Down(s.at);
                       finger_ = s.at;
                       FramesUntilFingersDone();
                   },
                   [&](const Move& s) {
                       // Fingers takes the move as an offset, so finger_ may be updated only after
                       // the subtraction: from (100, 100) to (300, 150) it passes (200, 50).
                       fingers.Move(s.to - finger_, s.frames);
                       finger_ = s.to;
                       FramesUntilFingersDone();
                   },
                   [&](const Up&) {
                       fingers.Up();
                       FramesUntilFingersDone();
                   },
                   [&](const Tap& s) { TapAt(s.at); },
                   [&](const Press& s) { PressKey(s.key); },
                   [](const Focus& s) { engine::Application::SetFocus(s.on); },
                   [](const Pause& s) { engine::Application::SetPaused(s.on); },
                   [](const Quit&) { engine::Application::Quit(); },
                   [](const TapObject&) {},
               },
               step);
    return std::nullopt;
}

}  // namespace golf::script
