#pragma once
#include <string>

#include "engine/core/Ref.h"

namespace engine {
class RuntimeAnimatorController;
}

namespace Velkor::ZUL::Shop {

// What the animated kinds add, shared by the picture and the model kinds: the state machines
// of the selected-item preview and of the cell, and the triggers they are driven with. The
// trigger names are the shop's global ones unless overrideGlobalTriggers is set.
struct ShopItemAnimation {
    engine::Ref<engine::RuntimeAnimatorController> selectedItemAnimatorController;
    engine::Ref<engine::RuntimeAnimatorController> cellAnimatorController;
    bool overrideGlobalTriggers = false;
    std::string selectedUnlockedTrigger = "Unlocked";
    std::string selectedLockedTrigger = "Locked";
    std::string cellUnlockedTrigger = "Unlocked";
    std::string cellUnlockingTrigger = "Unlocking";
    std::string cellLockedTrigger = "Locked";

    // Lists the fields on the registration of an item kind T that carries them, in order.
    template <class T, class Registration>
    static void DescribeFields(Registration& r) {
        r.Field("selectedItemAnimatorController", As<T>(&ShopItemAnimation::selectedItemAnimatorController))
            .Field("cellAnimatorController", As<T>(&ShopItemAnimation::cellAnimatorController))
            .Field("overrideGlobalTriggers", As<T>(&ShopItemAnimation::overrideGlobalTriggers))
            .Field("selectedUnlockedTrigger", As<T>(&ShopItemAnimation::selectedUnlockedTrigger))
            .Field("selectedLockedTrigger", As<T>(&ShopItemAnimation::selectedLockedTrigger))
            .Field("cellUnlockedTrigger", As<T>(&ShopItemAnimation::cellUnlockedTrigger))
            .Field("cellUnlockingTrigger", As<T>(&ShopItemAnimation::cellUnlockingTrigger))
            .Field("cellLockedTrigger", As<T>(&ShopItemAnimation::cellLockedTrigger));
    }

private:
    // Seen from the item kind, so the registration keeps the field's own type.
    template <class T, class M>
    static M T::*As(M ShopItemAnimation::*member) {
        return member;
    }
};

}  // namespace Velkor::ZUL::Shop
