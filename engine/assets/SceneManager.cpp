/*
 * Loads scenes from JSON files and makes instances of templates and live objects. LoadSceneNow
 * does the loading: it parses the file, unloads the old scenes unless additive, builds with
 * SceneBuilder and then activates the roots. LoadScene calls it directly outside a frame and
 * queues the request during one; LoadSceneAsync queues in either case, and RunPendingLoads works
 * through the queue at the end of the frame. Queue, load count and first-load flag sit in one
 * State. Instantiate follows the same pattern of building first and activating last.
 */
#include "engine/assets/SceneManager.h"

#include <exception>
#include <optional>
#include <string>

#include "engine/assets/AssetFaults.h"
#include "engine/assets/AssetPaths.h"
#include "engine/assets/JsonReader.h"
#include "engine/assets/LoadBatch.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneBuilder.h"
#include "engine/assets/SceneCopier.h"
#include "engine/assets/Template.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Files.h"
#include "engine/core/Runtime.h"
#include "engine/core/Statics.h"
#include "engine/core/Transform.h"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct PendingLoad {
    std::string name;
    bool additive;
    std::function<void(Scene*)> done;
};

struct State {
    std::vector<PendingLoad> pending;
    bool firstLoadDone = false;
    // Counts attempts, not successes: failed loads and those LoadScene refuses are included.
    std::size_t loads = 0;
};

State& S() {
    static State s;
    return s;
}

StaticReset sceneReset([] { SceneManager::Reset(); });

const int frameEndSystem = Runtime::AddSystem(Phase::FrameEnd, [] { SceneManager::RunPendingLoads(); });

fs::path SceneFile(const std::string& name) { return Resources::Root() / "Scenes" / (name + ".json"); }

// A scene file that is there but does not count: a link to a file outside the assets.
bool LeadsOutside(const std::string& name) {
    std::error_code ec;
    return fs::is_regular_file(SceneFile(name), ec) && !AssetPaths::Inside(Resources::Root(), SceneFile(name));
}

json ReadJson(const fs::path& file, const std::string& shown) {
    std::optional<std::string> text = ReadFile(file);
    if (!text) throw AssetError(shown + ": cannot be read");
    return JsonReader::Parse(*text, shown);
}

}  // namespace

// Gives the position in the list, so "Course" in ["Menu", "Course"] is 1. A missing list and an
// unlisted scene both give -1.
int SceneManager::BuildIndexOf(const std::string& name) {
    fs::path list = Resources::Root() / "Scenes" / "build.json";
    std::error_code ec;
    if (!fs::is_regular_file(list, ec)) return -1;
    json doc = ReadJson(list, "Scenes/build.json");
    // If the key is missing, doc["scenes"] adds a null, which then fails the array test.
    if (!doc.is_object() || !doc["scenes"].is_array())
        throw AssetError("Scenes/build.json", "/scenes", "an array of scene names");
    auto& scenes = doc["scenes"];
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].is_string() && scenes[i].get<std::string>() == name) return static_cast<int>(i);
    return -1;
}

// Only the plain form is a name ("./Course" is not), so one scene has one name.
bool SceneManager::IsSceneName(const std::string& name) {
    auto below = AssetPaths::Below(name);
    return below && below->generic_string() == name;
}

bool SceneManager::SceneExists(const std::string& name) {
    std::error_code ec;
    return IsSceneName(name) && fs::is_regular_file(SceneFile(name), ec) &&
           AssetPaths::Inside(Resources::Root(), SceneFile(name));
}

