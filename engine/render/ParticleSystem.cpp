/*
 * Simulates particles on the CPU and turns them into a mesh of quads for the camera being
 * collected. Update passes frame time to Step, which ages and moves the live particles, drops the
 * expired ones, then spawns new ones through EmitAt from the bursts and the steady rate. Play
 * resets the cycle clock, emission remainder, burst index and seed flag that Step and EmitAt rely
 * on. Live particles go on moving after Stop, because only emission depends on the playing flags.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {

// Automatic seeds taken so far; two systems seeded on one frame still differ.
uint64_t& AutoSeedsTaken() {
    static uint64_t taken = 0;
    return taken;
}
// Restarting the count lets a later run with the same random state draw the same automatic seeds
// again.
const StaticReset autoSeedReset_([] { AutoSeedsTaken() = 0; });

// An automatic seed comes from the engine's random state, so a run started from one seed
// shows the same effects, but from a copy of it: the game's own sequence must not move
// because an effect played.
uint32_t AutoSeed() {
    std::mt19937_64 copy = Random::Generator();
    std::mt19937_64 mixed(copy() ^ (0x9E3779B97F4A7C15ULL * ++AutoSeedsTaken()));
    return static_cast<uint32_t>(mixed() >> 32);
}

// Play and Stop are invoked here with their default arguments, so they act on child systems too,
// and Stop lets live particles finish.
const auto reg = reflect::Register<ParticleSystem, Renderer>("engine.ParticleSystem")
                     .Field("duration", &ParticleSystem::duration)
                     .Field("loop", &ParticleSystem::loop)
                     .Field("playOnAwake", &ParticleSystem::playOnAwake)
                     .Field("startLifetime", &ParticleSystem::startLifetime)
                     .Field("startSpeed", &ParticleSystem::startSpeed)
                     .Field("startSize", &ParticleSystem::startSize)
                     .Field("startColor", &ParticleSystem::startColor)
                     .Field("startColors", &ParticleSystem::startColors)
                     .Field("gravityModifier", &ParticleSystem::gravityModifier)
                     .Field("maxParticles", &ParticleSystem::maxParticles)
                     .Field("rateOverTime", &ParticleSystem::rateOverTime)
                     .Field("bursts", &ParticleSystem::bursts)
                     .Field("shapeAngle", &ParticleSystem::shapeAngle)
                     .Field("colorOverLifetimeEnabled", &ParticleSystem::colorOverLifetimeEnabled)
                     .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
                     .Field("randomSeed", &ParticleSystem::randomSeed)
                     .Field("useAutoRandomSeed", &ParticleSystem::useAutoRandomSeed)
                     .Invokable("Play", [](ParticleSystem& p, const reflect::Json&) { p.Play(); })
                     .Invokable("Stop", [](ParticleSystem& p, const reflect::Json&) { p.Stop(); });

const Vector3 kGravity{0, -9.81f, 0};

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
    if (!withChildren) return {this};
    return GetSceneObject().GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Awake() {
    // Children are left out because each system's own Awake consults its own playOnAwake.
    if (playOnAwake) Play(false);
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren)) {
        // A paused system only resumes: its clock, remainder, burst index and random sequence
        // carry on where they were. A system already playing is left alone.
        if (p->paused_) {
            p->paused_ = false;
            continue;
        }
        if (p->playing_) continue;
        p->playing_ = p->emitting_ = true;
        p->cycleTime_ = 0;
        p->emitDebt_ = 0;
        p->nextBurst_ = 0;
        // The next emission reseeds, so with a fixed randomSeed each restart repeats the same
        // random sequence.
        p->seeded_ = false;
    }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    for (ParticleSystem* p : Family(withChildren)) {
        // Clearing paused_ as well makes a later Play restart instead of resume, and lets Update
        // move any particles left alive.
        p->playing_ = p->emitting_ = p->paused_ = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) p->particles_.clear();
    }
}

void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren))
        if (p->playing_) p->paused_ = true;
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren)) p->particles_.clear();
}

void ParticleSystem::Emit(int count) { EmitAt(count); }

void ParticleSystem::Simulate(float seconds) {
    // Fixed sub-steps keep a long warm-up as stable as the frames it stands for.
    const float step = 1.f / 60.f;
    // The last sub-step is cut to the time remaining: 0.04 s runs as two steps of 1/60 s and one
    // of about 0.0067 s. Step is called directly, so this advances a paused system too.
    for (float t = 0; t < seconds; t += step) Step(std::min(step, seconds - t));
}

void ParticleSystem::Update() {
    if (!paused_) Step(Time::DeltaTime());
}

void ParticleSystem::Step(float dt) {
    for (auto& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so the move below already includes this step's
        // gravity.
        p.velocity += kGravity * gravityModifier * dt;
        p.position += p.velocity * dt;
        // A lifetime of zero or less counts as fully aged, which avoids dividing by zero; the
        // erase below then removes the particle in the same step.
        float t = p.lifetime > 0 ? std::min(1.f, p.age / p.lifetime) : 1.f;
        p.color = colorOverLifetimeEnabled ? Multiply(p.start, colorOverLifetime.Evaluate(t)) : p.start;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    // This check comes after the ageing above so that particles from a stopped system, or from
    // Emit on one never played, still move and expire.
    if (!playing_ || !emitting_ || dt <= 0) return;

    cycleTime_ += dt;
    // The index only moves forward within a cycle, so bursts must be sorted by time: an entry with
    // a later time holds back those after it.
    for (; nextBurst_ < bursts.size() && bursts[nextBurst_].time <= cycleTime_; ++nextBurst_) EmitAt(bursts[nextBurst_].count);
    // The fraction of a particle is carried between steps, so low rates still emit. At a rate of
    // 10 and a dt of 0.25 the debt is 2.5: 2 are emitted and 0.5 stays, and the next step reaches
    // 3.0 and emits 3.
    emitDebt_ += rateOverTime * dt;
    int whole = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(whole);
    EmitAt(whole);
    if (cycleTime_ < duration) return;
    if (loop && duration > 0) {
        // Keeping the overshoot holds the loop's timing: with a duration of 5, a clock at 5.25
        // wraps to 0.25 rather than 0.
        cycleTime_ = std::fmod(cycleTime_, duration);
        nextBurst_ = 0;
    } else {
        // A one-shot system stops emitting; what it emitted lives out its lifetime.
        playing_ = emitting_ = false;
    }
}

void ParticleSystem::EmitAt(int count) {
    if (count <= 0) return;
    // Seeding waits for the first real emission, so a system that emits nothing takes no automatic
    // seed.
    if (!seeded_) {
        rng_.seed(useAutoRandomSeed ? AutoSeed() : randomSeed);
        seeded_ = true;
    }
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    const Transform& t = GetTransform();
    const Quaternion rotation = t.Rotation();
    const float cone = glm::radians(std::clamp(shapeAngle, 0.f, 90.f));
    // Particles beyond maxParticles are dropped, not postponed: the caller has already taken them
    // off its debt or moved past the burst.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // The square root keeps directions from crowding around the axis. With a 25 degree cone, a
        // draw of 0.25 gives 12.5 degrees instead of 6.25.
        float polar = cone * std::sqrt(unit(rng_)), azimuth = 2 * 3.14159265f * unit(rng_);
        Vector3 local{std::sin(polar) * std::cos(azimuth), std::sin(polar) * std::sin(azimuth), std::cos(polar)};
        Particle p;
        p.position = t.Position();
        p.velocity = rotation * local * startSpeed;
        p.lifetime = startLifetime;
        p.size = startSize;
        // With three colours a draw of 0.5 scales to 1.5 and picks index 1. The min keeps the
        // index in range should rounding bring the product up to the size. An empty list takes no
        // random number, so filling it changes the sequence for a given seed.
        p.start = startColors.empty()
                      ? startColor
                      : startColors[std::min(startColors.size() - 1,
                                             static_cast<size_t>(unit(rng_) * static_cast<float>(startColors.size())))];
        p.color = p.start;
        particles_.push_back(p);
    }
}

void ParticleSystem::CollectDraws(const Camera& camera, std::vector<DrawItem>& out) {
    if (particles_.empty()) return;
    if (!mesh_) {
        mesh_ = std::make_unique<Mesh>();
        mesh_->SetName("ParticleSystem");
    }
    // The quads lie in the camera's right/up plane, so the mesh is rebuilt on each call and is
    // valid only for this camera.
    const Quaternion facing = camera.GetTransform().Rotation();
    const Vector3 right = facing * Vector3(1, 0, 0), up = facing * Vector3(0, 1, 0), back = facing * Vector3(0, 0, -1);
    mesh_->Clear();
    for (const auto& p : particles_) {
        uint32_t base = static_cast<uint32_t>(mesh_->vertices.size());
        Vector3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
        mesh_->vertices.insert(mesh_->vertices.end(), {p.position - r - u, p.position - r + u, p.position + r + u, p.position + r - u});
        mesh_->uv.insert(mesh_->uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        for (int k = 0; k < 4; ++k) mesh_->normals.push_back(back), mesh_->colors.push_back(p.color);
        // Two triangles share the corner pair base and base + 2; the second quad starts at base 4
        // and uses 4, 5, 6 and 4, 6, 7.
        mesh_->indices.insert(mesh_->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh_->MarkChanged();
    if (!material_ && !SharedMaterial()) {
        material_ = std::make_unique<Material>("particles");
        material_->SetName("Default-Particle");
    }
    DrawItem item;
    // The item borrows mesh_, which this system owns and the next call overwrites. Its model
    // matrix is not set because the vertices are already in world space.
    item.mesh = mesh_.get();
    // A shared or private material wins; material_ is used otherwise, so EffectiveMaterial does
    // not fall back to the unlit default here.
    item.material = SharedMaterial() || HasPrivateMaterial() ? &EffectiveMaterial() : material_.get();
    item.queue = item.material->RenderQueue();
    item.sortingOrder = sortingOrder;
    item.center = mesh_->GetBounds().Center();
    out.push_back(item);
}

}  // namespace engine
