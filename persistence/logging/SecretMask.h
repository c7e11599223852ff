#pragma once
#include <string>
#include <string_view>

namespace Velkor::Services {

// Back-end and cache log lines show JSON as sent or stored, except the values of secret
// fields ("password", "token", "androidKeystorePassword"), at any depth.
class SecretMask {
public:
    static constexpr const char* kMask = "********";
    static constexpr const char* kHidden = "[hidden: not JSON and may hold a secret]";
    // The text with every secret field's value replaced by the mask. Text that is not a
    // JSON object or array is returned unchanged unless it names a secret field.
    static std::string Mask(std::string_view jsonText);
    static bool IsSecretField(std::string_view name);
};

}  // namespace Velkor::Services
