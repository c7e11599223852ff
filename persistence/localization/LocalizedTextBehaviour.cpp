/*
 * Puts the translation of a key on the Text or TextMesh found on the same object. Start picks the
 * target and takes DefaultValue as the current value; after that each new value goes through
 * UpdateText, which looks up the translation, inserts the value, applies the case and writes the
 * label.
 */
#include "persistence/localization/LocalizedTextBehaviour.h"

#include "engine/core/Debug.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "framework/extensions/InvariantCase.h"
#include "persistence/localization/LanguageConverter.h"
#include "persistence/localization/LocalizedTranslate.h"

namespace Velkor::Services::Localization {

namespace {
const auto reg =
    engine::reflect::Register<LocalizedTextBehaviour, engine::Behaviour>("LocalizedTextBehaviour")
        .Field("LocalizedKey", &LocalizedTextBehaviour::LocalizedKey)
        .Field("CaseType", &LocalizedTextBehaviour::CaseType)
        .Field("UsesEndedValue", &LocalizedTextBehaviour::UsesEndedValue)
        .Field("DefaultValue", &LocalizedTextBehaviour::DefaultValue)
        .Field("TextMeshSortingLayer", &LocalizedTextBehaviour::TextMeshSortingLayer);

// Each "{0}" of the format becomes the value, inserted as written.
std::string FormatWith(std::string format, const std::string& value) {
    // The search resumes behind the inserted value, so a value that itself contains "{0}" is not
    // expanded again and cannot loop forever. "Level {0}" with "7" matches at 6, becomes "Level 7"
    // and resumes at 7.
    for (std::size_t at = format.find("{0}"); at != std::string::npos; at = format.find("{0}", at + value.size()))
        format.replace(at, 3, value);
    return format;
}
}  // namespace

void LocalizedTextBehaviour::Start() {
    // Text takes precedence: a TextMesh is looked for only when there is no Text.
    text = GetComponent<engine::Text>();
    if (!text) {
        textMesh = GetComponent<engine::TextMesh>();
        if (!textMesh) {
            // The frame goes on, as for any component that fails to start; this one shows nothing.
            engine::Debug::LogError("LocalizedText need a Text or TextMesh component !");
            return;
        }
        isText = false;
        if (!TextMeshSortingLayer.empty()) textMesh->sortingLayerName = TextMeshSortingLayer;
    }
    // Replaces any value set before Start.
    _endedValue = DefaultValue;
    UpdateText();
}

void LocalizedTextBehaviour::EndedValue(std::string value) {
    // Stored even while no translations are loaded, so a later UpdateText can still show it.
    _endedValue = std::move(value);
    UpdateText();
}

void LocalizedTextBehaviour::UpdateText() {
    if (!LocalizedTranslate::IsInitialized()) return;
    std::string s = LocalizedTranslate::GetLocalized(LocalizedKey, LanguageConverter::GetFromDictionnary(true));
    if (UsesEndedValue) s = FormatWith(s, _endedValue);
    // Case is applied after formatting and so changes the inserted value too: "Level {0}" with
    // "max" gives "LEVEL MAX".
    if (CaseType == TEXTCASE_TYPE::UPPER_CASE) s = Velkor::Tools::ToUpperInvariant(s);
    if (CaseType == TEXTCASE_TYPE::LOWER_CASE) s = Velkor::Tools::ToLowerInvariant(s);
    if (isText && text) text->text = s;
    if (!isText && textMesh) textMesh->text = s;
}

}  // namespace Velkor::Services::Localization
