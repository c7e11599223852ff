#include "persistence/logging/SecretMask.h"

#include <array>

#include "framework/json/JSON.h"

namespace Velkor::Services {
namespace json = Velkor::Libs::JSON;

namespace {

constexpr std::array<std::string_view, 3> kSecretFields = {"password", "token", "androidKeystorePassword"};

bool MentionsSecret(std::string_view text) {
    for (auto f : kSecretFields)
        if (text.find(f) != std::string_view::npos) return true;
    return false;
}

bool MaskNode(const json::JSONNodePtr& node);

// Values are often JSON texts stored as strings (user data keeps every value so), and a
// secret inside one is as secret as one in the tree itself.
bool MaskEmbedded(const json::JSONNodePtr& node) {
    std::string text = node.Value();
    if (!MentionsSecret(text)) return false;
    try {
        json::JSONNodePtr inner = json::JSON::Parse(text);
        if (!MaskNode(inner)) return false;  // also a JSON text of a string holding JSON text
        node.Value(inner.ToString());
        return true;
    } catch (const std::exception&) {
        return false;  // plain text that merely mentions a secret's name
    }
}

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
    } else if (node.IsString()) {
        changed = MaskEmbedded(node);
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
    if (!MentionsSecret(jsonText)) return std::string(jsonText);
    try {
        json::JSONNodePtr node = json::JSON::Parse(jsonText);
        if (node.IsObject() || node.IsArray()) return MaskNode(node) ? node.ToString() : std::string(jsonText);
    } catch (const std::exception&) {
    }
    // Not a JSON document, yet it names a secret field: show nothing rather than a secret.
    return kHidden;
}

}  // namespace Velkor::Services
