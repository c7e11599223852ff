/*
 * Builds the settings in layers: built-in defaults, then the members of an optional JSON file,
 * then three environment variables. The order matters because each layer overwrites the one
 * before. A problem with the file goes into the error text but does not stop the variables from
 * being applied.
 */
#include "analytics/transport/PubSubSettings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "framework/json/JSON.h"

namespace Velkor::Cloud::Sdk::Google {

namespace {
using Velkor::Libs::JSON::JSON;
using Velkor::Libs::JSON::JSONNodePtr;

// A missing or null member leaves the target as it was, so a file may set a single value.
void Overlay(const JSONNodePtr& root, const char* key, std::string& target) {
    if (auto value = root[key]; !value.IsNullLike()) target = value.Value();
}

// An empty variable counts as unset and cannot blank out a value from the file.
void FromVariable(const char* name, std::string& target) {
    if (const char* value = std::getenv(name); value && *value) target = value;
}
}  // namespace

bool PubSubSettings::MergeJson(const std::string& text, std::string* error) {
    JSONNodePtr root;
    try {
        root = JSON::Parse(text);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
    // Nothing is assigned before this check passes, so a text that is no object leaves the
    // settings unchanged.
    if (!root || !root.IsObject()) {
        if (error) *error = "the settings are not a JSON object";
        return false;
    }
    Overlay(root, "clientEmail", clientEmail);
    Overlay(root, "authHost", authHost);
    Overlay(root, "pubSubHost", pubSubHost);
    Overlay(root, "keyFile", keyFile);
    Overlay(root, "keyPassword", keyPassword);
    if (auto timeout = root["timeoutSeconds"]; !timeout.IsNullLike()) timeoutSeconds = timeout.AsInt();
    return true;
}

PubSubSettings PubSubSettings::FromEnvironment(std::string* error) {
    PubSubSettings settings;
    if (const char* path = std::getenv("GOLF_PUBSUB_SETTINGS"); path && *path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        // Streaming an empty file inserts no characters and sets the fail bit, so it is reported
        // as unreadable, not as bad JSON.
        if (in && (text << in.rdbuf())) {
            std::string why;
            if (!settings.MergeJson(text.str(), &why) && error) *error = std::string(path) + ": " + why;
        } else if (error) {
            *error = std::string(path) + ": cannot be read";
        }
    }
    FromVariable("GOLF_PUBSUB_CLIENT_EMAIL", settings.clientEmail);
    FromVariable("GOLF_PUBSUB_KEY_FILE", settings.keyFile);
    FromVariable("GOLF_PUBSUB_KEY_PASSWORD", settings.keyPassword);
    return settings;
}

}  // namespace Velkor::Cloud::Sdk::Google
