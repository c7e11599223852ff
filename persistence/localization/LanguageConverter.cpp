/*
 * Maps the engine's name for the system language to a language code through one of two tables, a
 * short one for the back end and a longer local one. Both tables live in one function-local static
 * and are absent until the first lookup builds them or an initialiser is called. Reset empties
 * both, and the next lookup builds them again.
 */
#include "persistence/localization/LanguageConverter.h"

#include "engine/core/Application.h"
#include "engine/core/Statics.h"

namespace Velkor::Services::Localization {

namespace {
struct Tables {
    std::optional<LanguageConverter::Table> supportedLanguageByBack;
    std::optional<LanguageConverter::Table> supportedLanguageLocal;
};
// Built on first use, so it is ready even when called during static initialisation of another
// source file.
Tables& T() {
    static Tables t;
    return t;
}
const engine::StaticReset reset_([] { LanguageConverter::Reset(); });
}  // namespace

std::string LanguageConverter::SystemLanguage() { return engine::Application::SystemLanguage(); }

void LanguageConverter::BackInit() { T().supportedLanguageByBack = Table{{"French", "fr"}, {"English", "en"}}; }

// The older two-letter codes for Belarusian ("by"), Hebrew ("iw") and Indonesian ("in")
// are what the translation files use. The simplified and traditional Chinese variants
// have no entry and fall back to English like any missing language.
void LanguageConverter::LocalInit() {
    T().supportedLanguageLocal = Table{
        {"Afrikaans", "af"}, {"Arabic", "ar"},    {"Basque", "eu"},     {"Belarusian", "by"},   {"Bulgarian", "bg"},
        {"Catalan", "ca"},   {"Chinese", "zh"},   {"Czech", "cs"},      {"Danish", "da"},       {"Dutch", "nl"},
        {"English", "en"},   {"Estonian", "et"},  {"Faroese", "fo"},    {"Finnish", "fi"},      {"French", "fr"},
        {"German", "de"},    {"Greek", "el"},     {"Hebrew", "iw"},     {"Hungarian", "hu"},    {"Icelandic", "is"},
        {"Indonesian", "in"}, {"Italian", "it"},  {"Japanese", "ja"},   {"Korean", "ko"},       {"Latvian", "lv"},
        {"Lithuanian", "lt"}, {"Norwegian", "no"}, {"Polish", "pl"},    {"Portuguese", "pt"},   {"Romanian", "ro"},
        {"Russian", "ru"},   {"SerboCroatian", "sh"}, {"Slovak", "sk"}, {"Slovenian", "sl"},    {"Spanish", "es"},
        {"Swedish", "sv"},   {"Thai", "th"},      {"Turkish", "tr"},    {"Ukrainian", "uk"},    {"Unknown", "en"},
        {"Vietnamese", "vi"}};
}

void LanguageConverter::Initialize() {
    BackInit();
    LocalInit();
}

void LanguageConverter::Reset() { T() = {}; }

const std::optional<LanguageConverter::Table>& LanguageConverter::GetDictionary(bool local) {
    return local ? T().supportedLanguageLocal : T().supportedLanguageByBack;
}

// The table decides the answer: for "German" the local one gives "de", while the back end one has
// no such entry and gives "en".
std::string LanguageConverter::GetFromDictionnary(bool local) {
    const std::string language = SystemLanguage();
    // Initialize fills both tables, even if only the requested one is absent.
    if (!GetDictionary(local)) Initialize();
    const Table& table = *GetDictionary(local);
    if (auto it = table.find(language); it != table.end()) return it->second;
    // Each table must keep its "English" entry, as at() throws std::out_of_range without it.
    return table.at("English");
}

}  // namespace Velkor::Services::Localization
