#pragma once
#include <string>

namespace Velkor::Libs::JSON {

// A line feed and `indent` blanks, for the indented text form.
inline void NewLine(std::string& sb, int indent) {
    sb.push_back('\n');
    if (indent > 0) {
        sb.append(std::size_t(indent), ' ');
    }
}

}  // namespace Velkor::Libs::JSON
