#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/assets/SceneManager.h"
#include "engine/assets/Template.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/testing/Harness.h"
#include "game/camera/CameraController.h"
#include "game/camera/EffectsManager.h"
#include "game/levels/LevelController.h"
#include "game/levels/LevelManager.h"
#include "game/modes/GameModeController.h"
#include "game/modes/GameModeManager.h"
#include "game/pieces/TriggerToCamera.h"

// The start view and hole of one course level.
struct CoursePose {
    engine::Vector3 position;
    engine::Vector3 euler;
    float time = 0.5f;
    // Keys of the move's easing over 0..1; linear by default.
    std::vector<std::pair<float, float>> curve{{0.f, 0.f}, {1.f, 1.f}};
    engine::Vector3 hole{0.f, 0.f, 5.f};
};

// A level template as the content tools write them: the root's LevelController names the
// hole and its start view, a switched-on camera with a TriggerToCamera.
inline engine::Template& AddCourseLevel(const std::string& name, const CoursePose& pose, bool withStartCamera = true) {
    using nlohmann::json;
    json curve = json::array();
    for (size_t i = 0; i < pose.curve.size(); ++i) {
        const auto& [t, v] = pose.curve[i];
        // Straight segments between keys, so a test can read the curve off its keys.
        float in = i > 0 ? (v - pose.curve[i - 1].second) / (t - pose.curve[i - 1].first) : 0.f;
        float out = i + 1 < pose.curve.size() ? (pose.curve[i + 1].second - v) / (pose.curve[i + 1].first - t) : 0.f;
        curve.push_back({{"time", t}, {"value", v}, {"inTangent", in}, {"outTangent", out}});
    }
    json controller = {{"hole", {{"ref", 11}}}, {"ballStart", {{"ref", 21}}}};
    if (withStartCamera) controller["cameraStart"] = {{"ref", 32}};
    json objects = json::array({
        {{"id", 1}, {"name", name}, {"components", {{{"type", "LevelController"}, {"id", 2}, {"fields", controller}}}}},
        {{"id", 10}, {"name", "Hole"}, {"parent", 1}, {"transform", {{"position", {pose.hole.x, pose.hole.y, pose.hole.z}}}},
         {"components", {{{"type", "engine.Transform"}, {"id", 11}}}}},
        {{"id", 20}, {"name", "BallStart"}, {"parent", 1}, {"components", {{{"type", "engine.Transform"}, {"id", 21}}}}},
    });
    if (withStartCamera)
        objects.push_back(
            {{"id", 30}, {"name", "CameraStart"}, {"parent", 1},
             {"transform",
              {{"position", {pose.position.x, pose.position.y, pose.position.z}},
               {"rotation", {pose.euler.x, pose.euler.y, pose.euler.z}}}},
             {"components",
              {{{"type", "engine.Camera"}, {"id", 31}},
               {{"type", "TriggerToCamera"},
                {"id", 32},
                {"fields", {{"cam", {{"ref", 31}}}, {"transitionTime", pose.time}, {"transitionCurve", {{"keys", curve}}}}}}}}});
    auto level = std::make_unique<engine::Template>();
    level->SetName(name);
    level->data = {{"objects", objects}};
    level->file = "<" + name + ">";
    return static_cast<engine::Template&>(engine::Resources::Add("Prefabs/CameraCourse/" + name, std::move(level)));
}

class CourseModeController : public GameModeController {
public:
    GameMode Mode() const override { return GameMode::classic; }
};

// The game scene cut down to what moves the view: the level manager and one mode playing
// the given levels in turn, with the shipped camera rig.
struct CameraCourse {
    engine::testing::Harness h;
    LevelManager* levels = nullptr;
    CourseModeController* mode = nullptr;
    engine::SceneObject* rigRoot = nullptr;
    CameraController* rig = nullptr;
    EffectsManager* effects = nullptr;

    explicit CameraCourse(const std::vector<std::pair<std::string, CoursePose>>& course,
                          bool withStartCamera = true) {
        levels = &engine::SceneObject::Create("LevelManager").AddComponent<LevelManager>();
        levels->levelGoAwaySpeed = 1.5f;
        levels->levelGoInSpeed = 1.f;
        levels->transitionDistance = 60.f;
        auto& modes = engine::SceneObject::Create("GameModeManager");
        mode = &engine::SceneObject::Create("Classic", &modes).AddComponent<CourseModeController>();
        for (const auto& [name, pose] : course) mode->levelTemplates.emplace_back(&AddCourseLevel(name, pose, withStartCamera));
        modes.AddComponent<GameModeManager>();
        GameModeManager::SetCurrentGameModeValue(GameMode::classic);

        auto* prefab = dynamic_cast<engine::Template*>(
            engine::Resources::LoadAsset("Prefabs/Camera/GameCamera", engine::reflect::Of<engine::Template>()));
        if (!prefab) return;
        rigRoot = &engine::Instantiate(*prefab);
        rig = CameraController::Instance();
        effects = EffectsManager::Instance();
    }

    engine::Transform& View() const { return rig->GetTransform(); }
    LevelController* Level() const { return LevelManager::CurrentLevel.Get(); }
    // Where the current level's start view will be once the level stands in place.
    engine::Vector3 StartPoseInPlace() const {
        auto* start = dynamic_cast<TriggerToCamera*>(Level()->cameraStart.Get());
        return start->cam->GetTransform().Position() - Level()->GetTransform().Position();
    }
};
