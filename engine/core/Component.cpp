/*
 * Forwards a component's calls to its owner object, the Runtime and the routine scheduler. The
 * owner must be set before the accessors and StartRoutine are used, as they dereference it;
 * IsActiveAndEnabled checks for it and returns false without one.
 */
#include "engine/core/Component.h"

#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/routines/Scheduler.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return owner_->GetTransform(); }
const std::string& Component::Tag() const { return owner_->Tag(); }
bool Component::CompareTag(const std::string& tag) const { return owner_->CompareTag(tag); }

bool Component::IsActiveAndEnabled() const {
    return !IsDestroyed() && enabled_ && owner_ && owner_->ActiveInHierarchy();
}

void Component::SetEnabledFlag(bool enabled) { Runtime::SetComponentEnabled(*this, enabled); }

RoutineHandle Component::StartRoutine(Routine routine) {
    if (IsDestroyed() || destroying_ || !owner_->ActiveInHierarchy()) {
        Debug::LogError("Routine couldn't be started because the object '" + owner_->Name() + "' is inactive");
        return {};
    }
    return routines::Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    // An empty handle, such as a refused start returns, is ignored.
    if (handle) routines::Stop(handle.id);
}

void Component::StopAllRoutines() { routines::StopAll(*this); }

namespace {
// Per thread, so a render on one thread cannot set another's flag.
thread_local bool baseRenderImageRan = false;
}

void Component::OnRenderImage(RenderTexture& /*source*/, RenderTexture& /*destination*/) { baseRenderImageRan = true; }

// Reads and clears in one step, so an earlier run is not counted again at the next check.
bool Component::TakeBaseRenderImageRan() { return std::exchange(baseRenderImageRan, false); }

}  // namespace engine
