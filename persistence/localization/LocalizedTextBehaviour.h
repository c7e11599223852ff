#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/logging/TextForm.h"

namespace engine {
class Text;
class TextMesh;
}  // namespace engine

namespace Velkor::Services::Localization {

enum class TEXTCASE_TYPE { ORIGINAL_CASE = 0, UPPER_CASE = 1, LOWER_CASE = 2 };

// Shows the translation of a key on the UI label or 3D text of its object, optionally as
// a format around a value ("Level {0}"). Without a translation table the label keeps the
// text it was given.
class LocalizedTextBehaviour : public engine::Behaviour {
public:
    std::string LocalizedKey;
    TEXTCASE_TYPE CaseType = TEXTCASE_TYPE::ORIGINAL_CASE;
    bool UsesEndedValue = false;
    std::string DefaultValue;
    std::string TextMeshSortingLayer;

    const std::string& EndedValue() const { return _endedValue; }
    void EndedValue(std::string value);
    template <class T>
    void SetValue(const T& value) {
        EndedValue(Velkor::Tools::ToText(value));
    }
    void UpdateText();
    bool IsText() const { return isText; }

    // Logs "LocalizedText need a Text or TextMesh component !" and shows nothing when the
    // object has neither.
    void Start() override;

private:
    std::string _endedValue;
    bool isText = true;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::TextMesh> textMesh;
};

}  // namespace Velkor::Services::Localization
