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
    template <class C>
    void Add(engine::SceneObject& root, GameMode mode) {
        controller[mode] = &engine::SceneObject::Create(GameModeName(mode), &root).template AddComponent<C>();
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
