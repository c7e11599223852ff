/*
 * Loads a text asset, has TemplateString fill it and writes the filled text to disk.
 */
#include "persistence/buildconfig/TemplateFile.h"

#include <fstream>
#include <stdexcept>

#include "engine/assets/Asset.h"
#include "engine/assets/Resources.h"

namespace Shell::Tools::Class {

std::string TemplateFile::replace(const std::string& inputFile, const std::filesystem::path& outputFile,
                                  const TemplateReplacements& replacements, const TemplatePattern& templatePredica) {
    const engine::TextAsset* source = engine::Resources::Load<engine::TextAsset>(inputFile);
    if (!source) throw std::runtime_error("TemplateFile: no text resource at " + inputFile);
    // Filled before the output is opened, so a pattern that throws leaves an existing file
    // untouched.
    std::string result = TemplateString::replace(source->text, replacements, templatePredica);
    std::ofstream out(outputFile, std::ios::binary | std::ios::trunc);
    // Binary mode keeps line endings as they are, and the explicit flush brings out write errors
    // that the stream's destructor would swallow.
    if (!out || !out.write(result.data(), static_cast<std::streamsize>(result.size())) || !out.flush())
        throw std::runtime_error("TemplateFile: cannot write " + outputFile.string());
    return result;
}

}  // namespace Shell::Tools::Class
