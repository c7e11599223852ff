#pragma once
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"

namespace engine {

class Object;
class SceneObject;
class Scene;
class Component;

// Builds objects from the scene/template data form:
//   {"objects": [{"id": 1, "name": "Ball", "tag": "Ball", "layer": 0, "active": true,
//                 "parent": null, "transform": {"position": [..], "rotation": [..], "scale": [..]},
//                 "components": [{"type": "Ball", "id": 2, "enabled": true, "fields": {...}}]},
//                {"id": 5, "template": "Prefabs/Hole", "parent": 1, "name": "Hole",
//                 "transform": {...}, "overrides": [{"id": 3, "fields": {...}}]}]}
// Objects list their parent before themselves. {"ref": id} names an object or component
// of the same file; {"ref": [instance, id]} one inside a nested template instance.
// No hooks run while building; the caller activates the result.
class SceneBuilder {
public:
    explicit SceneBuilder(std::string file) : file_(std::move(file)) {}
    // Builds under `parent`, or as roots of `scene`. Throws AssetError; on failure every
    // object made so far is destroyed.
    std::vector<SceneObject*> Build(const nlohmann::json& doc, SceneObject* parent, Scene* scene);

    // The data form of a live object tree (used to clone it).
    static nlohmann::json Describe(const SceneObject& root);

private:
    struct PendingFields {
        Component* component;
        const nlohmann::json* fields;
        std::string pointer;
        SceneBuilder* scope;
    };
    void BuildObject(const nlohmann::json& o, const std::string& ptr, SceneObject* parent, Scene* scene);
    void BuildInstance(const nlohmann::json& o, const std::string& ptr, SceneObject* parent, Scene* scene);
    void BuildComponents(SceneObject& so, const nlohmann::json& list, const std::string& ptr);
    void ApplyObjectProps(SceneObject& so, const nlohmann::json& o, const std::string& ptr);
    void SetFields(const PendingFields& p);
    template <class T>
    void ReadPart(const nlohmann::json& parent, const char* key, T& out, const std::string& ptr) const;
    Object* ResolveRef(const nlohmann::json& ref) const;
    SceneObject* ParentOf(const nlohmann::json& o, const std::string& ptr, SceneObject* fallback);
    [[noreturn]] void Fail(const std::string& pointer, const std::string& expected) const;

    std::string file_;
    std::map<long long, Object*> ids_;
    std::map<long long, std::unique_ptr<SceneBuilder>> instances_;
    std::vector<PendingFields> pending_;
    std::vector<SceneObject*> roots_;
    std::vector<SceneObject*> made_;
};

}  // namespace engine
