/*
 * Collects the stars and holes below a level's root and keeps the taken holes of a special level
 * in the preferences. AssignReferences has to run first, because counting, disabling and loading
 * walk the collected lists. A hole's place in the list becomes the suffix of its key, so saved
 * progress fits only while the template keeps its hole order. Taking a hole stores 1, loading
 * applies the stored values again and clearing sets them to 0.
 */
#include "game/levels/LevelController.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/storage/Prefs.h"
#include "game/holes/HoleController.h"
#include "game/levels/LevelNumberDisplay.h"
#include "game/pieces/Collectible.h"

namespace {
const auto reg = engine::reflect::Register<LevelController, engine::Behaviour>("LevelController")
                     .Field("hole", &LevelController::hole)
                     .Field("ballStart", &LevelController::ballStart)
                     .Field("worldLevelCounter", &LevelController::worldLevelCounter)
                     .Field("cameraStart", &LevelController::cameraStart)
                     .Field("holeSnappingStrength", &LevelController::holeSnappingStrength)
                     .Field("SaveHodeProgress_inactive", &LevelController::SaveHodeProgress_inactive);

// A special level has at most three holes, and clearing must reach a stale key left by a
// template that once had more holes than the current one.
constexpr int kClearedHoleKeys = 3;
}  // namespace

// An unassigned hole gives the origin, which a caller cannot tell from a hole really placed there.
engine::Vector3 LevelController::HolePosition() const {
    return hole ? hole->Position() : engine::Vector3{};
}

engine::Vector3 LevelController::BallStartPosition() const {
    return ballStart ? ballStart->Position() : engine::Vector3{};
}

int LevelController::ActiveHoleCount() const {
    return static_cast<int>(std::count_if(Holes.begin(), Holes.end(), [](const auto& h) { return h && h->IsActive; }));
}

void LevelController::AssignReferences() {
    GetCollectibles();
    GetHoles();
}

void LevelController::GetCollectibles() {
    Collectibles.clear();
    for (Collectible* c : GetSceneObject().GetComponentsInChildren<Collectible>()) Collectibles.emplace_back(c);
}

void LevelController::GetHoles() {
    Holes.clear();
    for (HoleController* h : GetSceneObject().GetComponentsInChildren<HoleController>()) {
        // Collecting again makes taken holes count once more, so LoadHoleProgress has to come
        // after this, not before.
        h->IsActive = true;
        // The size before the append, so the holes are numbered 0, 1, 2 in the order they are
        // found.
        h->Index = static_cast<int>(Holes.size());
        Holes.emplace_back(h);
    }
}

void LevelController::DisableCameras() {
    for (engine::Camera* camera : GetSceneObject().GetComponentsInChildren<engine::Camera>()) camera->SetEnabled(false);
}

// The references stay in the list, so the stars can still be reached while inactive.
void LevelController::DisableCollectibles() {
    for (auto& c : Collectibles)
        if (c) c->GetSceneObject().SetActive(false);
}

void LevelController::PrepareHoles() {
    for (auto& h : Holes)
        if (h) h->HideSpecialRewards();
}

void LevelController::DisableHole(HoleController* target) {
    auto found = std::find_if(Holes.begin(), Holes.end(), [target](const auto& h) { return h.Get() == target; });
    // The null test is needed besides the search, because a null target would match an empty
    // reference in the list and then be dereferenced.
    if (!target || found == Holes.end()) return;
    target->IsActive = false;
    target->Disappear();
    SaveHodeProgress(target->Index);
}

void LevelController::SaveHodeProgress(int index) { engine::Prefs::SetInt(ProgressKey(index), 1); }

void LevelController::LoadHoleProgress() {
    for (auto& h : Holes) {
        // A key never written and one cleared to 0 both read as not taken.
        if (!h || engine::Prefs::GetInt(ProgressKey(h->Index), 0) != 1) continue;
        h->IsActive = false;
        // Plays the same vanishing as when the hole is taken, reward effect included, but writes
        // nothing back.
        h->Disappear();
    }
}

void LevelController::ClearHoleProgress() { ClearStoredHoleProgress(SaveHodeProgress_inactive); }

void LevelController::ClearStoredHoleProgress(const std::string& prefix) {
    // With the default prefix this resets SaveHodeProgress_inactive0 to
    // SaveHodeProgress_inactive2. The keys are built from the prefix alone, so no level has to be
    // loaded, but the prefix must be the one the level saved under.
    for (int i = 0; i < kClearedHoleKeys; ++i) engine::Prefs::SetInt(prefix + std::to_string(i), 0);
}

std::string LevelController::ProgressKey(int index) const { return SaveHodeProgress_inactive + std::to_string(index); }
