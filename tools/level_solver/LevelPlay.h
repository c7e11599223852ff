#pragma once
// Playing one shot of one level template in the headless game: the solver searches with
// it and the level-solutions test replays the recorded shots with it, so both put a level
// in play and release the finger in exactly the same frames.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/SceneBuilder.h"
#include "engine/assets/SceneManager.h"
#include "engine/assets/Template.h"
#include "engine/core/Find.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/storage/Prefs.h"
#include "engine/testing/Harness.h"
#include "game/aiming/PlayerController.h"
#include "game/ball/Ball.h"
#include "game/basics/GameEvents.h"
#include "game/holes/HoleController.h"
#include "game/levels/LevelController.h"
#include "game/levels/LevelManager.h"
#include "game/modes/ClassicGameModeController.h"
#include "game/modes/GameModeManager.h"
#include "game/pieces/Collectible.h"

namespace levelplay {

namespace fs = std::filesystem;

// A shot as the player makes it: press at `from`, slide to `to` over `frames` frames,
// lift. Screen pixels, origin bottom-left.
struct Drag {
    engine::Vector2 from{540.f, 1000.f};
    engine::Vector2 to{540.f, 800.f};
    int frames = 10;
};

// Drags are recorded in whole pixels, as a touch screen reports them.
inline nlohmann::json ToJson(const Drag& d) {
    auto px = [](float v) { return static_cast<int>(std::lround(v)); };
    return {{"from", {px(d.from.x), px(d.from.y)}}, {"to", {px(d.to.x), px(d.to.y)}}, {"frames", d.frames}};
}

inline Drag DragFromJson(const nlohmann::json& j) {
    Drag d;
    d.from = {j.at("from").at(0).get<float>(), j.at("from").at(1).get<float>()};
    d.to = {j.at("to").at(0).get<float>(), j.at("to").at(1).get<float>()};
    d.frames = j.at("frames").get<int>();
    return d;
}

// A level to sink, or in a special level one of its holes ("Easy", "Medium", "Hard"): the
// player has to take every hole of a special level to finish it, so each hole gets a shot
// of its own, recorded as "<name>#<difficulty>".
struct LevelName {
    std::string folder;  // "Classic", "Bonus", ...
    std::string name;    // "Classic_01"
    std::string hole;    // empty: any hole
    std::string AssetPath() const { return "Prefabs/Levels/" + folder + "/" + name; }
    std::string Key() const { return hole.empty() ? name : name + "#" + hole; }
};

inline const char* DifficultyName(HoleDifficultyType d) {
    switch (d) {
        case HoleDifficultyType::Easy: return "Easy";
        case HoleDifficultyType::Medium: return "Medium";
        case HoleDifficultyType::Hard: return "Hard";
    }
    return "";
}

// The difficulties of a template's holes, read from its file.
inline std::vector<std::string> HoleDifficulties(const fs::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object() || !doc["objects"].is_array()) return out;
    for (const auto& o : doc["objects"])
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "HoleController") {
                int d = c.contains("fields") ? c["fields"].value("difficultyType", 0) : 0;
                out.push_back(DifficultyName(static_cast<HoleDifficultyType>(d)));
            }
    return out;
}

inline const std::vector<std::string>& Folders() {
    static const std::vector<std::string> folders{"Classic", "Bonus", "Surprise", "Star", "Speed", "Pipe"};
    return folders;
}

inline GameMode ModeOfFolder(const std::string& folder) {
    if (folder == "Star") return GameMode::star;
    if (folder == "Speed") return GameMode::speed;
    if (folder == "Pipe") return GameMode::pipe;
    return GameMode::classic;
}

// Every template of the mode folders, in folder then name order.
inline std::vector<LevelName> AllLevels(const fs::path& assetsRoot) {
    std::vector<LevelName> out;
    for (const auto& folder : Folders()) {
        fs::path dir = assetsRoot / "Prefabs" / "Levels" / folder;
        std::vector<std::string> names;
        std::error_code ec;
        for (auto& e : fs::directory_iterator(dir, ec))
            if (e.is_regular_file() && e.path().extension() == ".json" && e.path().stem().string().rfind(folder + "_", 0) == 0)
                names.push_back(e.path().stem().string());
        std::sort(names.begin(), names.end());
        for (auto& n : names) {
            out.push_back({folder, n, ""});
            if (folder == "Bonus")
                for (auto& d : HoleDifficulties(dir / (n + ".json"))) out.push_back({folder, n, d});
        }
    }
    return out;
}

