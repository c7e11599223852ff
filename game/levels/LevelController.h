#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}
class HoleController;
class Collectible;
class LevelNumberDisplay;

// The root of every level template: where the ball starts, the main hole, the level's holes
// and stars, and the taken-hole progress of a special level.
class LevelController : public engine::Behaviour {
public:
    // The level on the course now (LevelManager::CurrentLevel names the same one). The level
    // manager sets it; it is kept beside the level's type so that the modes and the effects,
    // which the level manager includes, can read it without including the level manager.
    static inline engine::Ref<LevelController> Current;

    engine::Ref<engine::Transform> hole;
    engine::Ref<engine::Transform> ballStart;
    engine::Ref<LevelNumberDisplay> worldLevelCounter;
    // The start view's camera rig; typed by the camera slice.
    engine::Ref<engine::Behaviour> cameraStart;
    float holeSnappingStrength = 16.f;
    std::vector<engine::Ref<Collectible>> Collectibles;
    std::vector<engine::Ref<HoleController>> Holes;
    std::string SaveHodeProgress_inactive = "SaveHodeProgress_inactive";

    engine::Vector3 HolePosition() const;
    engine::Vector3 BallStartPosition() const;
    int ActiveHoleCount() const;

    void AssignReferences();
    void GetCollectibles();
    void GetHoles();
    void DisableCameras();
    void DisableCollectibles();
    void PrepareHoles();
    void DisableHole(HoleController* hole);
    void SaveHodeProgress(int index);
    void LoadHoleProgress();
    void ClearHoleProgress();
    // The same for a level that is gone (a special level dropped by a mode change).
    static void ClearStoredHoleProgress(const std::string& prefix = "SaveHodeProgress_inactive");

private:
    std::string ProgressKey(int index) const;
};