Scene& SceneManager::LoadSceneNow(const std::string& name, bool additive) {
    if (!IsSceneName(name)) throw AssetError("'" + name + "' is not a scene name");
    std::string shown = "Scenes/" + name + ".json";
    ++S().loads;
    if (!SceneExists(name))
        throw AssetError(shown + (LeadsOutside(name) ? ": leads outside the assets folder" : ": no such scene"));
    json doc = ReadJson(SceneFile(name), shown);
    if (!S().firstLoadDone) Application::RunBeforeFirstSceneLoadHooks();
    // The file is parsed by now, so a missing or malformed one has left the loaded scenes alone. A
    // failure later, in the build, does not bring them back.
    if (!additive)
        for (auto* sc : Runtime::LoadedScenes(false)) Runtime::UnloadScene(*sc);
    Scene& scene = Runtime::AddScene(name, BuildIndexOf(name));
    std::vector<SceneObject*> roots;
    AssetPaths::RememberFolders folders;
    LoadBatch assets;
    // The scene's objects are built one after another, each instance from its template's
    // tree and each reference from its file: what they name is read beside the objects
    // before them. What is malformed is left to the build to report.
    Resources::PrefetchNamedIn(doc);
    // The exception is held rather than passed on, because Join and EndBatch must run whether or
    // not the build worked. Cleanup follows, and then the failure Join returned is rethrown.
    std::exception_ptr failure;
    Runtime::BeginBatch();
    try {
        roots = SceneBuilder(shown).Build(doc, nullptr, &scene);
    } catch (...) {
        failure = std::current_exception();
    }
    failure = assets.Join(failure);
    Runtime::EndBatch();
    if (failure) {
        Runtime::UnloadScene(scene);
        assets.Forget();
        std::rethrow_exception(failure);
    }
    // Set before activation, so that hooks run by ActivateBatch find the new scene active.
    if (!additive) Runtime::SetActiveScene(scene);
    Runtime::ActivateBatch(roots);
    if (!S().firstLoadDone) {
        S().firstLoadDone = true;
        Application::RunAfterFirstSceneLoadHooks();
    }
    return scene;
}

// True means loaded, or during a frame merely queued: a queued load can still fail at the end of
// the frame, and is then reported through AssetFaults.
bool SceneManager::LoadScene(const std::string& name, bool additive) {
    if (!SceneExists(name)) {
        ++S().loads;
        std::string why = !IsSceneName(name)   ? "it is not a scene name"
                          : LeadsOutside(name) ? SceneFile(name).string() + " leads outside the assets folder"
                                               : "there is no " + SceneFile(name).string();
        AssetFaults::Report("Scene '" + name + "' couldn't be loaded: " + why);
        return false;
    }
    if (Runtime::InFrame()) {
        S().pending.push_back({name, additive, nullptr});
        return true;
    }
    try {
        LoadSceneNow(name, additive);
        return true;
    } catch (const std::exception& e) {
        AssetFaults::Report(e.what());
        return false;
    }
}

// The name is not checked here. A bad one shows up when the queue runs, as a report and a null
// scene for `done`.
void SceneManager::LoadSceneAsync(const std::string& name, bool additive, std::function<void(Scene*)> done) {
    S().pending.push_back({name, additive, std::move(done)});
}

void SceneManager::RunPendingLoads() {
    // The queue is taken out before the loop, because hooks and `done` callbacks may ask for
    // further loads. Those go into the emptied list and wait for the next run, without disturbing
    // this iteration.
    auto pending = std::move(S().pending);
    S().pending.clear();
    for (auto& p : pending) {
        Scene* scene = nullptr;
        try {
            scene = &LoadSceneNow(p.name, p.additive);
        } catch (const std::exception& e) {
            AssetFaults::Report(e.what());
        }
        // Called after a failed load too, with null, so a waiting caller hears of either outcome.
        if (p.done) p.done(scene);
    }
}

Scene& SceneManager::GetActiveScene() { return Runtime::ActiveScene(); }
void SceneManager::SetActiveScene(Scene& scene) { Runtime::SetActiveScene(scene); }
std::vector<Scene*> SceneManager::LoadedScenes() { return Runtime::LoadedScenes(false); }

Scene* SceneManager::GetSceneByName(const std::string& name) {
    // Additive loads can give several scenes the same name; the first one listed is returned.
    for (auto* s : Runtime::LoadedScenes(true))
        if (s->Name() == name) return s;
    return nullptr;
}

