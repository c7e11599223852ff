#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace golf {

struct Options {
    bool headless = false;
    bool help = false;
    std::optional<long long> frames;
    std::optional<unsigned long long> seed;
    std::string dataDir;
    std::string assetsDir;
    std::string scene;
    std::string screenshot;
    std::string device;
    std::string script;
    std::string record;
    std::string loadPrefs;
    std::string dumpPrefs;
    int screenWidth = 0;
    int screenHeight = 0;
};

// Parses the command line; fails on a bad argument, naming it.
engine::Result<Options> ParseOptions(const std::vector<std::string>& args);
const char* Usage();

}  // namespace golf
