#pragma once
#include <string>

#include "engine/core/Component.h"
#include "game/basics/GameEvent.h"

// Frame rate, the day of the last start, and the game events that drive the game flow.
class GameManager : public engine::Behaviour {
public:
    static constexpr int kTargetFrameRate = 60;

    static std::string LastLogInDate();
    static bool DidLoginToday();
    // The stored form of a UTC day: the invariant short date, month/day/year.
    static std::string ShortDate(int64_t utcMs);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    GameEventSubscriptions subscriptions_;
};
