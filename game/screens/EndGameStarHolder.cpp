#include "game/screens/EndGameStarHolder.h"

#include "engine/anim/Animator.h"
#include "engine/reflect/Reflect.h"
#include "engine/storage/Prefs.h"
#include "game/screens/ScreenAnimators.h"

namespace UI {

namespace {
const auto reg = engine::reflect::Register<EndGameStarHolder, engine::Behaviour>("UI.EndGameStarHolder")
                     .Field("stars", &EndGameStarHolder::stars)
                     .Method("DeactivateAllStars", &EndGameStarHolder::DeactivateAllStars)
                     .Method("ActivateNextStar", &EndGameStarHolder::ActivateNextStar);

constinit ScreenAnimators::Parameter kActive{"Active"};
}  // namespace

int EndGameStarHolder::ActiveStarsCount() { return engine::Prefs::GetInt(ActiveStarsCountKey, 0); }
void EndGameStarHolder::SetActiveStarsCount(int value) { engine::Prefs::SetInt(ActiveStarsCountKey, value); }

// At start rather than at creation: the stars' animators bind (and reset their parameters)
// in their own creation step, which runs after this one's.
void EndGameStarHolder::Start() {
    const int lit = ActiveStarsCount();
    for (int i = 0; i < static_cast<int>(stars.size()) && i < lit; ++i)
        ScreenAnimators::SetBool(stars[static_cast<size_t>(i)], kActive, true);
}

bool EndGameStarHolder::CanShowChestRoom() const { return ActiveStarsCount() == static_cast<int>(stars.size()); }

void EndGameStarHolder::DeactivateAllStars() {
    SetActiveStarsCount(0);
    for (const auto& star : stars) ScreenAnimators::SetBool(star, kActive, false);
}

// Whether the star was earned by an ad makes no difference to the row.
void EndGameStarHolder::ActivateNextStar(bool) {
    const int count = ActiveStarsCount();
    if (count < 0 || count >= static_cast<int>(stars.size())) return;
    ScreenAnimators::SetBool(stars[static_cast<size_t>(count)], kActive, true);
    SetActiveStarsCount(count + 1);
}

}  // namespace UI
