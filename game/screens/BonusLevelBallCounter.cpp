/*
 * Shows one animated slot per remaining ball and hides them one at a time, from the last shown
 * back to the first. Initialize has to run first, since it collects the holders and their
 * animators before filling the row. currentBall links the other two calls: ActivateAllBalls sets
 * it to the last shown slot, and RemoveNextBall hides that slot and steps down.
 */
#include "game/screens/BonusLevelBallCounter.h"

#include "engine/anim/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"
#include "game/modes/ClassicGameModeController.h"
#include "game/modes/GameModeManager.h"
#include "game/screens/ScreenAnimators.h"

namespace {
const auto holderReg =
    engine::reflect::Register<SpecialLevelBallHolderUi, engine::Behaviour>("SpecialLevelBallHolderUi")
        .Method("ShowBall", &SpecialLevelBallHolderUi::ShowBall)
        .Method("HideBall", &SpecialLevelBallHolderUi::HideBall);
const auto counterReg = engine::reflect::Register<SpecialLevelBallCounter, engine::Behaviour>("SpecialLevelBallCounter")
                            .Field("BallHolders", &SpecialLevelBallCounter::BallHolders)
                            .Method("ActivateAllBalls", &SpecialLevelBallCounter::ActivateAllBalls)
                            .Method("RemoveNextBall", &SpecialLevelBallCounter::RemoveNextBall);

constinit ScreenAnimators::Parameter kBallVisible{"BallVisible"};

// The balls the classic mode has left; every slot when another mode is played.
int BallsToShow(int slots) {
    GameModeManager* modes = GameModeManager::Instance();
    // A missing manager, a null controller and a controller of another type all end up as null
    // here, so all three show every slot.
    auto* classic = modes ? dynamic_cast<ClassicGameModeController*>(modes->GetCurrentGameModeController()) : nullptr;
    return classic ? classic->BallCount() : slots;
}
}  // namespace

void SpecialLevelBallHolderUi::Initialize() { animator_ = GetComponent<engine::Animator>(); }
void SpecialLevelBallHolderUi::ShowBall() { ScreenAnimators::SetBool(animator_, kBallVisible, true); }
void SpecialLevelBallHolderUi::HideBall() { ScreenAnimators::SetBool(animator_, kBallVisible, false); }

void SpecialLevelBallCounter::Initialize() {
    // Emptied first so that a repeated call does not list the same holders twice.
    BallHolders.clear();
    for (SpecialLevelBallHolderUi* holder : GetSceneObject().GetComponentsInChildren<SpecialLevelBallHolderUi>(false)) {
        // The animator must be looked up before ActivateAllBalls below sends the holder its
        // visible state.
        holder->Initialize();
        BallHolders.emplace_back(holder);
    }
    ActivateAllBalls();
}

void SpecialLevelBallCounter::ActivateAllBalls() {
    if (BallHolders.empty()) {
        engine::Debug::LogError("BallHolders is null, error.");
        return;
    }
    const int shown = BallsToShow(static_cast<int>(BallHolders.size()));
    for (int i = 0; i < static_cast<int>(BallHolders.size()); ++i) {
        SpecialLevelBallHolderUi* holder = BallHolders[static_cast<size_t>(i)].Get();
        if (!holder) continue;
        if (i < shown)
            holder->ShowBall();
        else
            holder->HideBall();
    }
    // With 5 slots and 3 balls, slots 0 to 2 show, 3 and 4 hide, and this becomes 2. With no balls
    // it becomes -1, which RemoveNextBall rejects.
    currentBall = shown - 1;
}

void SpecialLevelBallCounter::RemoveNextBall() {
    if (currentBall < 0 || currentBall >= static_cast<int>(BallHolders.size())) return;
    if (SpecialLevelBallHolderUi* holder = BallHolders[static_cast<size_t>(currentBall)].Get()) holder->HideBall();
    // Stays at 0 once the first slot is hidden, so a further call just hides that slot again.
    if (currentBall > 0) --currentBall;
}
