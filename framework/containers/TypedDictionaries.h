#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "framework/containers/OrderedMap.h"
#include "framework/containers/ShellEvents.h"
#include "framework/json/JSONObject.h"

// The 55 typed dictionaries (key word, value word, "Dictionary"). They are
// insertion-ordered maps; how settings assets fill them is the asset loader's business.
namespace Shell::Tools::Extensions {

using TransformRef = engine::Ref<engine::Transform>;

using StringStringDictionary = Velkor::Tools::OrderedMap<std::string, std::string>;
using StringIntDictionary = Velkor::Tools::OrderedMap<std::string, int>;
using StringFloatDictionary = Velkor::Tools::OrderedMap<std::string, float>;
using StringBoolDictionary = Velkor::Tools::OrderedMap<std::string, bool>;
using StringVector2Dictionary = Velkor::Tools::OrderedMap<std::string, engine::Vector2>;
using StringVector3Dictionary = Velkor::Tools::OrderedMap<std::string, engine::Vector3>;
using StringVector4Dictionary = Velkor::Tools::OrderedMap<std::string, engine::Vector4>;
using StringSceneObjectDictionary = Velkor::Tools::OrderedMap<std::string, SceneObjectRef>;
using StringTransformDictionary = Velkor::Tools::OrderedMap<std::string, TransformRef>;
using StringColorDictionary = Velkor::Tools::OrderedMap<std::string, engine::Color>;
using StringJSONDictionary = Velkor::Tools::OrderedMap<std::string, Velkor::Libs::JSON::JSONObjectPtr>;
using IntStringDictionary = Velkor::Tools::OrderedMap<int, std::string>;
using IntIntDictionary = Velkor::Tools::OrderedMap<int, int>;
using IntFloatDictionary = Velkor::Tools::OrderedMap<int, float>;
using IntBoolDictionary = Velkor::Tools::OrderedMap<int, bool>;
using IntVector2Dictionary = Velkor::Tools::OrderedMap<int, engine::Vector2>;
using IntVector3Dictionary = Velkor::Tools::OrderedMap<int, engine::Vector3>;
using IntVector4Dictionary = Velkor::Tools::OrderedMap<int, engine::Vector4>;
using IntSceneObjectDictionary = Velkor::Tools::OrderedMap<int, SceneObjectRef>;
using IntTransformDictionary = Velkor::Tools::OrderedMap<int, TransformRef>;
using IntColorDictionary = Velkor::Tools::OrderedMap<int, engine::Color>;
using IntJSONDictionary = Velkor::Tools::OrderedMap<int, Velkor::Libs::JSON::JSONObjectPtr>;
using SceneObjectStringDictionary = Velkor::Tools::OrderedMap<SceneObjectRef, std::string>;
using SceneObjectIntDictionary = Velkor::Tools::OrderedMap<SceneObjectRef, int>;
using SceneObjectFloatDictionary = Velkor::Tools::OrderedMap<SceneObjectRef, float>;
using SceneObjectBoolDictionary = Velkor::Tools::OrderedMap<SceneObjectRef, bool>;
using SceneObjectVector2Dictionary = Velkor::Tools::OrderedMap<SceneObjectRef, engine::Vector2>;
using SceneObjectVector3Dictionary = Velkor::Tools::OrderedMap<SceneObjectRef, engine::Vector3>;
using SceneObjectVector4Dictionary = Velkor::Tools::OrderedMap<SceneObjectRef, engine::Vector4>;
using SceneObjectSceneObjectDictionary = Velkor::Tools::OrderedMap<SceneObjectRef, SceneObjectRef>;
using SceneObjectTransformDictionary = Velkor::Tools::OrderedMap<SceneObjectRef, TransformRef>;
using SceneObjectColorDictionary = Velkor::Tools::OrderedMap<SceneObjectRef, engine::Color>;
using SceneObjectJSONDictionary = Velkor::Tools::OrderedMap<SceneObjectRef, Velkor::Libs::JSON::JSONObjectPtr>;
using TransformStringDictionary = Velkor::Tools::OrderedMap<TransformRef, std::string>;
using TransformIntDictionary = Velkor::Tools::OrderedMap<TransformRef, int>;
using TransformFloatDictionary = Velkor::Tools::OrderedMap<TransformRef, float>;
using TransformBoolDictionary = Velkor::Tools::OrderedMap<TransformRef, bool>;
using TransformVector2Dictionary = Velkor::Tools::OrderedMap<TransformRef, engine::Vector2>;
using TransformVector3Dictionary = Velkor::Tools::OrderedMap<TransformRef, engine::Vector3>;
using TransformVector4Dictionary = Velkor::Tools::OrderedMap<TransformRef, engine::Vector4>;
using TransformSceneObjectDictionary = Velkor::Tools::OrderedMap<TransformRef, SceneObjectRef>;
using TransformTransformDictionary = Velkor::Tools::OrderedMap<TransformRef, TransformRef>;
using TransformColorDictionary = Velkor::Tools::OrderedMap<TransformRef, engine::Color>;
using TransformJSONDictionary = Velkor::Tools::OrderedMap<TransformRef, Velkor::Libs::JSON::JSONObjectPtr>;
using ColorStringDictionary = Velkor::Tools::OrderedMap<engine::Color, std::string>;
using ColorIntDictionary = Velkor::Tools::OrderedMap<engine::Color, int>;
using ColorFloatDictionary = Velkor::Tools::OrderedMap<engine::Color, float>;
using ColorBoolDictionary = Velkor::Tools::OrderedMap<engine::Color, bool>;
using ColorVector2Dictionary = Velkor::Tools::OrderedMap<engine::Color, engine::Vector2>;
using ColorVector3Dictionary = Velkor::Tools::OrderedMap<engine::Color, engine::Vector3>;
using ColorVector4Dictionary = Velkor::Tools::OrderedMap<engine::Color, engine::Vector4>;
using ColorSceneObjectDictionary = Velkor::Tools::OrderedMap<engine::Color, SceneObjectRef>;
using ColorTransformDictionary = Velkor::Tools::OrderedMap<engine::Color, TransformRef>;
using ColorColorDictionary = Velkor::Tools::OrderedMap<engine::Color, engine::Color>;
using ColorJSONDictionary = Velkor::Tools::OrderedMap<engine::Color, Velkor::Libs::JSON::JSONObjectPtr>;

}  // namespace Shell::Tools::Extensions
