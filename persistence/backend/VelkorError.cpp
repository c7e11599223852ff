/*
 * Builds the exception from the parsed error object, casting its number to ERROR_STATUS.
 */
#include "persistence/backend/VelkorError.h"

namespace Velkor::Services {

VelkorError::VelkorError(const Velkor::Libs::JSON::JSONObjectPtr& error)
    : std::runtime_error(error["message"].AsString()), Code(static_cast<ERROR_STATUS>(error["code"].AsInt())) {}

}  // namespace Velkor::Services
