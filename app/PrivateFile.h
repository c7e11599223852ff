#pragma once
#include <fstream>
#include <string>

namespace golf {

// Opens `path` for writing from empty, readable and writable by its owner only: what the run
// writes out (the record, the saved data) can hold the player's identifiers. A stream that
// is not good means the file could not be opened.
std::ofstream OpenPrivateFile(const std::string& path);

}  // namespace golf
