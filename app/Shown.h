#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace golf {

// Outside text as it may appear in a message: control bytes escaped (\t, \n, \r, \xNN) and
// at most about `limit` bytes, cut on a character boundary with "..." marking the cut, so a
// one-megabyte value or a raw carriage return never reaches the console.
std::string Shown(std::string_view text, std::size_t limit = 80);

}  // namespace golf
