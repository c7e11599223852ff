#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace Velkor::GameFlow {

class GameState;

// Raised with (new current state, previous state). Handlers are keyed by their owner: a
// second subscription by the same owner replaces the first and moves to the end, so a
// listener that subscribes on every enable is still called once.
class GameStateChangedEvent {
public:
    using Handler = std::function<void(GameState* current, GameState* previous)>;
    void Subscribe(const void* owner, Handler handler);
    void Unsubscribe(const void* owner);
    void Raise(GameState* current, GameState* previous) const;
    void Clear() { handlers_.clear(); }
    size_t HandlerCount() const { return handlers_.size(); }

private:
    std::vector<std::pair<const void*, Handler>> handlers_;
};

struct GameFlowEvents {
    static GameStateChangedEvent OnGameStateChanged;
};

}  // namespace Velkor::GameFlow
