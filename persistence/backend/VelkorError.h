#pragma once
#include <stdexcept>
#include <string>

#include "framework/json/JSON.h"
#include "persistence/backend/ErrorStatus.h"

namespace Velkor::Services {

// A back-end error: the server's code and message.
class VelkorError : public std::runtime_error {
public:
    VelkorError(ERROR_STATUS code, const std::string& message) : std::runtime_error(message), Code(code) {}
    // From {"code": number, "message": text}.
    explicit VelkorError(const Velkor::Libs::JSON::JSONObjectPtr& error);

    ERROR_STATUS Code;
};

}  // namespace Velkor::Services
