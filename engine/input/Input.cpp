/*
 * Turns raw pointer and key events into one per-frame picture of fingers and keys. The Feed calls
 * only queue; Process, registered for the input phase, drops fingers that went up last frame,
 * clears the per-frame flags, applies both queues in order and calls the subscribers last, so that
 * a handler sees fingers and keys already up to date. Everything lives in a single State object,
 * which Reset replaces except for the over-UI test.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <bitset>
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Statics.h"

namespace engine {

namespace {

struct PointerEvent {
    int index;
    bool down;
    Vector2 pos;
};
struct KeyEvent {
    Key key;
    bool down;
};

constexpr size_t kKeys = static_cast<size_t>(Key::Count);

struct State {
    // Held by pointer so that a Finger keeps its address when the vector grows; Process collects
    // raw pointers while fingers are still being added.
    std::vector<std::unique_ptr<Finger>> fingers;
    std::vector<PointerEvent> pointerQueue;
    std::vector<KeyEvent> keyQueue;
    std::bitset<kKeys> held, pressed, released;
    std::vector<std::pair<int, Input::FingerHandler>> downHandlers, upHandlers;
    std::function<bool(Vector2)> overUi;
    int nextHandle = 1;
    bool multiTouch = false;
    Vector2 mouse{0};
};

State& S() {
    static State s;
    return s;
}

StaticReset inputReset([] { Input::Reset(); });
const int inputSystem = Runtime::AddSystem(Phase::Input, [] { Input::Process(); });

// Values outside the enum share slot 0, that of Key::None, which the key getters refuse to report.
size_t KeyIndex(Key k) {
    auto i = static_cast<size_t>(k);
    return i < kKeys ? i : 0;
}

Finger* Find(int index) {
    for (auto& f : S().fingers)
        if (f->Index == index) return f.get();
    return nullptr;
}

bool AnyDown() {
    auto& v = S().fingers;
    return std::any_of(v.begin(), v.end(), [](auto& f) { return f->IsDown; });
}

void ApplyPointer(const PointerEvent& e, std::vector<Finger*>& wentDown, std::vector<Finger*>& wentUp) {
    auto& s = S();
    // The mouse follows finger 0, and another pointer only while no finger 0 is in the list.
    if (e.index == 0 || !Find(0)) s.mouse = e.pos;
    Finger* f = Find(e.index);
    if (f && f->IsDown) {
        f->ScreenPosition = e.pos;
        if (!e.down) {
            f->IsDown = false;
            f->WentUp = true;
            wentUp.push_back(f);
        }
        return;
    }
    if (!e.down) return;
    // The ignored pointer is not remembered, so it becomes a finger at its next down event after
    // the other has lifted.
    if (!s.multiTouch && AnyDown()) return;
    if (f) s.fingers.erase(std::find_if(s.fingers.begin(), s.fingers.end(), [&](auto& p) { return p.get() == f; }));
    auto finger = std::make_unique<Finger>();
    finger->Index = e.index;
    finger->IsDown = finger->WentDown = true;
    finger->StartScreenPosition = finger->ScreenPosition = finger->LastScreenPosition = e.pos;
    finger->IsOverGui = s.overUi && s.overUi(e.pos);
    wentDown.push_back(finger.get());
    s.fingers.push_back(std::move(finger));
}

template <class List>
void Raise(const List& handlers, const std::vector<Finger*>& fingers) {
    auto snapshot = handlers;  // handlers may subscribe or unsubscribe
    for (Finger* f : fingers)
        for (auto& [id, fn] : snapshot)
            if (fn) fn(*f);
}

}  // namespace

Vector2 Finger::ScaledDelta() const { return ScreenDelta() * Input::DensityFactor(); }

void Input::Process() {
    (void)inputSystem;
    auto& s = S();
    s.fingers.erase(std::remove_if(s.fingers.begin(), s.fingers.end(), [](auto& f) { return !f->IsDown; }),
                    s.fingers.end());
    for (auto& f : s.fingers) {
        f->WentDown = f->WentUp = false;
        // Taken before the new events, so several moves in one frame add up: going from x 10
        // through 14 to 20 gives a delta of 10.
        f->LastScreenPosition = f->ScreenPosition;
    }
    std::vector<Finger*> wentDown, wentUp;
    auto pointers = std::move(s.pointerQueue);
    s.pointerQueue.clear();
    for (auto& e : pointers) ApplyPointer(e, wentDown, wentUp);

    s.pressed.reset();
    s.released.reset();
    auto keys = std::move(s.keyQueue);
    s.keyQueue.clear();
    for (auto& e : keys) {
        size_t i = KeyIndex(e.key);
        // Compared with held, so a repeated down event is no new press. A key pressed and released
        // within one frame reports both GetKeyDown and GetKeyUp, while GetKey stays false.
        if (e.down && !s.held[i]) s.pressed[i] = true;
        if (!e.down && s.held[i]) s.released[i] = true;
        s.held[i] = e.down;
    }
    Raise(s.downHandlers, wentDown);
    Raise(s.upHandlers, wentUp);
}

// The pointers belong to Input and dangle once a later Process drops the finger, so they must not
// be kept across frames.
std::vector<Finger*> Input::GetFingers() {
    std::vector<Finger*> out;
    for (auto& f : S().fingers) out.push_back(f.get());
    return out;
}

Finger* Input::GetFinger(int index) { return Find(index); }

int Input::OnFingerDown(FingerHandler handler) {
    // Both lists draw from one counter, so a handle is unique across them and Unsubscribe can
    // search both.
    int id = S().nextHandle++;
    S().downHandlers.emplace_back(id, std::move(handler));
    return id;
}

int Input::OnFingerUp(FingerHandler handler) {
    int id = S().nextHandle++;
    S().upHandlers.emplace_back(id, std::move(handler));
    return id;
}

void Input::Unsubscribe(int handle) {
    for (auto* list : {&S().downHandlers, &S().upHandlers})
        list->erase(std::remove_if(list->begin(), list->end(), [&](auto& p) { return p.first == handle; }), list->end());
}

bool Input::GetKey(Key key) { return key != Key::None && S().held[KeyIndex(key)]; }
bool Input::GetKeyDown(Key key) { return key != Key::None && S().pressed[KeyIndex(key)]; }
bool Input::GetKeyUp(Key key) { return key != Key::None && S().released[KeyIndex(key)]; }

bool Input::MultiTouchEnabled() { return S().multiTouch; }
void Input::SetMultiTouchEnabled(bool enabled) { S().multiTouch = enabled; }
Vector2 Input::MousePosition() { return S().mouse; }

float Input::DensityFactor() {
    float dpi = Screen::Dpi();
    // At 400 dpi the factor is 0.5, so a 10 pixel move scales to 5.
    return dpi > 0 ? ReferenceDpi / dpi : 1.f;
}

void Input::SetOverUiTest(std::function<bool(Vector2)> test) { S().overUi = std::move(test); }

void Input::FeedPointer(int index, bool down, Vector2 pos) { S().pointerQueue.push_back({index, down, pos}); }

void Input::FeedWindowPointer(int index, bool down, float x, float y) {
    // On a screen 1080 high, y 100 from the top becomes 980 from the bottom.
    FeedPointer(index, down, {x, static_cast<float>(Screen::Height()) - y});
}

void Input::FeedKey(Key key, bool down) { S().keyQueue.push_back({key, down}); }

void Input::Reset() {
    auto& s = S();
    // The over-UI hook belongs to the UI module, which sets it again after its own reset.
    auto overUi = std::move(s.overUi);
    s = State{};
    s.overUi = std::move(overUi);
}

}  // namespace engine