void SceneManager::MergeScenes(Scene& from, Scene& into) { Runtime::MergeScenes(from, into); }
void SceneManager::UnloadScene(Scene& scene) { Runtime::UnloadScene(scene); }

std::size_t SceneManager::LoadCount() { return S().loads; }
bool SceneManager::LoadPending() { return !S().pending.empty(); }

// Drops queued loads without calling their `done`, and makes the next load count as the first
// again.
void SceneManager::Reset() { S() = State{}; }

// ---- Instantiate -----------------------------------------------------------------------

namespace {

// Hooks must see the final pose: build with hooks held back, place, then activate.
SceneObject& BuildPlaced(const json& doc, const std::string& file, Transform* parent,
                         const std::function<void(SceneObject&)>& place) {
    // Both ways out of the build call EndBatch, so a throwing build does not leave the batch open.
    Runtime::BeginBatch();
    std::vector<SceneObject*> roots;
    try {
        roots = SceneBuilder(file).Build(doc, parent ? &parent->GetSceneObject() : nullptr, nullptr);
    } catch (...) {
        Runtime::EndBatch();
        throw;
    }
    Runtime::EndBatch();
    // Build accepts any number of roots, so the count is checked here, before placing or
    // activating anything.
    if (roots.size() != 1) {
        for (auto* r : roots) Runtime::DestroyImmediate(*r);
        throw AssetError(file + ": a template must have exactly one root object");
    }
    place(*roots[0]);
    Runtime::ActivateBatch(roots);
    return *roots[0];
}

// Straight from the live objects where the copier can; through the description otherwise.
SceneObject& CopyPlaced(const SceneObject& source, Transform* parent, const std::function<void(SceneObject&)>& place) {
    Runtime::BeginBatch();
    SceneObject* copy = nullptr;
    try {
        copy = SceneCopier::Copy(source, parent ? &parent->GetSceneObject() : nullptr, source.Name());
    } catch (...) {
        Runtime::EndBatch();
        throw;
    }
    Runtime::EndBatch();
    // Null means the copier refused the tree before making anything, so the slower way through the
    // description starts afresh. The source's name stands where errors name a file.
    if (!copy) return BuildPlaced(SceneBuilder::Describe(source), source.Name(), parent, place);
    place(*copy);
    Runtime::ActivateBatch({copy});
    return *copy;
}

}  // namespace

SceneObject& Instantiate(const Template& source, Transform* parent) {
    SceneObject& o = BuildPlaced(source.data.Get(), source.file, parent, [](SceneObject&) {});
    // Replaces whatever name the document gave the root object.
    o.SetName(source.Name());
    return o;
}

SceneObject& Instantiate(const Template& source, const Vector3& position, const Quaternion& rotation,
                         Transform* parent) {
    SceneObject& o = BuildPlaced(source.data.Get(), source.file, parent, [&](SceneObject& root) {
        root.GetTransform().SetPosition(position);
        root.GetTransform().SetRotation(rotation);
    });
    o.SetName(source.Name());
    return o;
}

// Without `keepWorldPose` the copy keeps the source's local pose. A local position of (1, 0, 0)
// under a new parent at (10, 0, 0), unrotated and unscaled, ends up at (11, 0, 0); with it, the
// copy stays where the source is.
SceneObject& Instantiate(const SceneObject& source, Transform* parent, bool keepWorldPose) {
    Vector3 pos = source.GetTransform().Position();
    Quaternion rot = source.GetTransform().Rotation();
    SceneObject& o = CopyPlaced(source, parent, [&](SceneObject& root) {
        if (keepWorldPose) root.GetTransform().SetPositionAndRotation(pos, rot);
    });
    o.SetName(source.Name() + "(Clone)");
    return o;
}

SceneObject& Instantiate(const SceneObject& source, const Vector3& position, const Quaternion& rotation,
                         Transform* parent) {
    SceneObject& o = CopyPlaced(
        source, parent, [&](SceneObject& root) { root.GetTransform().SetPositionAndRotation(position, rotation); });
    o.SetName(source.Name() + "(Clone)");
    return o;
}

}  // namespace engine
