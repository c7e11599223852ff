#pragma once
#include "engine/core/Component.h"

namespace Velkor::Tools {

// Removes its scene object on platforms where it should not show. The build is an Android
// one, so only showOnAndroid is consulted.
class Disabler : public engine::Behaviour {
public:
    bool showOnIOS = false;
    bool showOnAndroid = false;
    bool showOnWebGL = false;

    void Awake() override;
    void perform(bool b);
};

// An editor annotation for layer fields; nothing happens at run time.
struct LayerAttribute {};

}  // namespace Velkor::Tools