// ---- the game ------------------------------------------------------------------------

// Until the game scene exists, a stand-in with what a shot needs: the ball, the player
// controller and its arrow, a main camera, the mode controllers listing every template,
// and the level manager.
inline nlohmann::json StandInRig(const fs::path& assetsRoot) {
    using nlohmann::json;
    auto list = [&](const std::string& folder, const std::string& filter) {
        json a = json::array();
        for (auto& l : AllLevels(assetsRoot))
            if (l.folder == folder && (filter.empty() ? l.name.find("_Easy_") == std::string::npos &&
                                                            l.name.find("_Hard_") == std::string::npos
                                                      : l.name.find(filter) != std::string::npos))
                a.push_back({{"asset", l.AssetPath()}});
        return a;
    };
    auto mode = [&](int id, const char* type, const std::string& folder) {
        json fields = {{"levelTemplates", list(folder, "")},
                       {"easyLevelTemplates", list(folder, "_Easy_")},
                       {"hardLevelTemplates", list(folder, "_Hard_")}};
        if (folder == "Classic") {
            fields["specialLevels"] = list("Bonus", "");
            fields["surpriseLevels"] = list("Surprise", "");
            fields["surpriseLevelsApparitionRates"] = {3, 5};
        }
        return json{{"id", id}, {"name", folder}, {"parent", 40},
                    {"components", {{{"type", type}, {"fields", fields}}}}};
    };
    json curve = {{"keys", {{{"time", 0}, {"value", 0}, {"outTangent", 1}}, {{"time", 1}, {"value", 1}, {"inTangent", 1}}}}};
    json objects = json::array({
        {{"id", 1}, {"name", "Main Camera"}, {"tag", "MainCamera"},
         {"components", {{{"type", "engine.Camera"}, {"fields", {{"fieldOfView", 60}}}}, {{"type", "CameraController"}}}}},
        {{"id", 10}, {"name", "Ball"}, {"tag", "Ball"}, {"transform", {{"scale", {0.5, 0.5, 0.5}}}},
         {"components", {{{"type", "engine.SphereCollider"}},
                         {{"type", "engine.Rigidbody"}, {"fields", {{"isKinematic", true}, {"drag", 0.6}, {"angularDrag", 0.5}}}},
                         {{"type", "engine.TrailRenderer"}, {"id", 11}},
                         {{"type", "Ball"}, {"id", 12}, {"fields", {{"trailRenderer", {{"ref", 11}}}, {"trailParticleSystem", {{"ref", 14}}}}}}}}},
        {{"id", 13}, {"name", "Particles"}, {"parent", 10}, {"components", {{{"type", "engine.ParticleSystem"}, {"id", 14}}}}},
        {{"id", 20}, {"name", "AimArrow"},
         {"components", {{{"type", "engine.RectTransform"}}, {{"type", "engine.Canvas"}, {"fields", {{"renderMode", 2}}}},
                         {{"type", "AimIndicator"}, {"id", 21}, {"fields", {{"outlineImage", {{"ref", 23}}}}}}}}},
        {{"id", 22}, {"name", "Outline"}, {"parent", 20},
         {"components", {{{"type", "engine.RectTransform"}}, {{"type", "engine.Image"}, {"id", 23}, {"fields", {{"raycastTarget", false}}}}}}},
        {{"id", 30}, {"name", "Player"},
         {"components", {{{"type", "PlayerController"},
                          {"fields", {{"ball", {{"ref", 12}}}, {"aimIndicator", {{"ref", 21}}}, {"ballForceCurve", curve}}}}}}},
        {{"id", 40}, {"name", "GameModes"}, {"components", {{{"type", "GameModeManager"}}}}},
        mode(41, "ClassicGameModeController", "Classic"),
        mode(42, "CatchTheStarGameModeController", "Star"),
        mode(43, "BoosterGameModeController", "Speed"),
        mode(44, "SliderGameModeController", "Pipe"),
        {{"id", 50}, {"name", "LevelManager"}, {"components", {{{"type", "LevelManager"}}}}},
    });
    return {{"objects", objects}};
}

inline bool UsesGameScene() { return engine::SceneManager::SceneExists("Game"); }

