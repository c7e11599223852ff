#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

namespace UI {

// A row of stars whose lit count is stored, so it survives restarts.
class EndGameStarHolder : public engine::Behaviour {
public:
    static constexpr const char* ActiveStarsCountKey = "ActiveStarsCount";

    std::vector<engine::Ref<engine::Animator>> stars;

    static int ActiveStarsCount();
    static void SetActiveStarsCount(int value);

    void Start() override;

    bool CanShowChestRoom() const;
    void DeactivateAllStars();
    void ActivateNextStar(bool rewarded);
};

}  // namespace UI
