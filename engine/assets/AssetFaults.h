#pragma once
#include <cstddef>
#include <string>

namespace engine {

// Faults in data files met while the game runs: a scene that could not be loaded, a
// template that could not be copied. Whoever
// catches such a fault in order to carry on reports it here, which logs it as an error;
// the count lets the app tell a start-up that went wrong from one that went well.
class AssetFaults {
public:
    static void Report(const std::string& message);
    static std::size_t Count();
    // The first fault reported: the cause, where later ones are often its consequences.
    static const std::string& First();
    static void Reset();
};

}  // namespace engine
