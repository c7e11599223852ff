/*
 * Switches or fades a canvas group's opacity together with its input flags, and resolves "Assets/"
 * paths against the resources root.
 */
#include "game/basics/Helpers.h"

#include "engine/assets/AssetPaths.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"

namespace {
void SetInput(engine::CanvasGroup& group, bool on) {
    group.interactable = on;
    group.blocksRaycasts = on;
}
}  // namespace

void Helpers::ActivateElementGroupImmediate(engine::CanvasGroup& group, bool value) {
    SetInput(group, value);
    group.alpha = value ? 1.f : 0.f;
}

engine::Routine Helpers::ActivateElementGroupOverTime(engine::CanvasGroup& target, bool activate,
                                                      float transitionTime) {
    // The group may be destroyed between frames; the handle notices.
    engine::Ref<engine::CanvasGroup> group(target);
    const float start = activate ? 0.f : 1.f;
    const float end = activate ? 1.f : 0.f;
    SetInput(target, false);
    // The fade starts from the full opposite opacity, whatever alpha the group had before.
    target.alpha = start;
    for (float timer = 0.f; timer < transitionTime;) {
        // Fading out over 2 seconds, a timer of 0.5 gives 1 + (0 - 1) * 0.25 = 0.75.
        group->alpha = start + (end - start) * (timer / transitionTime);
        co_await engine::NextFrame{};
        // After a wait, `target` may refer to a destroyed group, so from here on only the handle
        // is used.
        if (!group) co_return;
        timer += engine::Time::DeltaTime();
    }
    // The loop ends before it writes the final value, so it is set exactly here.
    group->alpha = end;
    if (activate) SetInput(*group, true);
}

std::optional<std::string> Helpers::RelativePathToAbsolute(const std::string& relativePath) {
    const std::string prefix = "Assets/";
    // Searching backwards from position 0 can match only at the very start of the path.
    if (relativePath.rfind(prefix, 0) != 0) {
        engine::Debug::LogError("Path should start from 'Assets/'");
        return std::nullopt;
    }
    auto below = engine::AssetPaths::Below(relativePath.substr(prefix.size()));
    if (!below) {
        engine::Debug::LogError("Path '" + relativePath + "' leads outside 'Assets/'");
        return std::nullopt;
    }
    return (engine::Resources::Root() / *below).string();
}
