#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "engine/testing/Harness.h"
#include "tests/support/KeyFile.h"
#include "tests/support/Loopback.h"

namespace transport_testing {

// Steps frames with a little real time in between (replies come from another thread)
// until `done` holds or five real seconds pass.
inline bool StepUntil(engine::testing::Harness& h, const std::function<bool()>& done, double seconds = 5.0) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        h.Step();
    }
    return true;
}

// Steps for a stretch of real time, for checks that something does NOT happen.
inline void StepFor(engine::testing::Harness& h, double seconds) {
    StepUntil(h, [] { return false; }, seconds);
}

// The key files of these tests come from the shared test support.
using TestKeyFile = testsupport::Pkcs12KeyFile;
using testsupport::ClosedPort;

}  // namespace transport_testing
