#pragma once
#include <stdexcept>
#include <string>

namespace Velkor::Tools {

// A required argument was missing (a null action handed to a queue).
class ArgumentNullError : public std::invalid_argument {
public:
    explicit ArgumentNullError(const std::string& paramName)
        : std::invalid_argument("Value cannot be null. (Parameter '" + paramName + "')"), paramName_(paramName) {}
    const std::string& ParamName() const { return paramName_; }

private:
    std::string paramName_;
};

}  // namespace Velkor::Tools
