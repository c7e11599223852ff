#pragma once
#include <string>
#include <string_view>

// The culture-independent number text: written in the general format with
// at most 15 significant digits, read with optional blanks, sign, "," group separators,
// fraction and exponent, or the words NaN, Infinity and -Infinity.
namespace Velkor::Libs::JSON::NumberText {

void Append(std::string& out, double value);
std::string Format(double value);
// False (and `out` untouched) when the text does not read as a number.
bool Read(std::string_view text, double& out);

}  // namespace Velkor::Libs::JSON::NumberText
