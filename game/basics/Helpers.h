#pragma once
#include <optional>
#include <string>

#include "engine/routines/Routine.h"

namespace engine {
class CanvasGroup;
}

// Screen-element group fades shared by the game's screens.
class Helpers {
public:
    // Interactable and blocks-input follow `value`; opacity 1 when on, 0 when off.
    static void ActivateElementGroupImmediate(engine::CanvasGroup& group, bool value);
    // A fade for the caller to start. Input stays off during the fade and comes back only
    // at the end of an activation; a time of 0 or less jumps to the end in the same frame.
    static engine::Routine ActivateElementGroupOverTime(engine::CanvasGroup& group, bool activate,
                                                        float transitionTime);
    // "Assets/x/y" to the application's data folder followed by "/x/y"; other paths log and
    // give none.
    static std::optional<std::string> RelativePathToAbsolute(const std::string& relativePath);
};
