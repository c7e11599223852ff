/*
 * Keys each flow parameter by a checksum of its name, so renaming one also changes its id, and
 * listeners are given both ids.
 */
#include "game/flow/GameFlowParameter.h"

#include <array>

#include "engine/core/Statics.h"
#include "engine/crypto/Crc32.h"

namespace Velkor::GameFlow {

engine::UiEvent<int, int> GameFlowParameter::OnNameChanged;

namespace {
const engine::StaticReset reset([] { GameFlowParameter::OnNameChanged.RemoveAllListeners(); });
constexpr std::array<const char*, 4> kTypeNames = {"Float", "Int", "Bool", "Trigger"};
}  // namespace

std::string GameFlowParameterTypeName(GameFlowParameterType type) {
    // A value outside the table is printed as its number, so 7 gives "7"; a negative one wraps to
    // a huge index and takes the same path.
    auto index = static_cast<size_t>(type);
    return index < kTypeNames.size() ? kTypeNames[index] : std::to_string(static_cast<int>(type));
}

int ParameterIdOf(const std::string& name) { return engine::crypto::Crc32(name); }

GameFlowParameter::GameFlowParameter(const std::string& name, GameFlowParameterType type)
    : _name(name), _id(ParameterIdOf(name)), _type(type) {}

void GameFlowParameter::SetName(const std::string& name) {
    // Kept before the overwrite, because listeners need the old id to find what they stored under
    // it. The event also fires when the name is unchanged, with two equal ids.
    int oldId = _id;
    _name = name;
    _id = ParameterIdOf(name);
    OnNameChanged.Invoke(oldId, _id);
}

std::string GameFlowParameter::ToString() const {
    return "[GameFlowParameter name=" + _name + ", id=" + std::to_string(_id) + "]";
}

}  // namespace Velkor::GameFlow
