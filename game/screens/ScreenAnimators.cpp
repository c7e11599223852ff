/*
 * Sets animator parameters by hash, working out each Parameter's hash once and keeping it; a null
 * animator reference turns either setter into a no-op.
 */
#include "game/screens/ScreenAnimators.h"

namespace ScreenAnimators {

int Parameter::Hash() {
    // A separate flag marks the hash as done, so a hash of 0 needs no special meaning.
    if (!computed_) {
        hash_ = engine::Animator::StringToHash(name_);
        computed_ = true;
    }
    return hash_;
}

void SetBool(const engine::Ref<engine::Animator>& animator, Parameter& parameter, bool value) {
    if (engine::Animator* a = animator.Get()) a->SetBool(parameter.Hash(), value);
}

void SetTrigger(const engine::Ref<engine::Animator>& animator, Parameter& parameter) {
    if (engine::Animator* a = animator.Get()) a->SetTrigger(parameter.Hash());
}

}  // namespace ScreenAnimators
