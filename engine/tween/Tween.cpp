/*
 * Runs animations kept as records in one static map and addressed by id, so a handle whose record
 * is gone does nothing. A factory stores a capture function that reads the start value and an
 * apply function that writes the value for a given progress. Two runtime systems call Step, after
 * the update and after the fixed update; it advances the live records of its kind, which capture
 * once their delay is over, then apply, loop and finish. Finished records are only marked dead,
 * and are erased when no step or kill is running.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

constexpr uint32_t kDefaultSeed = 0x5eed;

// The state of one tween. `elapsed` is the time within the current loop and `completed` the number
// of loops behind it, so both are needed to know the position.
struct Record {
    Ref<Object> target;
    // Tells a tween that never had a target from one whose target was destroyed; the ref is empty
    // in both cases.
    bool hasTarget = false;
    std::function<void()> capture;        // reads the start values
    std::function<void(float)> apply;     // eased progress; loops add whole units when incremental
    bool eased = true;                    // shakes follow their own envelope
    // Time sums are doubles so sixty 1/60 s frames add up to a whole second.
    double duration = 0;
    double delayLeft = 0;
    Ease ease = kDefaultEase;
    // When set, it wins over `ease`.
    std::optional<AnimationCurve> curve;
    // -1 repeats without end; SetLoops keeps other values at 1 or more.
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    TweenUpdate update = TweenUpdate::Frame;
    bool unscaled = false;
    std::function<void()> onComplete, onKill, onUpdate;
    double elapsed = 0;
    int completed = 0;
    bool started = false;
    bool paused = false;
    bool dead = false;
    int64_t bornFrame = -1;  // a tween made during a frame gets no time from that frame
    // Set only for a tween made inside a fixed step.
    int64_t bornFixedStep = -1;
};

struct State {
    std::map<uint64_t, std::unique_ptr<Record>> records;  // ordered by id = creation order
    uint64_t nextId = 1;  // never reset, so handles from before a reset never alias new tweens
    // How many Busy guards are alive, nested ones included.
    int stepping = 0;
    std::mt19937 random{kDefaultSeed};
};

State& S() {
    static State s;
    return s;
}

const int frameSystem = Runtime::AddSystem(Phase::AfterUpdate, [] { Tweens::Step(TweenUpdate::Frame); });
const int fixedSystem = Runtime::AddSystem(Phase::AfterFixed, [] { Tweens::Step(TweenUpdate::Fixed); });
StaticReset tweensReset([] { Tweens::Reset(); });

Record* Find(uint64_t id) {
    auto& r = S().records;
    auto it = r.find(id);
    // A dead record counts as missing, so handles turn inactive at once, before the record is
    // erased.
    return it == r.end() || it->second->dead ? nullptr : it->second.get();
}

// Dead records are erased only when no update or kill is under way, since callbacks
// running inside one may kill other tweens (or their own).
struct Busy {
    Busy() { ++S().stepping; }
    ~Busy() {
        // Only the outermost guard erases. When a callback inside Step kills a tween, the count
        // goes 1, 2, 1, 0, and the sweep waits for the 0, so record pointers held further up the
        // call stack stay valid.
        if (--S().stepping == 0) std::erase_if(S().records, [](const auto& kv) { return kv.second->dead; });
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
};

float EaseOf(const Record& r, float t) {
    if (!r.eased) return t;
    // The curve is read over its own time range: one with keys from 2 to 6 is evaluated at 3 when
    // `t` is 0.25.
    if (r.curve) return r.curve->Evaluate(r.curve->StartTime() + t * (r.curve->EndTime() - r.curve->StartTime()));
    return eases::Evaluate(r.ease, t);
}

// Progress for the raw position `t` in loop number `loop` (0-based).
float Progress(const Record& r, int loop, float t) {
    switch (r.loopType) {
        // Odd loops mirror the position before easing, so the way back retraces the way out.
        case LoopType::Yoyo: return loop % 2 ? EaseOf(r, 1 - t) : EaseOf(r, t);
        // Half way through loop 2 a linear ease gives 2.5, which places the value two and a half
        // distances from the start.
        case LoopType::Incremental: return static_cast<float>(loop) + EaseOf(r, t);
        case LoopType::Restart: break;
    }
    return EaseOf(r, t);
}

void Call(const std::function<void()>& fn) {
    if (!fn) return;
    auto copy = fn;  // the callback may kill or reconfigure its own tween
    copy();
}

void Start(Record& r) {
    // Set before the capture, so a getter that kills this tween with completion does not start it
    // a second time.
    r.started = true;
    if (r.capture) r.capture();
}

void Finish(Record& r, bool complete) {
    // Marked dead before the callbacks, so a Kill from inside them finds nothing and they cannot
    // fire twice. The kill callback runs after a normal completion too.
    r.dead = true;
    if (complete) Call(r.onComplete);
    Call(r.onKill);
}

// Jumps to the end of the last loop (or of the current one for endless tweens).
void ApplyEnd(Record& r) {
    // Completing a tween that has not begun still needs its start value, since the end is computed
    // from it.
    if (!r.started) Start(r);
    // Loops are 0-based, so three loops end in loop 2. A yoyo of two ends in loop 1, which runs
    // backwards, and so lands on the start value.
    int last = r.loops < 0 ? r.completed : std::max(r.loops - 1, 0);
    if (r.apply) r.apply(Progress(r, last, 1.f));
}

void Advance(Record& r, double dt) {
    if (!r.started) {
        r.delayLeft -= dt;
        if (r.delayLeft > 0) return;
        // Time beyond the delay is not lost: with 0.01 s of delay left, an update of 0.016 s gives
        // the tween its first 0.006 s.
        dt = -r.delayLeft;
        Start(r);
    }
    r.elapsed += dt;
    // One long update can finish several loops: with a duration of 0.5 s and five loops, 1.2 s
    // completes two and leaves 0.2 s elapsed.
    while (r.duration <= 0 || r.elapsed >= r.duration) {
        ++r.completed;
        if (r.loops >= 0 && r.completed >= r.loops) {
            // SetLoops may have lowered the count below the loops already run, so the number is
            // brought back to the configured one.
            r.completed = std::max(r.loops, 1);
            ApplyEnd(r);
            Call(r.onUpdate);
            // The update callback may have killed the tween, in which case its final callbacks
            // have already run.
            if (!r.dead) Finish(r, true);
            return;
        }
        if (r.duration <= 0) break;  // an endless zero-length tween loops once per update
        r.elapsed -= r.duration;
    }
    float t = r.duration > 0 ? static_cast<float>(r.elapsed / r.duration) : 0.f;
    if (r.apply) r.apply(Progress(r, r.completed, t));
    // Runs after apply, so the callback sees the value just written.
    Call(r.onUpdate);
}

float DeltaFor(TweenUpdate update, bool unscaled) {
    // Fixed tweens ignore the unscaled flag.
    if (update == TweenUpdate::Fixed) return Time::FixedDeltaTime();
    return unscaled ? Time::UnscaledDeltaTime() : Time::DeltaTime();
}

bool BornThisStep(const Record& r, TweenUpdate update) {
    return update == TweenUpdate::Frame ? r.bornFrame == Time::FrameCount() : r.bornFixedStep == Time::FixedStepCount();
}

uint64_t Make(float duration, std::function<void()> capture, std::function<void(float)> apply, const Object* target) {
    auto r = std::make_unique<Record>();
    // A negative duration counts as zero, which finishes on the first advance unless the tween is
    // endless.
    r->duration = std::max(static_cast<double>(duration), 0.0);
    r->capture = std::move(capture);
    r->apply = std::move(apply);
    if (target) {
        r->target = Ref<Object>(const_cast<Object*>(target));
        r->hasTarget = true;
    }
    if (Runtime::InFrame()) {
        r->bornFrame = Time::FrameCount();
        if (Time::InFixedStep()) r->bornFixedStep = Time::FixedStepCount();
    }
    // Ids only grow, so a new record sorts behind the existing ones.
    uint64_t id = S().nextId++;
    S().records[id] = std::move(r);
    return id;
}

// ---- shakes -----------------------------------------------------------------------------

Vector3 RandomDirection() {
    std::uniform_real_distribution<float> u(-1.f, 1.f);
    for (;;) {
        Vector3 v(u(S().random), u(S().random), u(S().random));
        float len2 = glm::dot(v, v);
        // Keeping only points inside the unit ball makes all directions equally likely;
        // normalising points from the whole cube would favour its corners. The lower bound avoids
        // dividing by a length near zero.
        if (len2 > 1e-4f && len2 <= 1.f) return v / std::sqrt(len2);
    }
}

// Each shake heads roughly back the way the last one came, turned by up to `randomness`.
Vector3 NextDirection(const Vector3& previous, float randomness) {
    Vector3 back = -previous;
    Vector3 axis = glm::cross(back, RandomDirection());
    // The random direction was almost parallel to `back`, so there is no usable axis to normalise.
    if (glm::dot(axis, axis) < 1e-8f) return back;
    std::uniform_real_distribution<float> angle(-randomness, randomness);
    return math::AngleAxis(angle(S().random), glm::normalize(axis)) * back;
}

// Offsets at the end of each of `count` equal segments; the path starts and ends at zero.
std::vector<Vector3> ShakePath(float duration, const Vector3& strength, int vibrato, float randomness, bool fadeOut) {
    // A vibrato of 10 over 0.5 s makes 5 segments. The minimum of two leaves at least one point
    // between the zero ends and keeps the fade below from dividing by zero.
    int count = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
    randomness = std::clamp(randomness, 0.f, 180.f);
    std::vector<Vector3> points(count + 1, Vector3(0));
    Vector3 dir = RandomDirection();
    for (int k = 1; k < count; ++k) {
        if (k > 1) dir = NextDirection(dir, randomness);
        // With 5 segments the four inner points are scaled by 1, 0.75, 0.5 and 0.25.
        float fade = fadeOut ? 1.f - static_cast<float>(k - 1) / static_cast<float>(count - 1) : 1.f;
        points[k] = strength * dir * fade;
    }
    return points;
}

Vector3 SamplePath(const std::vector<Vector3>& points, float t) {
    float segments = static_cast<float>(points.size() - 1);
    float at = std::clamp(t, 0.f, 1.f) * segments;
    // At `t` = 1 the index would name the last point, which has no successor, so the last segment
    // is used with its full weight.
    size_t i = std::min(static_cast<size_t>(at), points.size() - 2);
    return math::Lerp(points[i], points[i + 1], at - static_cast<float>(i));
}

}  // namespace

// ---- handle -----------------------------------------------------------------------------

namespace {
template <class F>
void With(uint64_t id, F f) {
    // On a finished or unknown id the setters do nothing, and chained calls still work.
    if (Record* r = Find(id)) f(*r);
}
}  // namespace

Tween& Tween::SetEase(Ease ease) {
    // The curve has to go, or EaseOf would keep preferring it.
    With(id_, [&](Record& r) { r.ease = ease, r.curve.reset(); });
    return *this;
}
Tween& Tween::SetEase(const AnimationCurve& curve) {
    With(id_, [&](Record& r) { r.curve = curve; });
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    With(id_, [&](Record& r) {
        // Once the tween has started, its delay is already spent.
        if (!r.started) r.delayLeft = seconds;
    });
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    // Zero loops becomes one, and any negative count becomes -1.
    With(id_, [&](Record& r) { r.loops = loops < 0 ? -1 : std::max(loops, 1), r.loopType = type; });
    return *this;
}
Tween& Tween::SetUpdate(TweenUpdate update, bool unscaled) {
    With(id_, [&](Record& r) { r.update = update, r.unscaled = unscaled; });
    return *this;
}
Tween& Tween::SetUpdate(bool unscaled) { return SetUpdate(TweenUpdate::Frame, unscaled); }
Tween& Tween::SetTarget(const Object& target) {
    With(id_, [&](Record& r) { r.target = Ref<Object>(const_cast<Object*>(&target)), r.hasTarget = true; });
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    With(id_, [&](Record& r) { r.onComplete = std::move(fn); });
    return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
    With(id_, [&](Record& r) { r.onKill = std::move(fn); });
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    With(id_, [&](Record& r) { r.onUpdate = std::move(fn); });
    return *this;
}

void Tween::Kill(bool complete) {
    Record* r = Find(id_);
    if (!r) return;
    // Keeps the record alive until its callbacks have returned.
    Busy busy;
    if (complete) ApplyEnd(*r);
    Finish(*r, complete);
}
void Tween::Pause() {
    With(id_, [](Record& r) { r.paused = true; });
}
void Tween::Play() {
    With(id_, [](Record& r) { r.paused = false; });
}
bool Tween::IsActive() const { return Find(id_) != nullptr; }
bool Tween::IsPlaying() const {
    Record* r = Find(id_);
    return r && !r->paused;
}
float Tween::ElapsedPercentage() const {
    Record* r = Find(id_);
    // The share of the current loop, before easing. A finished tween is no longer found, so this
    // gives 0 even inside its own completion callback.
    return r && r->duration > 0 ? static_cast<float>(r->elapsed / r->duration) : 0.f;
}
int Tween::CompletedLoops() const {
    Record* r = Find(id_);
    return r ? r->completed : 0;
}

// ---- factories --------------------------------------------------------------------------

namespace {

// Between needs these three operators. Channels are not clamped here, so an ease that overshoots
// can leave the usual range.
Color operator+(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
Color operator-(const Color& a, const Color& b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
Color operator*(const Color& a, float f) { return {a.r * f, a.g * f, a.b * f, a.a * f}; }

// A tween between a start read at start time and a fixed end, for any value with + - *.
template <class T, class Get, class Set>
uint64_t Between(float duration, const Object* target, Get get, Set set, T to) {
    // Shared because the capture closure writes the start and the apply closure reads it.
    auto from = std::make_shared<T>();
    return Make(
        duration, [from, get] { *from = get(); },
        [from, set, to](float p) { set(*from + (to - *from) * p); }, target);
}

template <class Get, class Set>
uint64_t TransformTween(Transform& t, float duration, Get get, Set set, Vector3 to) {
    // Checked on each use, because SetTarget may tie the tween to another object and Step would
    // then not notice that this transform is gone.
    Ref<Transform> ref(t);
    return Between<Vector3>(
        duration, &t, [ref, get] { return ref ? get(*ref) : Vector3(0); },
        [ref, set](const Vector3& v) {
            if (ref) set(*ref, v);
        },
        to);
}

uint64_t RotateTween(Transform& t, float duration, bool local, const Vector3& toEuler) {
    Ref<Transform> ref(t);
    auto from = std::make_shared<Quaternion>();
    Quaternion to = math::Euler(toEuler);
    return Make(
        duration, [ref, from, local] { *from = !ref ? math::Identity() : local ? ref->LocalRotation() : ref->Rotation(); },
        [ref, from, to, local](float p) {
            if (!ref) return;
            // slerp takes the shorter way round, so a 270 degree turn about one axis plays as 90
            // degrees the other way.
            Quaternion q = glm::slerp(*from, to, p);
            local ? ref->SetLocalRotation(q) : ref->SetRotation(q);
        },
        &t);
}

template <class ApplyOffset>
uint64_t ShakeTween(Transform& t, float duration, const Vector3& strength, int vibrato, float randomness,
                    bool fadeOut, ApplyOffset applyOffset) {
    Ref<Transform> ref(t);
    // The path is drawn from the shared generator when the tween is made, not when it starts, and
    // each loop replays it.
    auto path = std::make_shared<std::vector<Vector3>>(ShakePath(duration, strength, vibrato, randomness, fadeOut));
    auto startPos = std::make_shared<Vector3>();
    auto startRot = std::make_shared<Quaternion>();
    uint64_t id = Make(
        duration,
        [ref, startPos, startRot] {
            if (!ref) return;
            *startPos = ref->LocalPosition();
            *startRot = ref->LocalRotation();
        },
        [ref, path, startPos, startRot, applyOffset](float p) {
            // Offsets are added to the captured start rather than to the current value, so they do
            // not pile up.
            if (ref) applyOffset(*ref, *startPos, *startRot, SamplePath(*path, p));
        },
        &t);
    // Keeps progress linear whatever ease is set, so the path's segments take equal time.
    S().records[id]->eased = false;
    return id;
}

}  // namespace

Tween Tweens::Move(Transform& t, const Vector3& to, float d) {
    return Tween(TransformTween(
        t, d, [](Transform& x) { return x.Position(); }, [](Transform& x, const Vector3& v) { x.SetPosition(v); }, to));
}
Tween Tweens::LocalMove(Transform& t, const Vector3& to, float d) {
    return Tween(TransformTween(
        t, d, [](Transform& x) { return x.LocalPosition(); },
        [](Transform& x, const Vector3& v) { x.SetLocalPosition(v); }, to));
}
Tween Tweens::LocalScale(Transform& t, const Vector3& to, float d) {
    return Tween(TransformTween(
        t, d, [](Transform& x) { return x.LocalScale(); }, [](Transform& x, const Vector3& v) { x.SetLocalScale(v); },
        to));
}
Tween Tweens::LocalScale(Transform& t, float to, float d) { return LocalScale(t, Vector3(to), d); }
Tween Tweens::Rotate(Transform& t, const Vector3& toEuler, float d) { return Tween(RotateTween(t, d, false, toEuler)); }
Tween Tweens::LocalRotate(Transform& t, const Vector3& toEuler, float d) {
    return Tween(RotateTween(t, d, true, toEuler));
}
Tween Tweens::ToColor(ColorGetter get, ColorSetter set, const Color& to, float d) {
    // Getter tweens have no target, so Kill by object finds them only after SetTarget.
    return Tween(Between<Color>(d, nullptr, std::move(get), std::move(set), to));
}
Tween Tweens::Fade(FloatGetter get, FloatSetter set, float to, float d) {
    return Tween(Between<float>(d, nullptr, std::move(get), std::move(set), to));
}
Tween Tweens::To(FloatGetter get, FloatSetter set, float to, float d) { return Fade(std::move(get), std::move(set), to, d); }
Tween Tweens::Value(float from, float to, float d, FloatSetter set) {
    return Tween(Between<float>(d, nullptr, [from] { return from; }, std::move(set), to));
}
Tween Tweens::ShakePosition(Transform& t, float d, const Vector3& strength, int vibrato, float randomness, bool fadeOut) {
    return Tween(ShakeTween(t, d, strength, vibrato, randomness, fadeOut,
                            [](Transform& x, const Vector3& pos, const Quaternion&, const Vector3& off) {
                                x.SetLocalPosition(pos + off);
                            }));
}
Tween Tweens::ShakeRotation(Transform& t, float d, const Vector3& strength, int vibrato, float randomness, bool fadeOut) {
    return Tween(ShakeTween(t, d, strength, vibrato, randomness, fadeOut,
                            [](Transform& x, const Vector3&, const Quaternion& rot, const Vector3& off) {
                                // Multiplying on the right turns about the axes of the start
                                // rotation.
                                x.SetLocalRotation(rot * math::Euler(off));
                            }));
}

// ---- module -----------------------------------------------------------------------------

int Tweens::Kill(const Object& target, bool complete) {
    // Ids are gathered first because callbacks may add tweens while the kills run. The returned
    // count is that of the tweens found here.
    std::vector<uint64_t> ids;
    for (auto& [id, r] : S().records)
        if (!r->dead && r->hasTarget && r->target.Get() == &target) ids.push_back(id);
    Busy busy;
    for (uint64_t id : ids) Tween(id).Kill(complete);
    return static_cast<int>(ids.size());
}

int Tweens::KillAll(bool complete) {
    std::vector<uint64_t> ids;
    for (auto& [id, r] : S().records)
        if (!r->dead) ids.push_back(id);
    Busy busy;
    for (uint64_t id : ids) Tween(id).Kill(complete);
    return static_cast<int>(ids.size());
}

int Tweens::ActiveCount() {
    // Paused and delayed tweens count as active; dead ones waiting for the sweep do not.
    return static_cast<int>(std::count_if(S().records.begin(), S().records.end(), [](auto& kv) { return !kv.second->dead; }));
}

void Tweens::SetSeed(uint32_t seed) { S().random.seed(seed); }

void Tweens::Step(TweenUpdate update) {
    std::vector<uint64_t> ids;
    ids.reserve(S().records.size());
    // A snapshot, so tweens created by callbacks are not visited in this step.
    for (auto& [id, r] : S().records) ids.push_back(id);
    Busy busy;
    for (uint64_t id : ids) {
        // Looked up again for each id, as an earlier callback may have killed it.
        Record* r = Find(id);
        if (!r || r->update != update) continue;
        if (r->hasTarget && !r->target) {
            // The target is gone: no completion, which would write through a dead reference.
            Finish(*r, false);
            continue;
        }
        if (r->paused || BornThisStep(*r, update)) continue;
        Advance(*r, DeltaFor(update, r->unscaled));
    }
}

void Tweens::Reset() {
    // Drops the records without running their completion or kill callbacks.
    S().records.clear();
    S().stepping = 0;
    S().random.seed(kDefaultSeed);
}

}  // namespace engine
