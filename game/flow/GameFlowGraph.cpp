/*
 * Holds the graph that the state machine walks: an entry node links to a state, states link to
 * transitions, and each transition links to the next state. A state asks its transitions in link
 * order whether their conditions hold against the parameter map, and the first that agrees gives
 * the destination. Nodes find each other through port links and dynamic casts, so a link to an
 * unexpected kind of node is passed over. Testing conditions can change the parameters, because a
 * transition that fires clears its triggers.
 */
#include "game/flow/GameFlowGraph.h"

#include <array>
#include <cmath>
#include <typeinfo>

#include "engine/core/Debug.h"

namespace Velkor::GameFlow {

namespace {
using Mode = GameTransitionConditionMode;
namespace reflect = engine::reflect;

const auto regFlowNode = reflect::Register<GameFlowNode, Node>("Velkor.GameFlow.GameFlowNode").Field("id", &GameFlowNode::id);
const auto regState = reflect::Register<GameState, GameFlowNode>("Velkor.GameFlow.GameState");
const auto regTransition = reflect::Register<GameTransition, GameFlowNode>("Velkor.GameFlow.GameTransition")
                               .Field("_conditions", &GameTransition::_conditions);
const auto regEntry = reflect::Register<EntryNode, Node>("Velkor.GameFlow.EntryNode");
const auto regGraph = reflect::Register<GameFlowGraph, NodeGraph>("Velkor.GameFlow.GameFlowGraph");

// Indexed by the enum's value, so the order must follow GameTransitionConditionMode.
constexpr std::array<const char*, 6> kModeNames = {"If", "IfNot", "Greater", "Less", "Equals", "NotEquals"};
}  // namespace

std::string GameTransitionConditionModeName(GameTransitionConditionMode mode) {
    // A negative value becomes a huge index, so it too fails the range check and is printed as a
    // number: 7 gives "7" and -1 gives "-1".
    auto index = static_cast<size_t>(mode);
    return index < kModeNames.size() ? kModeNames[index] : std::to_string(static_cast<int>(mode));
}

// ---- GameFlowNode ----------------------------------------------------------------------

std::string GameFlowNode::ToString() const {
    const reflect::TypeInfo* type = reflect::Of(*this);
    return "[" + (type ? type->simpleName : std::string("GameFlowNode")) + " name=" + Name() +
           ", id=" + std::to_string(id) + "]";
}

std::vector<GameFlowNode*> GameFlowNode::GetIdentifiablesWithSameTypeFromGraph() const {
    std::vector<GameFlowNode*> out;
    if (!Graph()) {
        engine::Debug::LogError("[GameFlowNode] GetAllSameTypeIdentifiablesFromGraph failed, " + ToString() +
                                " doesn't belong to a NodeGraph!");
        return out;
    }
    // typeid compares the exact dynamic type, unlike dynamic_cast, so nodes of derived kinds are
    // left out. The node itself is part of the result.
    for (auto& node : Graph()->Nodes())
        if (typeid(*node) == typeid(*this)) out.push_back(static_cast<GameFlowNode*>(node.get()));
    return out;
}

GameState* GameFlowNode::StateOn(const NodePort& port) {
    // Null when the port is unlinked or its first link leads to something other than a state.
    NodePort* link = port.Connection();
    return link ? dynamic_cast<GameState*>(&link->GetNode()) : nullptr;
}

// ---- GameTransition --------------------------------------------------------------------

GameTransition::GameTransition() : input(AddInput("input")), output(AddOutput("output")) {}

Node* GameTransition::GetValue(const NodePort& port) const {
    NodePort* link = port.Connection();
    return link ? &link->GetNode() : nullptr;
}

void GameTransition::OnCreateConnection(NodePort& from, NodePort& to) {
    // The link already exists when this runs, so it is taken out again. It needs the graph for
    // that; a node outside any graph keeps the link.
    bool bothTransitions = dynamic_cast<GameTransition*>(&from.GetNode()) && dynamic_cast<GameTransition*>(&to.GetNode());
    if (bothTransitions && Graph()) Graph()->Disconnect(from, to);
}

bool GameTransition::ShouldTrigger(const ParameterMap& parameters) const {
    if (_conditions.empty()) return false;
    // Triggers are collected first and cleared only once all conditions hold. If a set trigger is
    // paired with a bool that is still false, the trigger survives and can fire the transition
    // later, or another one tested after this.
    std::vector<GameFlowParameter*> triggers;
    for (const GameTransitionCondition& condition : _conditions)
        if (!Met(condition, parameters, triggers)) return false;
    for (GameFlowParameter* trigger : triggers) trigger->_valueBool = false;
    return true;
}

bool GameTransition::Met(const GameTransitionCondition& condition, const ParameterMap& parameters,
                         std::vector<GameFlowParameter*>& triggers) const {
    auto it = parameters.find(condition._parameterId);
    if (it == parameters.end()) {
        // An unknown parameter id is logged and counts as met, leaving the decision to the other
        // conditions.
        engine::Debug::LogWarning("[GameFlow] No parameter found with id " + std::to_string(condition._parameterId) +
                                  " for transition " + Name());
        return true;
    }
    GameFlowParameter& p = *it->second;
    switch (p._type) {
        case GameFlowParameterType::Float: return CheckCondition(p._valueFloat, condition._threshold, condition._mode);
        case GameFlowParameterType::Int: return CheckCondition(p._valueInt, condition._threshold, condition._mode);
        case GameFlowParameterType::Bool: return CheckCondition(p._valueBool, condition._threshold, condition._mode);
        case GameFlowParameterType::Trigger:
            // A trigger is tested only for being set; the condition's mode and threshold play no
            // part.
            if (!p._valueBool) return false;
            triggers.push_back(&p);
            return true;
    }
    return false;
}

void GameTransition::InvalidMode(GameTransitionConditionMode mode, const char* kind) const {
    engine::Debug::LogError("[GameFlow] Check for transition " + Name() + " failed. " +
                            GameTransitionConditionModeName(mode) + " is not a valid mode for " + kind + " condition.");
}

bool GameTransition::CheckCondition(float value, float threshold, GameTransitionConditionMode mode) const {
    // Floats accept only Less and Greater, both strict, so a value equal to the threshold meets
    // neither. Other modes are logged and the condition fails.
    if (mode == Mode::Less) return value < threshold;
    if (mode == Mode::Greater) return value > threshold;
    InvalidMode(mode, "a float");
    return false;
}

bool GameTransition::CheckCondition(int value, float threshold, GameTransitionConditionMode mode) const {
    // Halves go to the even neighbour (the default rounding mode).
    const int limit = static_cast<int>(std::nearbyint(threshold));
    // A threshold of 2.5 gives the limit 2, so Greater holds from 3 up; 3.5 gives 4, so Greater
    // holds from 5 up.
    switch (mode) {
        case Mode::Greater: return value > limit;
        case Mode::Less: return value < limit;
        case Mode::Equals: return value == limit;
        case Mode::NotEquals: return value != limit;
        default: InvalidMode(mode, "an int"); return false;
    }
}

bool GameTransition::CheckCondition(bool value, float, GameTransitionConditionMode mode) const {
    if (mode == Mode::If) return value;
    if (mode == Mode::IfNot) return !value;
    InvalidMode(mode, "an bool");
    return false;
}

bool GameTransition::ForceTrigger(int stateId) const {
    // Reads only the link and the id, so conditions are not evaluated and no trigger is cleared.
    GameState* state = OutputState();
    return state && state->id == stateId;
}

// ---- GameState -------------------------------------------------------------------------

GameState::GameState() : input(AddInput("input")), output(AddOutput("output")) {}

Node* GameState::GetValue(const NodePort& port) const {
    NodePort* link = port.Connection();
    return link ? &link->GetNode() : nullptr;
}

std::vector<GameTransition*> GameState::Transitions() const {
    std::vector<GameTransition*> out;
    // Only the first output port counts. Links to nodes that are not transitions are dropped, and
    // the rest keep their link order, which decides priority in GetNextState.
    std::vector<NodePort*> outputs = Outputs();
    if (outputs.empty()) return out;
    for (NodePort* link : outputs.front()->Connections())
        if (auto* transition = dynamic_cast<GameTransition*>(&link->GetNode())) out.push_back(transition);
    return out;
}

GameState* GameState::Destination(const GameTransition& transition) const {
    GameState* next = transition.OutputState();
    if (!next)
        engine::Debug::LogWarning("[GameFlow] GameTransition " + transition.Name() + " has no output GameState.");
    return next;
}

GameState* GameState::GetNextState(const ParameterMap& parameters) const {
    // The search ends at the first transition that fires, so later ones are not tested and their
    // triggers stay set. If that transition has no output state, its triggers are cleared all the
    // same and null comes back after a warning.
    for (GameTransition* transition : Transitions())
        if (transition->ShouldTrigger(parameters)) return Destination(*transition);
    return nullptr;
}

GameState* GameState::ForceNextState(int stateId) const {
    for (GameTransition* transition : Transitions())
        if (transition->ForceTrigger(stateId)) return Destination(*transition);
    return nullptr;
}

// ---- EntryNode and graph ---------------------------------------------------------------

EntryNode::EntryNode() : output(AddOutput("output")) {}

GameState* EntryNode::StateOn(const NodePort& port) {
    // Same lookup as GameFlowNode::StateOn, repeated because EntryNode derives directly from Node.
    NodePort* link = port.Connection();
    return link ? dynamic_cast<GameState*>(&link->GetNode()) : nullptr;
}

GameState* GameFlowGraph::EntryState() const {
    // The first entry node decides, even when it is unlinked and yields null; later entry nodes
    // are not consulted.
    for (auto& node : Nodes())
        if (auto* entry = dynamic_cast<EntryNode*>(node.get())) return entry->EntryState();
    return nullptr;
}

GameState* GameFlowGraph::FindState(int stateId) const {
    // A linear search over the nodes; if two states share an id, the earlier one in node order is
    // returned.
    for (auto& node : Nodes())
        if (auto* state = dynamic_cast<GameState*>(node.get()); state && state->id == stateId) return state;
    return nullptr;
}

}  // namespace Velkor::GameFlow
