/*
 * Changes one coordinate of a transform by reading its position, replacing that component and
 * writing the whole vector back, so the other two axes keep their values.
 */
#include "game/basics/ExtensionMethods.h"

#include "engine/core/Transform.h"

namespace {
void SetAxis(engine::Transform& transform, int axis, float value) {
    engine::Vector3 position = transform.Position();
    position[axis] = value;
    transform.SetPosition(position);
}
}  // namespace

void _ExtensionMethods::SetPositionX(engine::Transform& transform, float value) { SetAxis(transform, 0, value); }
void _ExtensionMethods::SetPositionY(engine::Transform& transform, float value) { SetAxis(transform, 1, value); }
void _ExtensionMethods::SetPositionZ(engine::Transform& transform, float value) { SetAxis(transform, 2, value); }
