#pragma once
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/render/Renderer.h"

namespace engine {

struct ParticleBurst {
    float time = 0;  // seconds into each cycle
    int count = 10;
    template <class D>
    static void Describe(D& d) {
        d.Field("time", &ParticleBurst::time);
        d.Field("count", &ParticleBurst::count);
    }
};

enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

// CPU particles in world space: emitted from the object's position into a cone around
// its forward axis, falling with gravity, drawn as camera-facing quads. Deterministic for
// a given randomSeed; an automatic seed follows the engine's random state (Random), so a
// seeded run repeats its effects too.
class ParticleSystem : public Renderer {
public:
    struct Particle {
        Vector3 position, velocity;
        float age = 0, lifetime = 1, size = 1;
        Color color = Color::White();
        // The colour it was emitted with; colour over lifetime multiplies it.
        Color start = Color::White();
    };

    float duration = 5.f;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 5.f;
    float startSpeed = 5.f;
    float startSize = 1.f;
    Color startColor = Color::White();
    // When not empty, each particle starts with one of these, picked at random, instead of
    // startColor (confetti of several colours from one system).
    std::vector<Color> startColors;
    float gravityModifier = 0.f;
    int maxParticles = 1000;
    float rateOverTime = 10.f;
    std::vector<ParticleBurst> bursts;
    float shapeAngle = 25.f;  // cone half-angle, degrees
    bool colorOverLifetimeEnabled = false;
    Gradient colorOverLifetime;
    uint32_t randomSeed = 0;
    bool useAutoRandomSeed = true;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    void Emit(int count);
    // Advances by `seconds` as if that much time passed (tests, warm-up).
    void Simulate(float seconds);
    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return playing_ && emitting_; }
    // Playing, or particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }
    float CycleTime() const { return cycleTime_; }

    void Awake() override;
    void Update() override;
    void CollectDraws(const Camera& camera, std::vector<DrawItem>& out) override;

private:
    std::vector<ParticleSystem*> Family(bool withChildren);
    void Step(float dt);
    void EmitAt(int count);
    std::vector<Particle> particles_;
    std::unique_ptr<Mesh> mesh_;
    std::unique_ptr<Material> material_;
    std::mt19937 rng_;
    bool playing_ = false;
    bool emitting_ = false;
    bool paused_ = false;
    bool seeded_ = false;
    float cycleTime_ = 0;
    float emitDebt_ = 0;
    size_t nextBurst_ = 0;
};

}  // namespace engine
