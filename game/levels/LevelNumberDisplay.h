#pragma once
#include "engine/core/Component.h"

enum class LevelCounterMode { Number = 0, SpecialLevel = 1 };

// What the modes need of the level-number display inside a level. The display itself belongs
// to the screens, which derive from this, so the level and mode code include none of them.
class LevelNumberDisplay : public engine::Behaviour {
public:
    virtual void SetNumber(int) {}
    virtual void SetMode(LevelCounterMode) {}
};
