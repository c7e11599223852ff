#pragma once
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"

// The screens drive their animators through parameters whose names the animator
// controllers in assets/Prefabs/Screens share with the code. A screen whose object has no
// animator (a cut-down test scene, a half-made template) just skips its animation.
namespace ScreenAnimators {

// One parameter name and its hash, computed on first use rather than during static
// initialisation, which would race the hash's own tables.
class Parameter {
public:
    explicit constexpr Parameter(std::string_view name) : name_(name) {}
    int Hash();

private:
    std::string_view name_;
    int hash_ = 0;
    bool computed_ = false;
};

void SetBool(const engine::Ref<engine::Animator>& animator, Parameter& parameter, bool value);
void SetTrigger(const engine::Ref<engine::Animator>& animator, Parameter& parameter);

}  // namespace ScreenAnimators
