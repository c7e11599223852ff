/*
 * Keeps the state-change handlers in one static event and calls them in subscription order.
 */
#include "game/flow/GameFlowEvents.h"

#include "engine/core/Statics.h"

namespace Velkor::GameFlow {

GameStateChangedEvent GameFlowEvents::OnGameStateChanged;

namespace {
const engine::StaticReset reset([] { GameFlowEvents::OnGameStateChanged.Clear(); });
}

void GameStateChangedEvent::Subscribe(const void* owner, Handler handler) {
    Unsubscribe(owner);
    handlers_.emplace_back(owner, std::move(handler));
}

void GameStateChangedEvent::Unsubscribe(const void* owner) {
    std::erase_if(handlers_, [owner](const auto& h) { return h.first == owner; });
}

void GameStateChangedEvent::Raise(GameState* current, GameState* previous) const {
    // Iterating over a copy lets handlers subscribe or unsubscribe during the raise; one removed
    // midway is still called this round.
    auto snapshot = handlers_;
    for (auto& entry : snapshot) entry.second(current, previous);
}

}  // namespace Velkor::GameFlow
