#pragma once
#include <map>
#include <optional>
#include <string>

namespace Velkor::Services::Localization {

// The device language (the engine's name for it, "French", "SerboCroatian", ...) as a
// language code: the back end's short list, or the local table of the translations.
// Both fall back to English's code.
class LanguageConverter {
public:
    using Table = std::map<std::string, std::string>;

    static std::string SystemLanguage();
    static std::string GetFromDictionnary(bool local);
    static std::string GetSystemLanguageFormatedForBack() { return GetFromDictionnary(false); }
    static std::string GetSystemLanguageFormated() { return GetFromDictionnary(true); }
    // Absent until built.
    static const std::optional<Table>& GetDictionary(bool local);
    static void Initialize();
    static void BackInit();
    static void LocalInit();
    static void Reset();
};

}  // namespace Velkor::Services::Localization