// Another assets folder to play, for trying courses without touching the project's; empty:
// the project's own. Every fresh harness starts from the project's, so LoadGame applies it.
inline std::string& AssetsRoot() {
    static std::string root;
    return root;
}

// Loads the game scene (or the stand-in) and lets its start-up settle.
inline bool LoadGame(engine::testing::Harness& h, std::string& why) {
    if (!AssetsRoot().empty()) h.SetAssetsRoot(AssetsRoot());
    if (UsesGameScene()) {
        if (!h.Load("Game")) {
            why = "the game scene does not load";
            return false;
        }
    } else {
        engine::Scene& scene = engine::Runtime::AddScene("LevelSolverRig", -1);
        engine::Runtime::SetActiveScene(scene);
        engine::Runtime::BeginBatch();
        std::vector<engine::SceneObject*> roots;
        try {
            roots = engine::SceneBuilder("LevelSolverRig").Build(StandInRig(engine::Resources::Root()), nullptr, &scene);
        } catch (const std::exception& e) {
            engine::Runtime::EndBatch();
            why = e.what();
            return false;
        }
        engine::Runtime::EndBatch();
        engine::Runtime::ActivateBatch(roots);
    }
    h.Step(5);
    if (!GameModeManager::Instance() || !LevelManager::Instance() || !PlayerController::Instance()) {
        why = "the game lacks its mode manager, level manager or player controller";
        return false;
    }
    return true;
}

inline int IndexIn(const std::vector<engine::Ref<engine::Template>>& list, const std::string& name) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] && list[i]->Name() == name) return static_cast<int>(i);
    return -1;
}

// The least level index from `from` on that the mode plays as an ordinary level of the
// kind asked for (hard: every fourth of the cycle), never a classic special level.
inline int CycleIndex(int from, bool hard, bool classic) {
    for (int i = from;; ++i)
        if ((i % 4 == 3) == hard && !(classic && i % 5 == 0)) return i;
}

// Sets the stored progress so that the mode's own choice is this template, then loads it
// in place as a mode change would. Empty on success, else what is missing.
inline std::string PutInPlay(engine::testing::Harness& h, const LevelName& level) {
    GameMode mode = ModeOfFolder(level.folder);
    GameModeController* c = GameModeManager::Instance()->GetGameModeController(mode);
    if (!c) return "no controller for the mode " + GameModeName(mode);
    auto* classic = dynamic_cast<ClassicGameModeController*>(c);
    const std::string modeName = GameModeName(mode);
    auto markOnly = [&](const char* keyword, const std::vector<engine::Ref<engine::Template>>& list, int keep) {
        for (size_t i = 0; i < list.size(); ++i)
            engine::Prefs::SetInt(modeName + "_" + keyword + "_" + std::to_string(i), static_cast<int>(i) == keep ? 0 : 1);
    };
    int index = -1;
    if (level.folder == "Bonus") {
        int i = classic ? IndexIn(classic->specialLevels, level.name) : -1;
        if (i < 0) return "the classic mode does not list " + level.name + " among its special levels";
        index = 5;
        ClassicGameModeController::SetLastSpecialLevelIndex(-1);
        ClassicGameModeController::SetSpecialLevelIndex(i);
        classic->SetBallCount(ClassicGameModeController::SPECIAL_LEVEL_BALLS);
    } else if (level.folder == "Surprise") {
        int i = classic ? IndexIn(classic->surpriseLevels, level.name) : -1;
        if (i < 0 || classic->surpriseLevelsApparitionRates.empty())
            return "the classic mode does not list " + level.name + " among its surprise levels";
        index = CycleIndex(std::max(classic->surpriseLevelStartIndex, c->LevelCount()), false, true);
        ClassicGameModeController::SetSurpriseLevelIndex(i);
        ClassicGameModeController::SetSurpriseLevelApparitionCount(classic->CurrentLevelApparitionRate() - 1);
    } else if (int i = IndexIn(c->levelTemplates, level.name); i >= 0) {
        index = i;
        if (classic) ClassicGameModeController::SetLastSpecialLevelIndex(i);
    } else if (int e = IndexIn(c->easyLevelTemplates, level.name); e >= 0) {
        index = CycleIndex(c->LevelCount(), false, classic != nullptr);
        markOnly("Easy", c->easyLevelTemplates, e);
    } else if (int k = IndexIn(c->hardLevelTemplates, level.name); k >= 0) {
        index = CycleIndex(c->LevelCount(), true, classic != nullptr);
        markOnly("Hard", c->hardLevelTemplates, k);
    } else {
        return "the " + modeName + " mode does not list " + level.name;
    }
    c->SetLevelIndexValue(index);
    GameModeManager::SetCurrentGameModeValue(mode);
    LevelManager::Instance()->LoadLevel(true);
    h.Step(10);
    if (LevelManager::CurrentLevelTemplateName != level.name || !LevelManager::CurrentLevel)
        return "the mode chose " + LevelManager::CurrentLevelTemplateName + " instead of " + level.name;
    return {};
}

