#pragma once
#include <map>

#include "engine/assets/Resources.h"
#include "engine/assets/SceneManager.h"
#include "engine/assets/Template.h"
#include "engine/core/SceneObject.h"
#include "engine/testing/Harness.h"
#include "game/basics/GameMode.h"
#include "game/modes/BoosterGameModeController.h"
#include "game/modes/CatchTheStarGameModeController.h"
#include "game/modes/ClassicGameModeController.h"
#include "game/modes/GameModeController.h"
#include "game/modes/GameModeManager.h"
#include "game/modes/SliderGameModeController.h"

namespace screens_test {

// The four mode controllers under their manager, without levels: the screens read the
// modes' stored progress and flags, never their templates.
struct Modes {
    GameModeManager* manager = nullptr;
    std::map<GameMode, GameModeController*> controller;

    Modes() {
        auto& root = engine::SceneObject::Create("GameModeManager");
        Add<ClassicGameModeController>(root, GameMode::classic);
        Add<CatchTheStarGameModeController>(root, GameMode::star);
        Add<BoosterGameModeController>(root, GameMode::speed);
        Add<SliderGameModeController>(root, GameMode::pipe);
        manager = &root.AddComponent<GameModeManager>();
    }
    // Only classic is unlocked from the start; the others wait far beyond any test's level.
    template <class C>
    void Add(engine::SceneObject& root, GameMode mode) {
        controller[mode] = &engine::SceneObject::Create(GameModeName(mode), &root).template AddComponent<C>();
        controller[mode]->unlockIndex = mode == GameMode::classic ? 0 : 1000;
    }
    // A mode with `count` stand-in levels, so its last-level tests have something to count.
    void GiveLevels(GameMode mode, int count) {
        auto& list = controller[mode]->levelTemplates;
        list.clear();
        for (int i = 0; i < count; ++i) list.emplace_back(nullptr);
    }
};

inline engine::SceneObject& InstantiateMainCanvas() {
    auto* t = dynamic_cast<engine::Template*>(
        engine::Resources::LoadAsset("Prefabs/Screens/MainCanvas", engine::reflect::Of<engine::Template>()));
    if (!t) throw std::runtime_error("no MainCanvas template");
    return engine::Instantiate(*t);
}

}  // namespace screens_test

#include <string>
#include <vector>

#include "device/Device.h"
#include "device/android/PublisherActivity.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/ui/CanvasGroup.h"
#include "game/basics/SkinShop.h"

namespace screens_test {

inline device::CallLog& Java() { return device::Device::Activity().Log(); }

// How often the channel was asked for an interstitial at `place`.
inline size_t InterstitialAsks(const std::string& place) {
    size_t n = 0;
    for (const auto& call : Java().Of("isAdBeOpenInLevel"))
        if (call.args[0].As<std::string>() == place) ++n;
    return n;
}

// An animator playing one of the screens' controllers, added to `object`.
inline engine::Animator& AddAnimator(engine::SceneObject& object, const std::string& controller) {
    auto& animator = object.AddComponent<engine::Animator>();
    animator.controller = dynamic_cast<engine::RuntimeAnimatorController*>(engine::Resources::LoadAsset(
        "Prefabs/Screens/Animations/" + controller, engine::reflect::Of<engine::RuntimeAnimatorController>()));
    if (!animator.controller) throw std::runtime_error("no controller " + controller);
    animator.Rebind();
    return animator;
}

inline engine::SceneObject& GroupObject(const std::string& name, engine::SceneObject* parent = nullptr) {
    auto& object = engine::SceneObject::Create(name, parent);
    object.AddComponent<engine::CanvasGroup>();
    return object;
}

// A shop that only answers the screens' questions.
class FakeShop : public engine::Behaviour, public SkinShop {
public:
    bool rewardedLeft = true;
    bool IsOpen() const override { return false; }
    bool HasUnlockableSkinsLeft(int) const override { return false; }
    SkinItem* GetRandomUnlockableSkin(int) override { return nullptr; }
    bool HasRewardedSkinsLeft() const override { return rewardedLeft; }
};

// Counts the raises of a bus event for the fixture's lifetime.
struct Counter {
    int count = 0;
    template <class E>
    explicit Counter(E& event) {
        event.Subscribe([this](auto&&...) { ++count; });
    }
};

}  // namespace screens_test
