/*
 * Runs a state machine over a shared graph. Setters store a parameter and raise a flag; LateUpdate
 * sees the flag and follows transitions until none fires, each step going through MoveTo, which
 * disables the old state, enables the new one and raises OnGameStateChanged. Awake has to run
 * first, because it hooks the scene events of _gameStateData onto the graph's states and builds
 * the id maps that lookups and transitions read. SetState bypasses the parameters and moves along
 * one link at once. OnDestroy takes the hooks off the graph again.
 */
#include "game/flow/GameFlow.h"

#include "engine/core/Debug.h"
#include "engine/reflect/Reflect.h"

namespace Velkor::GameFlow {

namespace {
using Type = GameFlowParameterType;

// SetTrigger has a name and an id overload; the cast selects the name one for registration.
const auto reg = engine::reflect::Register<GameFlow, engine::Behaviour>("Velkor.GameFlow.GameFlow")
                     .Field("_graph", &GameFlow::_graph)
                     .Field("_gameStateData", &GameFlow::_gameStateData)
                     .Field("_entryState", &GameFlow::_entryState)
                     .Field("_parameters", &GameFlow::_parameters)
                     .Method("SetTrigger", static_cast<void (GameFlow::*)(const std::string&)>(&GameFlow::SetTrigger));

const char* Word(Type type) {
    // Indexed by the enum's numeric value, so the words must stay in the order of
    // GameFlowParameterType.
    static const char* words[] = {"float", "int", "bool", "trigger"};
    return words[static_cast<int>(type)];
}

void Missing(const char* operation, Type type, const std::string& name) {
    engine::Debug::LogWarning(std::string("[GameFlow] ") + operation + " failed, no " + Word(type) +
                              " parameter found with the name " + name);
}

void Missing(const char* operation, Type type, int id) {
    engine::Debug::LogWarning(std::string("[GameFlow] ") + operation + " failed, no " + Word(type) +
                              " parameter found with the id " + std::to_string(id));
}
}  // namespace

// ---- lifecycle -------------------------------------------------------------------------

void GameFlow::Awake() {
    BindStates();
    // The map points into _parameters, so that vector must not be resized or reordered afterwards.
    // With duplicate ids emplace keeps the first parameter, and the later one can be reached by
    // name only.
    for (GameFlowParameter& p : _parameters) _parameterIdToState.emplace(p._id, &p);
    GameFlowGraph* graph = _graph.Get();
    // An entry set earlier through SetEntryState wins, then a non-negative _entryState, then the
    // state the graph's entry node links to.
    if (!_entry) _entry = _entryState >= 0 ? StateOf(_entryState) : (graph ? graph->EntryState() : nullptr);
    // Without any state data the current state stays null, so Start enables nothing.
    if (_gameStateData.empty()) return;
    _currentState = _entry;
    // Until the first move the previous state equals the current one.
    _previousState = _entry;
}

void GameFlow::BindStates() {
    GameFlowGraph* graph = _graph.Get();
    _stateIdToState.reserve(_gameStateData.size());
    for (size_t i = 0; i < _gameStateData.size(); ++i) {
        GameStateData& data = _gameStateData[i];
        GameState* state = graph ? graph->FindState(data.gameState) : nullptr;
        // An entry whose id the graph lacks is logged and skipped; the remaining entries still
        // bind.
        if (!state) {
            engine::Debug::LogError("[GameFlow] Missing State in GameStateData index " + std::to_string(i));
            continue;
        }
        // Both lambdas hold a reference to an element of _gameStateData, so the vector must not
        // change size or order while the bindings are live. The returned handles are what Unbind
        // later removes them by.
        int onEnable = state->onEnable.AddListener([&data] { data.onEnable.Invoke(); });
        int onDisable = state->onDisable.AddListener([&data] { data.onDisable.Invoke(); });
        _bindings.push_back({state, onEnable, onDisable});
        // Two entries for the same state both get their listeners, while the map holds that state
        // once.
        _stateIdToState[state->id] = state;
    }
}

// The graph is a shared asset that outlives this component: our bindings must not stay on it.
void GameFlow::Unbind() {
    for (Binding& b : _bindings) {
        if (!b.state) continue;
        b.state->onEnable.RemoveListener(b.onEnable);
        b.state->onDisable.RemoveListener(b.onDisable);
    }
    // Emptying the list makes a second call do nothing.
    _bindings.clear();
}

void GameFlow::Start() {
    // The entry state is enabled without raising OnGameStateChanged, so listeners of that event
    // first hear of a real move.
    if (GameState* current = CurrentState()) current->Enable();
}

void GameFlow::LateUpdate() {
    if (!_shouldCheckSetState) return;
    // Cleared before evaluating: a listener that sets a parameter during a move raises the flag
    // again, and clearing it afterwards would wipe that request.
    _shouldCheckSetState = false;
    Evaluate();
}

void GameFlow::OnDestroy() {
    Unbind();
    PersistentSingleton<GameFlow>::OnDestroy();
}

// ---- evaluation ------------------------------------------------------------------------

void GameFlow::Evaluate() {
    // One wake-up can cross several states. If A leads to B on a bool and B leads to C on the same
    // bool, setting it true ends in C. With a trigger instead, the first step clears it and the
    // machine stops in B.
    for (;;) {
        GameState* current = CurrentState();
        if (!current) {
            engine::Debug::LogError("[GameFlow] SetState failed, _currentState is null!");
            return;
        }
        GameState* next = current->GetNextState(_parameterIdToState);
        if (!next) return;
        if (next == current) {
            engine::Debug::LogError("[GameFlow] SetState failed, already in state " + current->Name() + "!");
            return;
        }
        MoveTo(*next);
    }
}

void GameFlow::MoveTo(GameState& next) {
    // Needs a current state; both callers have checked for one. The local copy is kept because the
    // event at the end still has to report the state being left.
    GameState* current = CurrentState();
    _previousState = current;
    current->Disable();
    // Switched between the two calls, so disable listeners still read the old state from
    // CurrentState() and enable listeners read the new one.
    _currentState = &next;
    next.Enable();
    GameFlowEvents::OnGameStateChanged.Raise(&next, current);
}

bool GameFlow::SetState(int stateId) {
    GameState* current = CurrentState();
    if (!current) {
        engine::Debug::LogError("[GameFlow] SetState failed, _currentState is null!");
        return false;
    }
    // Looks only at transitions leaving the current state, so with A -> B -> C and A current,
    // asking for C is refused. Parameters are neither tested nor changed, and a set trigger stays
    // set.
    GameState* next = current->ForceNextState(stateId);
    if (next && next != current) {
        MoveTo(*next);
        return true;
    }
    // The move is refused from here on; the branches only choose the message: a link back to the
    // same state, a known state without a direct transition, or an unknown id.
    if (next) {
        engine::Debug::LogError("[GameFlow] SetState failed, already in state " + current->Name() + "!");
    } else if (GameState* target = StateOf(stateId)) {
        engine::Debug::LogError("[GameFlow] SetState failed, no transition found from states " + current->Name() +
                                " to " + target->Name());
    } else {
        engine::Debug::LogError("[GameFlow] SetState failed, no state found for id " + std::to_string(stateId));
    }
    return false;
}

bool GameFlow::SetState(GameState* state) {
    if (!state) {
        engine::Debug::LogError("[GameFlow] SetState failed, provided state is null!");
        return false;
    }
    return SetState(state->id);
}

GameState* GameFlow::StateOf(int stateId) const {
    // The map covers just the states bound from _gameStateData. The graph search behind it finds
    // the others, and also serves calls made before Awake.
    auto it = _stateIdToState.find(stateId);
    if (it != _stateIdToState.end()) return it->second.Get();
    GameFlowGraph* graph = _graph.Get();
    return graph ? graph->FindState(stateId) : nullptr;
}

// ---- parameters ------------------------------------------------------------------------

const GameFlowParameter* GameFlow::ByName(const std::string& name, Type type) const {
    // Name and type must both match, so parameters of different types can share a name. Among
    // equal pairs the first in the list wins.
    for (const GameFlowParameter& p : _parameters)
        if (p._name == name && p._type == type) return &p;
    return nullptr;
}

GameFlowParameter* GameFlow::ByName(const std::string& name, Type type) {
    // as_const selects the const overload instead of calling this one again; casting const away is
    // valid because the object is not const here.
    return const_cast<GameFlowParameter*>(std::as_const(*this).ByName(name, type));
}

const GameFlowParameter* GameFlow::ById(int id, Type type) const {
    // A parameter of another type counts as not found: if id 3 is an int, GetFloat(3) warns and
    // returns 0. The map is filled in Awake, so lookups by id find nothing before that.
    auto it = _parameterIdToState.find(id);
    return it != _parameterIdToState.end() && it->second->_type == type ? it->second : nullptr;
}

GameFlowParameter* GameFlow::ById(int id, Type type) { return const_cast<GameFlowParameter*>(std::as_const(*this).ById(id, type)); }

const GameFlowParameter* GameFlow::Found(const std::string& name, Type type, const char* operation) const {
    const GameFlowParameter* p = ByName(name, type);
    if (!p) Missing(operation, type, name);
    return p;
}

const GameFlowParameter* GameFlow::Found(int id, Type type, const char* operation) const {
    const GameFlowParameter* p = ById(id, type);
    if (!p) Missing(operation, type, id);
    return p;
}

template <class Key>
GameFlowParameter* GameFlow::FoundToSet(const Key& key, Type type, const char* operation) {
    auto* p = const_cast<GameFlowParameter*>(Found(key, type, operation));
    // The flag rises on each successful lookup, even if the value stored next equals the old one.
    // It is raised before the write, which is fine because evaluation waits for LateUpdate.
    if (p) _shouldCheckSetState = true;
    return p;
}

// In all the getters a failed lookup logs a warning and Value turns the null into 0 or false, so a
// caller cannot tell it from a stored zero.
float GameFlow::GetFloat(const std::string& name) const { return Value(Found(name, Type::Float, "GetFloat"), &GameFlowParameter::_valueFloat); }
float GameFlow::GetFloat(int id) const { return Value(Found(id, Type::Float, "GetFloat"), &GameFlowParameter::_valueFloat); }
int GameFlow::GetInt(const std::string& name) const { return Value(Found(name, Type::Int, "GetInt"), &GameFlowParameter::_valueInt); }
int GameFlow::GetInt(int id) const { return Value(Found(id, Type::Int, "GetInt"), &GameFlowParameter::_valueInt); }
bool GameFlow::GetBool(const std::string& name) const { return Value(Found(name, Type::Bool, "GetBool"), &GameFlowParameter::_valueBool); }
bool GameFlow::GetBool(int id) const { return Value(Found(id, Type::Bool, "GetBool"), &GameFlowParameter::_valueBool); }

// In all the setters a failed lookup logs a warning, Store ignores the null and the machine is not
// woken.
void GameFlow::SetFloat(const std::string& name, float value) { Store(FoundToSet(name, Type::Float, "SetFloat"), &GameFlowParameter::_valueFloat, value); }
void GameFlow::SetFloat(int id, float value) { Store(FoundToSet(id, Type::Float, "SetFloat"), &GameFlowParameter::_valueFloat, value); }
void GameFlow::SetInt(const std::string& name, int value) { Store(FoundToSet(name, Type::Int, "SetInt"), &GameFlowParameter::_valueInt, value); }
void GameFlow::SetInt(int id, int value) { Store(FoundToSet(id, Type::Int, "SetInt"), &GameFlowParameter::_valueInt, value); }
void GameFlow::SetBool(const std::string& name, bool value) { Store(FoundToSet(name, Type::Bool, "SetBool"), &GameFlowParameter::_valueBool, value); }
void GameFlow::SetBool(int id, bool value) { Store(FoundToSet(id, Type::Bool, "SetBool"), &GameFlowParameter::_valueBool, value); }
// A trigger lives in _valueBool but keeps its own type, so SetBool and GetBool do not find it. It
// stays true until a transition that tests it fires or ResetTrigger clears it.
void GameFlow::SetTrigger(const std::string& name) { Store(FoundToSet(name, Type::Trigger, "SetTrigger"), &GameFlowParameter::_valueBool, true); }
void GameFlow::SetTrigger(int id) { Store(FoundToSet(id, Type::Trigger, "SetTrigger"), &GameFlowParameter::_valueBool, true); }

// Clearing a trigger cannot make a transition fire, so the machine is not woken.
void GameFlow::ResetTrigger(const std::string& name) {
    // Clears each trigger of that name, where SetTrigger sets only the first. An unknown name
    // passes silently.
    for (GameFlowParameter& p : _parameters)
        if (p._name == name && p._type == Type::Trigger) p._valueBool = false;
}

void GameFlow::ResetTrigger(int id) {
    if (GameFlowParameter* p = ById(id, Type::Trigger)) p->_valueBool = false;
}

int GameFlow::GetParameterId(const std::string& name) const {
    // Ignores the type, so when parameters of different types share a name the first one's id is
    // returned.
    for (const GameFlowParameter& p : _parameters)
        if (p._name == name) return p._id;
    engine::Debug::LogError("[GameFlow] GetParameterId failed, no parameter found with the name " + name);
    return -1;
}

// ---- state listeners -------------------------------------------------------------------

engine::UiEvent<>* GameFlow::StateEvent(int stateId, bool enable, const char* operation) {
    // Going through StateOf lets listeners attach to states that have no entry in _gameStateData.
    GameState* state = StateOf(stateId);
    if (!state) {
        engine::Debug::LogError(std::string("[GameFlow] ") + operation + " failed, no state found for id " +
                                std::to_string(stateId));
        return nullptr;
    }
    return enable ? &state->onEnable : &state->onDisable;
}

int GameFlow::AddOnEnableStateListener(int stateId, std::function<void()> handler) {
    // The listener sits on the graph's state and is not recorded in _bindings, so Unbind leaves it
    // there; whoever added it must keep the handle and remove it.
    auto* event = StateEvent(stateId, true, "AddOnEnableStateListener");
    return event ? event->AddListener(std::move(handler)) : -1;
}

void GameFlow::RemoveOnEnableStateListener(int stateId, int handle) {
    if (auto* event = StateEvent(stateId, true, "RemoveOnEnableStateListener")) event->RemoveListener(handle);
}

int GameFlow::AddOnDisableStateListener(int stateId, std::function<void()> handler) {
    auto* event = StateEvent(stateId, false, "AddOnDisableStateListener");
    return event ? event->AddListener(std::move(handler)) : -1;
}

void GameFlow::RemoveOnDisableStateListener(int stateId, int handle) {
    if (auto* event = StateEvent(stateId, false, "RemoveOnDisableStateListener")) event->RemoveListener(handle);
}

// ---- editor actions --------------------------------------------------------------------

void GameFlow::PruneGameStates() {
    GameFlowGraph* graph = _graph.Get();
    // Without a graph each entry counts as missing and the whole list is emptied.
    std::erase_if(_gameStateData, [graph](const GameStateData& d) { return !graph || !graph->FindState(d.gameState); });
}

void GameFlow::OnBeforeSerialize() {
    GameFlowGraph* graph = _graph.Get();
    for (GameStateData& d : _gameStateData) {
        GameState* state = graph ? graph->FindState(d.gameState) : nullptr;
        // The name is only a label refreshed from the graph; lookups go by the gameState id.
        d.name = state ? state->Name() : "EmptyState";
    }
}

}  // namespace Velkor::GameFlow
