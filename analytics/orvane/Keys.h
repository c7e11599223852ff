/*
 * Holds the key names of the analytics payloads and three lists of names that callers cannot use
 * for their own values. OrvaneClient writes its fields under the constants and moves a caller's
 * use of a listed name under "custom_". The lists repeat the names as literals, so a changed
 * constant must be changed there too.
 */
#pragma once
#include <string>
#include <vector>

namespace Velkor::Services::Analytics {

// The own analytics service's key names and the keys callers may not use.
class Keys {
public:
    static inline const std::string INIT_EVENT_NAME = "session_start";
    static inline const std::string TRANSAC_EVENT_NAME = "purchase";
    static inline const std::string EVENT_NAME = "name";
    static inline const std::string EVENT_VALUE = "value";
    // Read for the event log text; it is not in the reserved lists below, so a caller's "id" keeps
    // its name.
    static inline const std::string EVENT_ID = "id";
    static inline const std::string DATE = "date";
    static inline const std::string APP_SLUG = "app_slug";
    static inline const std::string PLATFORM = "platform";
    static inline const std::string USER_ID = "user_id";
    static inline const std::string SESSION_ID = "session_id";
    static inline const std::string SESSION_NB = "session_number";
    static inline const std::string SESSION_PLAY_TIME = "session_play_time";
    static inline const std::string TOTAL_PLAY_TIME = "total_play_time";
    static inline const std::string APP_VERSION = "app_version";
    static inline const std::string AB_TEST_NAME = "ab_test_name";
    static inline const std::string AB_GROUP_NAME = "ab_group_name";
    static inline const std::string IDFA = "idfa";
    static inline const std::string ADID = "adid";
    static inline const std::string COUNTRY = "country";
    static inline const std::string GENDER = "gender";
    static inline const std::string NB_SESSIONS = "nb_sessions";
    static inline const std::string LTV_IAP = "ltv_iap";
    static inline const std::string LAST_SESSION_DATE = "last_session_date";
    static inline const std::string INSTALL_DATE = "install_date";
    static inline const std::string CURRENT_SESSION_DATE = "current_session_date";
    static inline const std::string CLIENT_TMSTP = "client_ts";
    static inline const std::string PROD_ID = "product_id";
    static inline const std::string CURR_CODE = "currency_code";
    static inline const std::string QTY = "quantity";
    static inline const std::string U_PRICE = "unit_price";
    static inline const std::string IAP_REVENUE = "iap_total";
    static inline const std::string TRANSAC_ID = "transaction_id";
    static inline const std::string TRANSAC_OTHER_INFOS = "other_infos";

    // The name, the value and the fields that AddMandatoryFields writes to each event. A field
    // added there belongs here as well, or a caller's parameter could meet it under the same key.
    static inline const std::vector<std::string> eventReservedKeys = {
        "name",          "value",          "date",           "app_slug",          "platform",
        "user_id",       "idfa",           "session_id",     "session_number",    "total_play_time",
        "session_play_time", "app_version", "ab_test_name",  "ab_group_name",     "velkor_device_id"};
    // A purchase is recognised by having all of these at once, so adding a key here makes it
    // required. "other_infos" is left out and thus does not decide.
    static inline const std::vector<std::string> transacReservedKeys = {
        "product_id", "currency_code", "quantity", "unit_price", "iap_total", "transaction_id"};
    // Matches the fixed fields of GenerateUserPropPayload. Stored properties are set over those
    // fields, so a fixed field missing here could be replaced by a caller's property.
    static inline const std::vector<std::string> userPropReservedKeys = {
        "user_id", "idfa",     "adid",           "app_slug",     "platform",     "country",  "gender",
        "nb_sessions", "total_play_time", "ltv_iap", "last_session_date", "install_date", "client_ts"};
};

}  // namespace Velkor::Services::Analytics
