#pragma once
#include <string>

namespace Velkor::Services::Monetization::AdType {

// The names of the members appear in analytics events and stored counters.
enum class AD_TYPE : int { REWARDED = 0, INTERSTITIAL = 1, BANNER = 2, CROSS_PROMO = 3 };

// "REWARDED", "INTERSTITIAL", "BANNER", "CROSS_PROMO".
const std::string& AdTypeName(AD_TYPE type);

}  // namespace Velkor::Services::Monetization::AdType
