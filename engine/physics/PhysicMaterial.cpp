/*
 * Exposes the material's fields to reflection and merges one friction or bounce value from each of
 * two touching surfaces. The two modes are ranked to pick a single rule, so swapping the sides
 * gives the same result.
 */
#include "engine/physics/PhysicMaterial.h"

#include <algorithm>

#include "engine/reflect/Reflect.h"

namespace engine {

namespace {
const auto reg = reflect::Register<PhysicMaterial, Asset>("engine.PhysicMaterial")
                     .Field("dynamicFriction", &PhysicMaterial::dynamicFriction)
                     .Field("staticFriction", &PhysicMaterial::staticFriction)
                     .Field("bounciness", &PhysicMaterial::bounciness)
                     .Field("frictionCombine", &PhysicMaterial::frictionCombine)
                     .Field("bounceCombine", &PhysicMaterial::bounceCombine);
}

namespace {
// Stored values follow the data format; the precedence between two modes differs.
int Rank(PhysicMaterialCombine m) {
    // Indexed by stored value. Multiply against Minimum ranks 2 to 1, so 0.5 and 0.4 merge to 0.2.
    // Values outside 0..3 rank as Average and reach the averaging after the switch.
    static constexpr int ranks[] = {0, 2, 1, 3};
    int i = static_cast<int>(m);
    return i >= 0 && i < 4 ? ranks[i] : 0;
}
}  // namespace

float PhysicMaterial::Combine(float a, float b, PhysicMaterialCombine ma, PhysicMaterialCombine mb) {
    switch (Rank(ma) >= Rank(mb) ? ma : mb) {
        case PhysicMaterialCombine::Average: return (a + b) * 0.5f;
        case PhysicMaterialCombine::Multiply: return a * b;
        case PhysicMaterialCombine::Minimum: return std::min(a, b);
        case PhysicMaterialCombine::Maximum: return std::max(a, b);
    }
    return (a + b) * 0.5f;
}

}  // namespace engine
