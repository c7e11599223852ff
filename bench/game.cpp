// Frames of the headless game scene (null renderer, physics) while a shot rolls across the
// first classic level: the whole per-frame cost of the real scene, with everything it
// carries (services, flow, palettes, the channel layer, screens, camera rig).
#include <benchmark/benchmark.h>

#include <glm/geometric.hpp>

#include "engine/physics/Rigidbody.h"
#include "engine/testing/Harness.h"
#include "game/aiming/PlayerController.h"
#include "game/ball/Ball.h"

namespace {

// Below this speed the shot is over and the next one is played.
constexpr float kRestSpeed = 0.05f;

bool Rolling() {
    const PlayerController* player = PlayerController::Instance();
    const engine::Rigidbody* body = player && player->ball ? player->ball->Body() : nullptr;
    return body && !body->isKinematic && glm::length(body->Velocity()) > kRestSpeed;
}

// A drag toward the bottom right aims forward and to the left, into the side rim and away
// from the hole, so the shot rolls and rebounds without ending the level.
void Shoot(engine::testing::Harness& h) {
    PlayerController::Instance()->ResetBall();
    h.Step(15);
    h.Fingers().Down({540.f, 960.f}).Move({160.f, -200.f}, 6).Hold(1).Up();
    h.Step(9);
}

// Kept out of line so an instruction-count profiler can collect exactly the timed frames
// (the shots between them are played with the timer paused).
[[gnu::noinline]] void PlayFrame(engine::testing::Harness& h) { h.Step(); }

void BM_GameFrameWhileRolling(benchmark::State& state) {
    engine::testing::Harness h;
    if (!h.Load("Game")) {
        state.SkipWithError("the game scene did not load");
        return;
    }
    h.Step(30);
    Shoot(h);
    int64_t frames = 0;
    int shots = 0;
    for (auto _ : state) {
        if (!Rolling()) {
            state.PauseTiming();
            Shoot(h);
            ++shots;
            state.ResumeTiming();
        }
        PlayFrame(h);
        ++frames;
    }
    state.counters["shots"] = static_cast<double>(shots);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GameFrameWhileRolling)->Unit(benchmark::kMicrosecond);
// A fixed number of frames: the same work on every run, for instruction counts per frame.
BENCHMARK(BM_GameFrameWhileRolling)->Name("BM_GameFrameCounted")->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
