#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/UiEvent.h"
#include "framework/singletons/PersistentSingleton.h"
#include "game/flow/GameFlowEvents.h"
#include "game/flow/GameFlowGraph.h"
#include "game/flow/GameFlowParameter.h"

namespace Velkor::GameFlow {

// Binds one state of the graph to calls on scene objects, raised with the state's own events.
struct GameStateData {
    std::string name;
    // The id of the state in the graph; a state the graph lacks counts as missing.
    int gameState = -1;
    engine::ButtonClickedEvent onEnable;
    engine::ButtonClickedEvent onDisable;

    template <class D>
    static void Describe(D& d) {
        d.Field("name", &GameStateData::name);
        d.Field("gameState", &GameStateData::gameState);
        d.Field("onEnable", &GameStateData::onEnable);
        d.Field("onDisable", &GameStateData::onDisable);
    }
};

// The screens' state machine. Game code only sets parameters; once per frame, after the
// updates, the machine follows whatever transitions they allow and raises
// GameFlowEvents::OnGameStateChanged.
class GameFlow : public Velkor::Tools::PersistentSingleton<GameFlow> {
public:
    engine::Ref<GameFlowGraph> _graph;
    std::vector<GameStateData> _gameStateData;
    // A state id; -1 starts where the graph's entry node points.
    int _entryState = -1;
    std::vector<GameFlowParameter> _parameters;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    GameState* EntryState() const { return _entry.Get(); }
    void SetEntryState(GameState* state) { _entry = state; }
    GameState* CurrentState() const { return _currentState.Get(); }
    GameState* PreviousState() const { return _previousState.Get(); }
    GameFlowGraph* Graph() const { return _graph.Get(); }
    const std::vector<GameFlowParameter>& Parameters() const { return _parameters; }

    float GetFloat(const std::string& name) const;
    float GetFloat(int id) const;
    int GetInt(const std::string& name) const;
    int GetInt(int id) const;
    bool GetBool(const std::string& name) const;
    bool GetBool(int id) const;
    void SetFloat(const std::string& name, float value);
    void SetFloat(int id, float value);
    void SetInt(const std::string& name, int value);
    void SetInt(int id, int value);
    void SetBool(const std::string& name, bool value);
    void SetBool(int id, bool value);
    void SetTrigger(const std::string& name);
    void SetTrigger(int id);
    void ResetTrigger(const std::string& name);
    void ResetTrigger(int id);
    int GetParameterId(const std::string& name) const;

    // Handles come back from Add and go to Remove; -1 when there is no such state.
    int AddOnEnableStateListener(int stateId, std::function<void()> handler);
    void RemoveOnEnableStateListener(int stateId, int handle);
    int AddOnDisableStateListener(int stateId, std::function<void()> handler);
    void RemoveOnDisableStateListener(int stateId, int handle);

    // A move to a state one transition away, conditions ignored; no chained evaluation.
    bool SetState(int stateId);
    bool SetState(GameState* state);

    // Editor actions, kept for data tools.
    void PruneGameStates();
    void OnBeforeSerialize();

private:
    struct Binding {
        engine::Ref<GameState> state;
        int onEnable;
        int onDisable;
    };
    void BindStates();
    void Unbind();
    void Evaluate();
    void MoveTo(GameState& next);
    GameState* StateOf(int stateId) const;
    GameFlowParameter* ByName(const std::string& name, GameFlowParameterType type);
    const GameFlowParameter* ByName(const std::string& name, GameFlowParameterType type) const;
    GameFlowParameter* ById(int id, GameFlowParameterType type);
    const GameFlowParameter* ById(int id, GameFlowParameterType type) const;
    // As ByName/ById, with the operation's warning when nothing matches.
    const GameFlowParameter* Found(const std::string& name, GameFlowParameterType type, const char* operation) const;
    const GameFlowParameter* Found(int id, GameFlowParameterType type, const char* operation) const;
    // As Found, and wakes the machine for the next evaluation.
    template <class Key>
    GameFlowParameter* FoundToSet(const Key& key, GameFlowParameterType type, const char* operation);
    template <class V>
    static V Value(const GameFlowParameter* p, V GameFlowParameter::*field) { return p ? p->*field : V{}; }
    template <class V>
    static void Store(GameFlowParameter* p, V GameFlowParameter::*field, V value) {
        if (p) p->*field = value;
    }
    engine::UiEvent<>* StateEvent(int stateId, bool enable, const char* operation);

    engine::Ref<GameState> _entry;
    engine::Ref<GameState> _currentState;
    engine::Ref<GameState> _previousState;
    std::unordered_map<int, engine::Ref<GameState>> _stateIdToState;
    ParameterMap _parameterIdToState;
    bool _shouldCheckSetState = false;
    std::vector<Binding> _bindings;
};

}  // namespace Velkor::GameFlow
