#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

// The program sits next to the test programs' folder in the build tree (app/golf beside
// tests/); GOLF_PROGRAM names another. Empty when neither can be told.
std::filesystem::path GolfProgram();

// Runs a program (args[0], a path) with stdout and stderr both written to `output`, waits
// for it and gives its exit code, or -1 when it could not start or did not exit normally.
int SpawnWithOutput(const std::vector<std::string>& args, const std::filesystem::path& output);

}  // namespace e2e
