/*
 * Turns typed values into text, encrypts the text and passes it to the platform write step; reads
 * take the reverse path through StoredText. The setters all end in SetString, and the getters all
 * start from GetDataAndroid, so the two platform steps are the only places where storage would be
 * touched. The one piece of shared state is the flag that limits the Init message.
 */
#include "persistence/shareddata/SharedData.h"

#include <exception>

#include "device/java/JavaObject.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Statics.h"
#include "framework/extensions/DeviceNumberFormat.h"
#include "persistence/encryption/VelkorEncryption.h"

namespace Velkor::Services::ExternalServices::DevTools {

namespace {
using Shell::Tools::Encryption::VelkorEncryption;
using Velkor::Libs::JSON::JSON;
using Velkor::Libs::JSON::JSONNodePtr;
using Velkor::Libs::JSON::JSONString;
using Velkor::Libs::JSON::JSONStringPtr;

// Clearing the flag lets Init log its message again after a static reset.
const engine::StaticReset reset_([] { SharedData::Reset(); });

constexpr const char* kWritePermission = "android.permission.WRITE_EXTERNAL_STORAGE";
constexpr int kPermissionGranted = 0;

// The stored node's text, decrypted; nothing when the store has no text for the key.
std::optional<std::string> StoredText(const std::string& key) {
    // A null node and an empty text both count as no entry, and are turned away before Decrypt is
    // called.
    JSONStringPtr node = SharedData::GetDataAndroid(key);
    const std::string text = node ? node.Value() : std::string();
    if (text.empty()) return std::nullopt;
    return VelkorEncryption::Decrypt(text);
}

JSONStringPtr AsNode(const std::string& text) { return JSONString::Make(text); }
}  // namespace

void SharedData::Init() {
    // Only SetJSON and GetJSON call Init themselves; the other typed calls do not bring up the
    // message.
    if (alreadyInit) return;
    alreadyInit = true;
    engine::Debug::Log(kSwitchedOff);
}

void SharedData::SetString(const std::string& key, const std::string& value) {
    // Encryption runs before the write step, so its failure reaches the caller even though that
    // step stores nothing.
    SaveDataAndroid(AsNode(VelkorEncryption::Encrypt(value)), key);
}

void SharedData::SetJSON(const std::string& key, const JSONNodePtr& node) {
    Init();
    // A null node becomes the text "null" and is encrypted like any other value.
    SetString(key, node ? node.ToString() : std::string("null"));
}

void SharedData::SetInt(const std::string& key, int value) { SetString(key, std::to_string(value)); }
void SharedData::SetFloat(const std::string& key, float value) { SetString(key, Velkor::Tools::DeviceNumberText(value)); }
void SharedData::SetDouble(const std::string& key, double value) {
    SetString(key, Velkor::Tools::DeviceNumberText(value));
}

std::optional<std::string> SharedData::GetString(const std::string& key) { return StoredText(key); }

JSONNodePtr SharedData::GetJSON(const std::string& key) {
    Init();
    auto text = GetString(key);
    // StoredText rules out empty stored text, but decrypted text may still be empty, so it is
    // checked again before parsing.
    if (!text || text->empty()) return nullptr;
    return JSON::Parse(*text);
}

std::optional<int> SharedData::GetInt(const std::string& key) {
    auto text = StoredText(key);
    if (!text) return std::nullopt;
    // The text is wrapped in a JSON string node to use that node's number conversion; GetFloat and
    // GetDouble do the same.
    return AsNode(*text).AsInt();
}

std::optional<float> SharedData::GetFloat(const std::string& key) {
    auto text = StoredText(key);
    if (!text) return std::nullopt;
    return AsNode(*text).AsFloat();
}

std::optional<double> SharedData::GetDouble(const std::string& key) {
    auto text = StoredText(key);
    if (!text) return std::nullopt;
    return AsNode(*text).AsDouble();
}

void SharedData::SaveDataAndroid(const JSONStringPtr&, const std::string&) {}

JSONStringPtr SharedData::GetDataAndroid(const std::string&) { return JSONString::Make(""); }

bool SharedData::CanShareData() {
    const auto& player = device::java::FindClass(device::java::kPlayerClass);
    auto activity = player.GetStatic<device::java::JavaRef>(device::java::kCurrentActivityField);
    // Without a current activity the && stops before the Java call, and the answer is false.
    return activity && activity->Call<int>("checkSelfPermission", std::string(kWritePermission)) == kPermissionGranted;
}

std::string SharedData::GetAndroidContextExternalFilesDir() {
    // Other platforms leave here, before any Java class is looked up.
    if (engine::Application::Platform() != engine::RuntimePlatform::Android) return "";
    try {
        auto root = device::java::FindClass("android.os.Environment")
                        .CallStatic<device::java::JavaRef>("getExternalStorageDirectory");
        // Thrown inside the try, so a null root ends in the same warning and empty result as a
        // failed call.
        if (!root) throw std::runtime_error("no external storage directory");
        return root->Call<std::string>("getAbsolutePath");
    } catch (const std::exception& error) {
        engine::Debug::LogWarning(std::string("Error fetching native Android external storage dir: ") + error.what());
        return "";
    }
}

}  // namespace Velkor::Services::ExternalServices::DevTools
