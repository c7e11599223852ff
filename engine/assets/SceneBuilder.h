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

    // What building and copying share, so that a copy stays what a build of the description
    // would make. A new object named `name`, under `parent` or a root of `scene` (the active
    // one when null).
    static SceneObject& NewObject(std::string name, SceneObject* parent, Scene* scene);
    // A new component of `type` on `so`; a transform takes the place of the object's own.
    static Component& AddComponentOf(const reflect::TypeInfo& type, SceneObject& so);
    // The type a description gives `component` of `so`, or null when it leaves it out: types
    // made by code only, and the plain transform every object has anyway.
    static const reflect::TypeInfo* DescribedType(const SceneObject& so, const Component& component);
    // Where a component's fields stand in the data form, for messages:
    // "/objects/<object>/components/<item>/fields", or ".../overrides/<item>/fields".
    static std::string FieldsPointer(size_t object, size_t item, bool isOverride = false);

private:
    // A JSON pointer kept as its steps and spelt out only for a message: most builds never
    // fail, and a scene has hundreds of objects and components.
    struct Where {
        const Where* up = nullptr;
        const char* key = nullptr;  // null for an index step
        size_t index = 0;
        Where Key(const char* k) const { return {this, k, 0}; }
        Where Index(size_t i) const { return {this, nullptr, i}; }
        std::string Pointer() const;
    };
    struct PendingFields {
        Component* component;
        const nlohmann::json* fields;
        size_t object, item;  // "/objects/<object>/components/<item>/fields", or .../overrides/...
        bool isOverride;
        SceneBuilder* scope;
        std::string Pointer() const;
    };
    void BuildObject(const nlohmann::json& o, const Where& at, SceneObject* parent, Scene* scene);
    void BuildInstance(const nlohmann::json& o, const Where& at, SceneObject* parent, Scene* scene);
    void BuildComponents(SceneObject& so, const nlohmann::json& list, const Where& at, size_t object);
    void ApplyObjectProps(SceneObject& so, const nlohmann::json& o, const Where& at);
    void SetFields(const PendingFields& p);
    template <class T>
    void ReadPart(const nlohmann::json& parent, const char* key, T& out, const Where& at) const;
    Object* ResolveRef(const nlohmann::json& ref) const;
    SceneObject* ParentOf(const nlohmann::json& o, const Where& at, SceneObject* fallback);
    [[noreturn]] void Fail(const std::string& pointer, const std::string& expected) const;
    [[noreturn]] void Fail(const Where& at, const std::string& expected) const;

    std::string file_;
    std::map<long long, Object*> ids_;
    std::map<long long, std::unique_ptr<SceneBuilder>> instances_;
    std::vector<PendingFields> pending_;
    std::vector<SceneObject*> roots_;
    std::vector<SceneObject*> made_;
};

}  // namespace engine
