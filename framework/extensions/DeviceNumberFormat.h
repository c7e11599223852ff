#pragma once
#include <string>

namespace Velkor::Tools {

// A number's default decimal text under the device's number format: the shortest form
// that reads back (1 gives "1"), with the decimal separator of the phone's language.
std::string DeviceNumberText(double value);
std::string DeviceNumberText(float value);
// Whether the language writes decimals with a comma ("French", "German", ...).
bool UsesDecimalComma(const std::string& language);

}  // namespace Velkor::Tools
