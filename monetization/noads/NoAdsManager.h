#pragma once
#include <string>

#include "framework/json/JSONBasedClass.h"
#include "monetization/ads/AdsDelegate.h"

namespace Velkor::NoAds {

// The stored no-ads flag: {"NoAds": bool}.
class NoAdsCache : public Velkor::Libs::JSON::JSONBasedClass {
public:
    using JSONBasedClass::Init;
    void Init(const Velkor::Libs::JSON::JSONObjectPtr& json) override;
    Velkor::Libs::JSON::JSONObjectPtr ToJSON() const override;

    bool hasNoAds = false;
};

struct NoAdsDelegate {
    using OnNoAdsEnabled = Velkor::Services::Monetization::Ads::Event::AdsEventList<>;
    using OnNoAdsDisabled = Velkor::Services::Monetization::Ads::Event::AdsEventList<>;
};

// Whether the user is exempt from interstitials and banners (rewarded ads are not
// affected). The record exists in the cache from the first use on.
class NoAdsManager {
public:
    static inline const std::string NOADS_DATASTORE = "NoAdsDataStore";
    static inline const std::string NAME = "NoAds";

    static NoAdsManager& Instance();
    static bool IsNoAdsEnabled();
    static void EnableNoAds();
    static void DisableNoAds();
    static NoAdsDelegate::OnNoAdsEnabled& OnNoAdsEnabled();
    static NoAdsDelegate::OnNoAdsDisabled& OnNoAdsDisabled();

    NoAdsManager();

private:
    void Store() const;
    void Switch(bool on);

    Velkor::Libs::JSON::JSONPtr<NoAdsCache> _noAdsCache;
};

}  // namespace Velkor::NoAds
