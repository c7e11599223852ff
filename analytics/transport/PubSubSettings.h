#pragma once
#include <string>

namespace Velkor::Cloud::Sdk::Google {

// Where the publish transport sends and how it signs. The service account and its key
// never ship with the program: the key file's path, its password and the account come
// from a settings file the user names in GOLF_PUBSUB_SETTINGS (a JSON object with any of
// the members below) or from GOLF_PUBSUB_CLIENT_EMAIL, GOLF_PUBSUB_KEY_FILE and
// GOLF_PUBSUB_KEY_PASSWORD, which win over the file.
struct PubSubSettings {
    std::string clientEmail;
    std::string authHost = "https://www.googleapis.com";
    std::string pubSubHost = "https://pubsub.googleapis.com";
    std::string keyFile;
    std::string keyPassword;
    int timeoutSeconds = 30;

    // The defaults above overlaid with the settings file and the environment. A file that
    // cannot be read or parsed leaves the defaults and says why in `error`.
    static PubSubSettings FromEnvironment(std::string* error = nullptr);
    // Overlays the members present in a JSON object text; false (and `error`) when the
    // text is no JSON object.
    bool MergeJson(const std::string& text, std::string* error = nullptr);
};

}  // namespace Velkor::Cloud::Sdk::Google
