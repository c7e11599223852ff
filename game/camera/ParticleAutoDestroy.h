#pragma once
#include "engine/core/Component.h"

// Removes a copied one-shot effect once its particles have all died, so effects copied per
// use (the star burst) do not pile up over a session.
class ParticleAutoDestroy : public engine::Behaviour {
public:
    void LateUpdate() override;
};
