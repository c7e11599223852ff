/*
 * Decides on waking whether the scene object stays, by passing one of its flags to perform.
 */
#include "framework/ui/Disabler.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"

namespace Velkor::Tools {

namespace {
const auto reg = engine::reflect::Register<Disabler, engine::Behaviour>("Velkor.Tools.Disabler")
                     .Field("showOnIOS", &Disabler::showOnIOS)
                     .Field("showOnAndroid", &Disabler::showOnAndroid)
                     .Field("showOnWebGL", &Disabler::showOnWebGL)
                     .Method("perform", &Disabler::perform);
}  // namespace

// The flag is false by default, so an object that leaves it unset is removed.
void Disabler::Awake() { perform(showOnAndroid); }

// False destroys the whole object, not just this component; true does nothing.
void Disabler::perform(bool b) {
    if (!b) engine::Destroy(GetSceneObject());
}

}  // namespace Velkor::Tools
