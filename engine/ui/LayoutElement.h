#pragma once
#include "engine/core/Component.h"

namespace engine {

// Per-child layout wishes; layout groups skip children with ignoreLayout.
class LayoutElement : public Behaviour {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

}  // namespace engine
