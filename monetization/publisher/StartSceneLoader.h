#pragma once
#include <string>

#include "engine/core/Component.h"

namespace Kx {

// The publisher's start scene holds only this: it hands over to the game scene once the
// engine has started it, so the start-up hooks have run on a scene of their own first.
class StartSceneLoader : public engine::Behaviour {
public:
    std::string sceneName = "Game";

    void Start() override;
};

}  // namespace Kx
