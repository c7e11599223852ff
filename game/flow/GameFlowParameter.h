#pragma once
#include <string>

#include "engine/ui/UiEvent.h"

namespace Velkor::GameFlow {

enum class GameFlowParameterType { Float = 0, Int = 1, Bool = 2, Trigger = 3 };
std::string GameFlowParameterTypeName(GameFlowParameterType type);

class IIdentifiable {
public:
    virtual ~IIdentifiable() = default;
    virtual int Id() const = 0;
    virtual void SetId(int id) = 0;
};

// The signed CRC-32 of the name's text: how parameters are addressed by id.
int ParameterIdOf(const std::string& name);

// A named value the transitions test. For a trigger, the bool is its "set" flag.
class GameFlowParameter : public IIdentifiable {
public:
    // Old id, new id.
    static engine::UiEvent<int, int> OnNameChanged;

    GameFlowParameter() = default;
    // The list of existing parameters is accepted for its callers and not needed: ids come
    // from names alone.
    GameFlowParameter(const std::string& name, GameFlowParameterType type);

    const std::string& Name() const { return _name; }
    void SetName(const std::string& name);
    int Id() const override { return _id; }
    void SetId(int id) override { _id = id; }
    GameFlowParameterType Type() const { return _type; }
    std::string ToString() const;

    std::string _name;
    int _id = 0;
    GameFlowParameterType _type = GameFlowParameterType::Float;
    float _valueFloat = 0.f;
    int _valueInt = 0;
    bool _valueBool = false;

    template <class D>
    static void Describe(D& d) {
        d.Field("_name", &GameFlowParameter::_name);
        d.Field("_id", &GameFlowParameter::_id);
        d.Field("_type", &GameFlowParameter::_type);
        d.Field("_valueFloat", &GameFlowParameter::_valueFloat);
        d.Field("_valueInt", &GameFlowParameter::_valueInt);
        d.Field("_valueBool", &GameFlowParameter::_valueBool);
    }
};

}  // namespace Velkor::GameFlow
