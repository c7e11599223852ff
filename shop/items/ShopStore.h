#pragma once
#include <string>

namespace Velkor::ZUL::Shop {

// The shop's stored state: envelopes of the key-value cache that never expire and are not
// kept on logout, so a logout starts the shop afresh.
class ShopStore {
public:
    static void SetBool(const std::string& key, bool value);
    static bool GetBool(const std::string& key, bool defaultValue = false);
    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void Delete(const std::string& key);
};

}  // namespace Velkor::ZUL::Shop
