#include "persistence/logging/SecretMask.h"

#include <array>

#include "framework/json/JSON.h"

namespace Velkor::Services {
namespace json = Velkor::Libs::JSON;

namespace {

constexpr std::array<std::string_view, 3> kSecretFields = {"password", "token", "androidKeystorePassword"};

bool MaskNode(const json::JSONNodePtr& node) {
    bool changed = false;
    if (node.IsObject()) {
        for (const std::string& key : node.Keys()) {
            if (SecretMask::IsSecretField(key)) {
                node[key] = SecretMask::kMask;
                changed = true;
            } else {
                changed |= MaskNode(node[key].Resolve());
            }
        }
    } else if (node.IsArray()) {
        for (int i = 0; i < node.Count(); ++i) changed |= MaskNode(node[i].Resolve());
    }
    return changed;
}

}  // namespace

bool SecretMask::IsSecretField(std::string_view name) {
    for (auto f : kSecretFields)
        if (f == name) return true;
    return false;
}

std::string SecretMask::Mask(std::string_view jsonText) {
    // A quick look first: most lines carry no secret field at all.
    bool mentions = false;
    for (auto f : kSecretFields) mentions |= jsonText.find(f) != std::string_view::npos;
    if (!mentions) return std::string(jsonText);
    try {
        json::JSONNodePtr node = json::JSON::Parse(jsonText);
        if (node.IsObject() || node.IsArray()) return MaskNode(node) ? node.ToString() : std::string(jsonText);
    } catch (const std::exception&) {
    }
    // Not a JSON document, yet it names a secret field: show nothing rather than a secret.
    return kHidden;
}

}  // namespace Velkor::Services
