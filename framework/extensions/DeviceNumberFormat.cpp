/*
 * Turns a number into text with ToText, then swaps the point for a comma when the system language
 * is in a fixed table.
 */
#include "framework/extensions/DeviceNumberFormat.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/core/Application.h"
#include "framework/logging/TextForm.h"

namespace Velkor::Tools {

namespace {
// The phone's languages whose usual number format writes "1,5".
constexpr std::array<std::string_view, 31> kCommaLanguages = {
    "Afrikaans", "Basque",     "Belarusian", "Bulgarian",     "Catalan",    "Czech",     "Danish",    "Dutch",
    "Estonian",  "Faroese",    "Finnish",    "French",        "German",     "Hungarian", "Icelandic", "Indonesian",
    "Italian",   "Latvian",    "Lithuanian", "Norwegian",     "Polish",     "Portuguese", "Romanian", "Russian",
    "SerboCroatian", "Slovak", "Slovenian",  "Spanish",       "Swedish",    "Turkish",   "Ukrainian"};

// For "1.5" a French phone gives "1,5". Text without a point, such as "1", comes back unchanged,
// and no grouping marks are added.
std::string Localised(std::string text) {
    if (UsesDecimalComma(engine::Application::SystemLanguage())) std::replace(text.begin(), text.end(), '.', ',');
    return text;
}
}  // namespace

// The match is exact, including case: "French" is found, "french" is not, and an unlisted language
// keeps the point.
bool UsesDecimalComma(const std::string& language) {
    return std::find(kCommaLanguages.begin(), kCommaLanguages.end(), language) != kCommaLanguages.end();
}

std::string DeviceNumberText(double value) { return Localised(ToText(value)); }
std::string DeviceNumberText(float value) { return Localised(ToText(value)); }

}  // namespace Velkor::Tools
