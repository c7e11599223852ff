#pragma once
#include <functional>

namespace engine {

// Every module that keeps static state registers how to reset it, so the test
// harness can bring the whole process back to a fresh start between tests.
class Statics {
public:
    // Registers a reset function; safe to call from static initialisers.
    static void OnReset(std::function<void()> reset, int order = 0);
    // Runs every registered reset, lower order first. The runtime tears its scenes down
    // first (order -100) so that no component outlives the module state it points into.
    static void ResetAll();
};

// Registers a reset function at static-initialisation time:
//   static engine::StaticReset reset_([] { ... });
struct StaticReset {
    explicit StaticReset(std::function<void()> reset, int order = 0) { Statics::OnReset(std::move(reset), order); }
};

}  // namespace engine
