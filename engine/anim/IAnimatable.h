#pragma once
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

// How animation clips reach properties the engine core does not know (a canvas group's
// alpha, an image's colour, a button's interactable flag): a component implements this
// next to its own base and answers for the property names it owns. We chose an interface
// over reflected fields so a component can apply side effects (a redraw, a raycast flag)
// and so the UI module needs nothing from the animator beyond this header.
class IAnimatable {
public:
    virtual ~IAnimatable() = default;
    // Each returns true when the property is one of this component's.
    virtual bool SetAnimatedFloat(std::string_view /*property*/, float /*value*/) { return false; }
    virtual bool SetAnimatedColor(std::string_view /*property*/, const Color& /*value*/) { return false; }
    // The current colour, so clips that animate only some channels keep the others.
    virtual bool GetAnimatedColor(std::string_view /*property*/, Color& /*out*/) const { return false; }
};

}  // namespace engine
