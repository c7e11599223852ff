/*
 * Gives error codes and reply statuses a readable name for logs and text output. A value without a
 * name is not treated as a failure: it comes back as its number in text.
 */
#include "persistence/backend/ErrorStatus.h"

#include <map>

namespace Velkor::Services {
namespace {

// Must be kept in step with ERROR_STATUS by hand. A code added only to the enum still works but
// prints as a number, and ErrorStatusCount, which counts this table and not the enum, does not
// include it.
const std::map<int32_t, const char*>& Names() {
    static const std::map<int32_t, const char*> names = {
        {-1, "UNKNOWN_ERROR"},
        {66, "NETWORK_ERROR"},
        {100, "UNGIVEN_X"},
        {200, "ID_ALREADY_USED"},
        {201, "PREFIX_TOO_SHORT"},
        {300, "X_NOT_FOUND"},
        {301, "MEMBER_NOT_FOUND"},
        {302, "USER_NOT_FOUND"},
        {400, "LOGGING_NEEDS"},
        {404, "PAGE_NOT_FOUND"},
        {408, "FORM_ERROR"},
        {500, "ACCESS_DENIED"},
        {501, "MEMBER_NOT_IN_ORGANIZATION"},
        {502, "MEMBER_WRONG_ACCESS_ORGANIZATION"},
        {503, "MEMBER_NOT_IN_APPLICATION"},
        {504, "MEMBER_WRONG_ACCESS_APPLICATION"},
        {600, "WRONG_PASSWORD"},
        {601, "WRONG_TOKEN"},
        {602, "WRONG_APP_TOKEN"},
        {603, "DEPRECATED_APP_VERSION"},
        {604, "INCOMPATIBLE_FACEBOOK_ID_AND_MAIL"},
        {605, "WRONG_CODE"},
        {606, "ACCOUNT_NOT_VERIFIED"},
        {607, "NOT_LOGGED_IN"},
        {700, "FORBIDDEN_ACTION"},
        {701, "FEATURE_UNAVAILABLE"},
        {702, "ALREADY_OPERATED"},
        {703, "NOT_ENOUGH_COINS"},
        {704, "FRIENDSHIP_WRONG_STATUS"},
        {705, "GAME_GIFT_WRONG_STATUS"},
        {706, "GAME_REQUEST_WRONG_STATUS"},
        {707, "CHALLENGE_REQUEST_WRONG_STATUS"},
        {708, "CANNOT_RECEIVE_MONEY"},
        {709, "INVALID_IAP_RECEIPT"},
        {710, "COULD_NOT_FIND_OPPONENT"},
        {711, "NOT_ENOUGH_X"},
        {713, "CRYPTO_FAILED"},
        {800, "FILE_WRONG_EXTENSION"},
        {801, "FILE_FORBIDDEN_TYPE"},
        {900, "ARE_YOU_A_BOT"},
        {901, "YOU_ARE_BANNED"},
    };
    return names;
}

}  // namespace

std::string ErrorStatusName(ERROR_STATUS code) {
    auto it = Names().find(static_cast<int32_t>(code));
    // 404 gives "PAGE_NOT_FOUND", while 712, which is not in the table, gives "712".
    return it != Names().end() ? it->second : std::to_string(static_cast<int32_t>(code));
}

// Takes a plain int because the status is kept as it arrived: 2 gives "2".
std::string VelkorStatusName(int status) {
    if (status == 0) return "ERROR";
    if (status == 1) return "SUCCESS";
    return std::to_string(status);
}

int ErrorStatusCount() { return static_cast<int>(Names().size()); }

}  // namespace Velkor::Services