// ---- one shot --------------------------------------------------------------------------

struct Outcome {
    bool enteredHole = false;
    std::string holeDifficulty;  // of the hole entered
    bool won = false;
    bool fell = false;
    int frames = 0;
    float closest = 1e9f;  // how near the shot came to its goal, for the search
};

// What counts as sinking the level: a win, except in special levels, whose holes pay
// without a win (and where a shot may be meant for one hole).
inline bool Sank(const LevelName& level, const Outcome& o) {
    if (level.folder != "Bonus") return o.won;
    return o.enteredHole && (level.hole.empty() || o.holeDifficulty == level.hole);
}

inline bool Aimed(const LevelName& level, const HoleController& hole) {
    return hole.IsActive && (level.hole.empty() || DifficultyName(hole.difficultyType) == level.hole);
}

// The hole a shot is meant for: the level's main hole, or the first of the difficulty asked.
inline std::optional<engine::Vector3> GoalHole(const LevelName& level) {
    LevelController* lc = LevelManager::CurrentLevel.Get();
    if (!lc) return std::nullopt;
    if (level.hole.empty()) return lc->HolePosition();
    for (auto& h : lc->Holes)
        if (h && Aimed(level, *h)) return h->GetTransform().Position();
    return std::nullopt;
}

inline Ball* TheBall() {
    PlayerController* p = PlayerController::Instance();
    return p ? p->ball.Get() : nullptr;
}

// Plays the drag and runs the game until the level is decided: sunk, fallen, or the ball
// at rest (or `maxSeconds` gone).
inline Outcome Shoot(engine::testing::Harness& h, const LevelName& level, const Drag& d, float maxSeconds = 12.f) {
    Outcome o;
    GameEventSubscriptions watch;
    watch.Add(GameEvents::OnBallEnteredHole, [&o](engine::Ref<HoleController> hole) {
        o.enteredHole = true;
        if (hole) o.holeDifficulty = DifficultyName(hole->difficultyType);
    });
    watch.Add(GameEvents::OnWinCurrentLevel, [&o](bool) { o.won = true; });
    watch.Add(GameEvents::OnBallEnteredLoseTrigger, [&o](engine::Vector3) { o.fell = true; });

    h.Fingers().Down(d.from).Move(d.to - d.from, d.frames).Up();
    h.Step(d.frames + 2);
    Ball* ball = TheBall();
    LevelController* lc = LevelManager::CurrentLevel.Get();
    if (!ball || !lc) return o;
    engine::Rigidbody* body = ball->GetComponent<engine::Rigidbody>();
    bool starMode = level.folder == "Star";
    int still = 0;
    const int maxFrames = static_cast<int>(maxSeconds * 60.f);
    for (o.frames = 0; o.frames < maxFrames; ++o.frames) {
        h.Step();
        engine::Vector3 p = ball->GetTransform().Position();
        bool haveStar = !starMode;
        float toStar = 1e9f;
        for (auto& s : lc->Collectibles) {
            if (!s) continue;
            if (s->Collected()) haveStar = true;
            toStar = std::min(toStar, glm::distance(p, s->GetTransform().Position()));
        }
        float toHole = 1e9f;
        for (auto& hole : lc->Holes)
            if (hole && Aimed(level, *hole)) toHole = std::min(toHole, glm::distance(p, hole->GetTransform().Position()));
        o.closest = std::min(o.closest, haveStar ? toHole : 20.f + toStar);
        if (Sank(level, o) || o.fell || (o.enteredHole && !Sank(level, o))) break;
        bool resting = body && glm::length(body->Velocity()) < 0.05f;
        still = resting ? still + 1 : 0;
        if (still > 30 && o.frames > 30) break;
    }
    return o;
}

}  // namespace levelplay
