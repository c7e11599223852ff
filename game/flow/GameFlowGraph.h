#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/UiEvent.h"
#include "game/flow/GameFlowParameter.h"
#include "game/flow/NodeGraph.h"

namespace Velkor::GameFlow {

class GameState;
using ParameterMap = std::unordered_map<int, GameFlowParameter*>;

class GameFlowNode : public Node, public IIdentifiable {
public:
    int Id() const override { return id; }
    void SetId(int value) override { id = value; }
    // "[GameState name=Home, id=1]"
    std::string ToString() const;
    // The nodes of this node's own graph of exactly its kind (editor tooling).
    std::vector<GameFlowNode*> GetIdentifiablesWithSameTypeFromGraph() const;

    int id = 0;

protected:
    // The state a port's first link leads to, if it is one.
    static GameState* StateOn(const NodePort& port);
};

enum class GameTransitionConditionMode { If = 0, IfNot = 1, Greater = 2, Less = 3, Equals = 4, NotEquals = 5 };
std::string GameTransitionConditionModeName(GameTransitionConditionMode mode);

struct GameTransitionCondition {
    int _parameterId = 0;
    GameTransitionConditionMode _mode = GameTransitionConditionMode::If;
    float _threshold = 0.f;

    template <class D>
    static void Describe(D& d) {
        d.Field("_parameterId", &GameTransitionCondition::_parameterId);
        d.Field("_mode", &GameTransitionCondition::_mode);
        d.Field("_threshold", &GameTransitionCondition::_threshold);
    }
};

class GameTransition : public GameFlowNode {
public:
    GameTransition();
    Node* GetValue(const NodePort& port) const override;
    // A transition leads to a state, never straight to another transition.
    void OnCreateConnection(NodePort& from, NodePort& to) override;

    // Every condition met (a transition without any never fires); the triggers it tested
    // are then cleared.
    bool ShouldTrigger(const ParameterMap& parameters) const;
    // Whether this transition leads to the state with that id.
    bool ForceTrigger(int stateId) const;
    GameState* OutputState() const { return StateOn(output); }

    bool CheckCondition(float value, float threshold, GameTransitionConditionMode mode) const;
    bool CheckCondition(int value, float threshold, GameTransitionConditionMode mode) const;
    bool CheckCondition(bool value, float threshold, GameTransitionConditionMode mode) const;

    NodePort& input;
    NodePort& output;
    std::vector<GameTransitionCondition> _conditions;

private:
    bool Met(const GameTransitionCondition& condition, const ParameterMap& parameters,
             std::vector<GameFlowParameter*>& triggers) const;
    void InvalidMode(GameTransitionConditionMode mode, const char* kind) const;
};

class GameState : public GameFlowNode {
public:
    GameState();
    Node* GetValue(const NodePort& port) const override;

    void Enable() const { onEnable.Invoke(); }
    void Disable() const { onDisable.Invoke(); }
    // The state the first satisfied transition leads to, in link order; none when no
    // transition fires or the winner leads nowhere.
    GameState* GetNextState(const ParameterMap& parameters) const;
    // The state with that id one transition away, conditions ignored.
    GameState* ForceNextState(int stateId) const;

    engine::UiEvent<> onEnable;
    engine::UiEvent<> onDisable;
    NodePort& input;
    NodePort& output;

private:
    std::vector<GameTransition*> Transitions() const;
    GameState* Destination(const GameTransition& transition) const;
};

// Where the machine starts: the state its output links to.
class EntryNode : public Node {
public:
    EntryNode();
    GameState* EntryState() const { return StateOn(output); }
    NodePort& output;

private:
    static GameState* StateOn(const NodePort& port);
};

class GameFlowGraph : public NodeGraph {
public:
    GameState* EntryState() const;
    GameState* FindState(int stateId) const;
};

}  // namespace Velkor::GameFlow
