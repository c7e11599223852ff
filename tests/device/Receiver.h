#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace device_tests {

// A scene component that takes every message the device sends and notes the frame.
struct Receiver : engine::Behaviour {
    struct Got {
        std::string method;
        std::string text;
        int64_t frame;
        bool onMainThread;
    };
    std::vector<Got> got;
    void Take(const std::string& method, const std::string& text);
};

// Creates an active object with a Receiver.
Receiver& MakeReceiver(const std::string& objectName);

}  // namespace device_tests
