#pragma once
#include <filesystem>
#include <string>

#include "persistence/buildconfig/TemplateString.h"

namespace Shell::Tools::Class {

// A text resource filled like TemplateString and written out as a file.
class TemplateFile {
public:
    TemplateFile() = default;
    // Loads the text resource at inputFile (a resources path), fills it, writes the whole
    // result to outputFile (created or overwritten) and returns it. A missing resource, or
    // a file that cannot be written, throws std::runtime_error; nothing is written for the
    // first.
    static std::string replace(const std::string& inputFile, const std::filesystem::path& outputFile,
                               const TemplateReplacements& replacements, const TemplatePattern& templatePredica = {});
};

}  // namespace Shell::Tools::Class
