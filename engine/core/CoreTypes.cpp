// Registers the engine's core types so data files and the type registry can name them.
#include "engine/assets/Asset.h"
#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"

namespace engine {
namespace {



const auto object = reflect::Registrar<Object>("engine.Object", typeid(void));
const auto component = reflect::Register<Component, Object>("engine.Component");
const auto behaviour = reflect::Register<Behaviour, Component>("engine.Behaviour");
const auto transform = reflect::Register<Transform, Component>("engine.Transform");
const auto asset = reflect::Register<Asset, Object>("engine.Asset");
const auto text = reflect::Register<TextAsset, Asset>("engine.TextAsset");
const auto tmpl = reflect::Register<Template, Asset>("engine.Template");

}  // namespace
}  // namespace engine
