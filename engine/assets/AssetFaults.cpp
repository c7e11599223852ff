/*
 * Logs and counts data faults and keeps the first message, in one shared state that a StaticReset
 * callback clears.
 */
#include "engine/assets/AssetFaults.h"

#include "engine/core/Debug.h"
#include "engine/core/Statics.h"

namespace engine {
namespace {

struct State {
    std::size_t count = 0;
    std::string first;
};

State& S() {
    static State s;
    return s;
}

StaticReset faultsReset([] { AssetFaults::Reset(); });

}  // namespace

void AssetFaults::Report(const std::string& message) {
    Debug::LogError(message);
    // The post-increment lets only the report that finds the count at 0 store its message.
    if (S().count++ == 0) S().first = message;
}

std::size_t AssetFaults::Count() { return S().count; }
const std::string& AssetFaults::First() { return S().first; }
void AssetFaults::Reset() { S() = State{}; }

}  // namespace engine
