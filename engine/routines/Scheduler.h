#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/routines/Routine.h"

namespace engine {

struct RoutineState {
    uint64_t id = 0;
    Component* owner = nullptr;
    Routine::Handle root;
    Routine::Handle leaf;  // the innermost routine, the one that is parked
    WaitRequest wait;
    bool running = false;
    bool stopped = false;
    bool done = false;
};

// The routine scheduler. The frame loop resumes parked routines at three points.
namespace routines {
RoutineHandle Start(Component& owner, Routine routine);
void Stop(uint64_t id);
void StopAll(Component& owner);
void ResumeFixed();
void ResumeFrame();
void ResumeEndOfFrame();
size_t Count();
void Reset();
}  // namespace routines

}  // namespace engine
