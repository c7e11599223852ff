/*
 * Plays the opening and closing animations of a warning banner. Both sides work on the banner held
 * in one shared reference, and DisplayWarning does nothing while that is unset.
 */
#include "persistence/backend/EnvironmentChecker.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Statics.h"
#include "engine/reflect/Reflect.h"

namespace Velkor::Services {
namespace {

// Runs during static initialisation. The strings are the names the type and its members are looked
// up by, so they must stay when a C++ member is renamed.
const int registered_ = [] {
    engine::reflect::Register<EnvironmentCheckerBehaviour, engine::Behaviour>("Velkor.Services.EnvironmentCheckerBehaviour")
        .Field("animator", &EnvironmentCheckerBehaviour::animator)
        .Method("OnClose", &EnvironmentCheckerBehaviour::OnClose);
    return 0;
}();

engine::StaticReset reset([] { EnvironmentChecker::environmentCheckerBehaviour().Reset(); });

}  // namespace

void EnvironmentCheckerBehaviour::OnClose() {
    if (engine::Animator* a = animator.Get()) a->SetTrigger("Close");
    // The delay of one second leaves time for the closing animation.
    engine::Destroy(GetSceneObject(), 1.f);
}

engine::Ref<EnvironmentCheckerBehaviour>& EnvironmentChecker::environmentCheckerBehaviour() {
    static engine::Ref<EnvironmentCheckerBehaviour> banner;
    return banner;
}

engine::Routine EnvironmentChecker::DisplayWarning() {
    co_await engine::RealSeconds{1.f};
    // Looked up after the wait, so a banner set or removed during that second is taken into
    // account.
    EnvironmentCheckerBehaviour* banner = environmentCheckerBehaviour().Get();
    if (banner && banner->animator.Get()) banner->animator.Get()->SetTrigger("Show");
}

}  // namespace Velkor::Services
