#pragma once
#include "engine/core/Component.h"

// What a level needs of the pieces it holds. The holes, stars and level-number display are
// built in their own folders and derive from these, so the level code includes none of them
// and they may include the level manager's statics without a loop.
class LevelHole : public engine::Behaviour {
public:
    bool IsActive = true;
    int Index = 0;
    virtual void Disappear() {}
    virtual void HideSpecialRewards() {}
    virtual void InitializeDefault() {}
};

class LevelCollectible : public engine::Behaviour {
public:
    virtual bool Collected() const { return false; }
    virtual void Activate() {}
};

enum class LevelCounterMode { Number = 0, SpecialLevel = 1 };

class LevelNumberDisplay : public engine::Behaviour {
public:
    virtual void SetNumber(int) {}
    virtual void SetMode(LevelCounterMode) {}
};
