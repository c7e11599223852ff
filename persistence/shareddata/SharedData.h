#pragma once
#include <optional>
#include <string>

#include "framework/json/JSON.h"

namespace Velkor::Services::ExternalServices::DevTools {

// A key-value store meant for the maker's apps on one device: values encrypted with the
// shared pass phrase, kept in a file on the shared external storage. It stays switched
// off: writing there needs a storage permission prompt the game does not want to show,
// so the two platform steps are empty, writes are encrypted and dropped, reads find
// nothing, and Init says why once per process.
class SharedData {
public:
    static inline const std::string prefix = "SharedData_";
    static inline const std::string AndroidFileName = "/Android/data/SharedData.vlkr";
    static inline const std::string kSwitchedOff =
        "Shared data won't work since we want to avoid to display a popup to the users";

    static void Init();
    static bool AlreadyInit() { return alreadyInit; }

    // Encryption failures are logged by the helper and thrown on to the caller.
    static void SetString(const std::string& key, const std::string& value);
    static void SetJSON(const std::string& key, const Velkor::Libs::JSON::JSONNodePtr& node);
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetDouble(const std::string& key, double value);

    static std::optional<std::string> GetString(const std::string& key);
    static Velkor::Libs::JSON::JSONNodePtr GetJSON(const std::string& key);
    static std::optional<int> GetInt(const std::string& key);
    static std::optional<float> GetFloat(const std::string& key);
    static std::optional<double> GetDouble(const std::string& key);

    // The platform steps: empty in this game (see above).
    static void SaveDataAndroid(const Velkor::Libs::JSON::JSONStringPtr& data, const std::string& key);
    static Velkor::Libs::JSON::JSONStringPtr GetDataAndroid(const std::string& key);

    // Whether the user granted the storage permission; nothing is asked.
    static bool CanShareData();
    // The external storage root on Android, "" elsewhere or when the query fails.
    static std::string GetAndroidContextExternalFilesDir();

    static void Reset() { alreadyInit = false; }

private:
    static inline bool alreadyInit = false;
};

}  // namespace Velkor::Services::ExternalServices::DevTools
