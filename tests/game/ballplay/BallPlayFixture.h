/*
 * Builds in code the scene that the ball tests play in, so that one local variable gives a test a
 * level, a ball, a camera, an aim arrow and a player controller wired to each other. The
 * constructor does all the wiring and ends with one step. Tests then change the pieces through the
 * pointers and advance the harness themselves. Drag and Release feed finger input and step the
 * harness; Drag leaves the finger down, so the two are called in that order.
 */
#pragma once
#include "engine/anim/AnimationCurve.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/aiming/AimIndicator.h"
#include "game/aiming/PlayerController.h"
#include "game/ball/Ball.h"
#include "game/holes/HoleController.h"
#include "game/levels/LevelController.h"
#include "game/levels/LevelManager.h"
#include "game/modes/ClassicGameModeController.h"
#include "game/modes/GameModeManager.h"

// A small course built in code: a floor, a ball at the level's ball start, a camera behind
// it looking along +z, the player controller with an aim arrow, and a classic mode.
struct BallCourse {
    // As a member, the harness exists before the constructor body creates the first object. The
    // pointers below refer to objects made there and are not deleted here.
    engine::testing::Harness h;
    engine::SceneObject* ballObject = nullptr;
    Ball* ball = nullptr;
    engine::Rigidbody* body = nullptr;
    PlayerController* player = nullptr;
    AimIndicator* arrow = nullptr;
    engine::RectTransform* arrowOutline = nullptr;
    engine::Camera* camera = nullptr;
    ClassicGameModeController* classic = nullptr;
    LevelController* level = nullptr;

    // Half of the ball's 0.5 scale. The floor box is 1 high and centred at y -0.5, so its top lies
    // at y 0.
    static constexpr float kBallY = 0.25f;

    BallCourse() {
        auto& floor = engine::SceneObject::Create("Floor");
        floor.GetTransform().SetPosition({0.f, -0.5f, 0.f});
        floor.AddComponent<engine::BoxCollider>().size = {20.f, 1.f, 60.f};

        auto& levelObject = engine::SceneObject::Create("Level");
        level = &levelObject.AddComponent<LevelController>();
        auto& start = engine::SceneObject::Create("BallStart", &levelObject);
        start.GetTransform().SetPosition({0.f, kBallY, 0.f});
        level->ballStart = &start.GetTransform();
        // This is static, so each course overwrites what an earlier one left behind.
        LevelManager::CurrentLevel = level;

        ballObject = &engine::SceneObject::Create("Ball");
        ballObject->SetTag("Ball");
        ballObject->GetTransform().SetPosition({0.f, kBallY, 0.f});
        ballObject->GetTransform().SetLocalScale(engine::Vector3(0.5f));
        ballObject->AddComponent<engine::SphereCollider>();
        body = &ballObject->AddComponent<engine::Rigidbody>();
        // Kinematic keeps the ball at its start while the course is set up; a test that wants it
        // to roll has to clear the flag.
        body->isKinematic = true;
        auto& trail = ballObject->AddComponent<engine::TrailRenderer>();
        auto& particles = engine::SceneObject::Create("Particles", ballObject).AddComponent<engine::ParticleSystem>();
        ball = &ballObject->AddComponent<Ball>();
        ball->trailRenderer = &trail;
        ball->trailParticleSystem = &particles;
        ball->Awake();  // again, now that its own trail and particles are set, as a template would have them

        auto& camObject = engine::SceneObject::Create("Camera");
        camObject.SetTag("MainCamera");
        camObject.GetTransform().SetPosition({0.f, 6.f, -8.f});
        camObject.GetTransform().LookAt({0.f, 0.f, 2.f});
        camera = &camObject.AddComponent<engine::Camera>();

        auto& arrowObject = engine::SceneObject::Create("AimArrow");
        arrow = &arrowObject.AddComponent<AimIndicator>();
        arrowOutline = &engine::RectTransform::Create("Outline", &arrowObject);
        arrow->outlineImage = &arrowOutline->GetSceneObject().AddComponent<engine::Image>();

        auto& playerObject = engine::SceneObject::Create("Player");
        player = &playerObject.AddComponent<PlayerController>();
        player->ball = ball;
        player->aimIndicator = arrow;
        // Both keys have slopes of 1, which makes a straight line: an input of 0.5 gives 0.5.
        player->ballForceCurve = engine::AnimationCurve({{0.f, 0.f, 1.f, 1.f}, {1.f, 1.f, 1.f, 1.f}});

        auto& modes = engine::SceneObject::Create("Modes");
        classic = &engine::SceneObject::Create("Classic", &modes).AddComponent<ClassicGameModeController>();
        modes.AddComponent<GameModeManager>();
        GameModeManager::SetCurrentGameModeValue(GameMode::classic);
        h.Step();
    }

    // A drag from the screen's middle, held for one frame before release so the last
    // move has been read.
    void Drag(engine::Vector2 pixels, int frames = 4) {
        h.Fingers().Down({540.f, 960.f}).Move(pixels, frames);
        // With the default of 4 frames this makes 5 steps.
        h.Step(frames + 1);
    }
    // Lifts the finger that Drag put down and steps once, so that the release has been handled
    // when this returns.
    void Release() {
        h.Fingers().Up();
        h.Step();
    }
};
