/*
 * Maps an ad type to its name by numeric value; values outside 0 to 3 give an empty string.
 */
#include "monetization/ads/AdType.h"

namespace Velkor::Services::Monetization::AdType {

const std::string& AdTypeName(AD_TYPE type) {
    // The order must follow the enum's values, since the value is the index.
    static const std::string names[] = {"REWARDED", "INTERSTITIAL", "BANNER", "CROSS_PROMO"};
    static const std::string none;
    int index = static_cast<int>(type);
    return index >= 0 && index < 4 ? names[index] : none;
}

}  // namespace Velkor::Services::Monetization::AdType
