#pragma once
#include <string>

#include "engine/core/Component.h"

namespace Velkor::Tools {

// The payload of the hand-placed demonstration of filtered listening.
struct EventTestMessage {
    bool ShouldTrigger = false;
    std::string Message;
};

// Buttons bound in a scene trigger "trigger" with a message that should, or should not, pass.
class ButtonScript : public engine::Behaviour {
public:
    void TriggerAndShouldShow();
    void TriggerAndShouldNotShow();
};

// Listens to "trigger" behind a filter and writes the messages that pass.
class EventTest : public engine::Behaviour {
public:
    void Start() override;
};

}  // namespace Velkor::Tools
