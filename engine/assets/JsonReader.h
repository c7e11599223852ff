#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

// Reads data files on a fast pass that gives the same values, of the same number kinds, as
// the JSON library's own parser. Text the fast pass refuses goes to the library's parser,
// so every error message (and every input only the library accepts, such as a leading
// byte-order mark) stays exactly as the library has it.
class JsonReader {
public:
    // Throws AssetError "<name>: not valid JSON (<the library's message>)".
    static nlohmann::json Parse(const std::string& text, const std::string& name);
    // Valid JSON whose top level is an object with an "objects" member: a template, whose
    // tree can wait to be built until it is first copied.
    static bool IsTemplateText(const std::string& text);
};

}  // namespace engine
