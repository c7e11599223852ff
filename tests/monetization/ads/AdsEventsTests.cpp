// The ads analytics' event form and stored counts, and the stored no-ads flag.
#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "framework/json/JSON.h"
#include "monetization/ads/analytics/AdsEvents.h"
#include "monetization/noads/NoAdsManager.h"
#include "persistence/cache/DataCache.h"

namespace AdsTesting {
namespace {

namespace json = Velkor::Libs::JSON;
using Velkor::NoAds::NoAdsManager;
using Velkor::Services::DataCache;
using Velkor::Services::ExternalServices::Ads::AdsEventParameters;
using Velkor::Services::ExternalServices::Ads::AdsEvents;
using Velkor::Services::Monetization::AdType::AD_TYPE;

// Puts a record in the cache as an earlier run would have left it. The text must be a JSON object,
// because it is converted to one before it is stored.
void Store(const std::string& key, const std::string& record) {
    DataCache::CacheJSONObject(key, json::JSONNode::Parse(record).AsObject(), -1,
                               Velkor::Services::TIME_UNIT::Milliseconds, true);
}

TEST(AdsEventsCounts, EveryTypesCountIsReadBackSoBannersAccumulateOverRuns) {
    engine::testing::Harness h;
    Store(AdsEvents::CACHE_KEY, R"({"REWARDED count":2,"BANNER count":3})");
    // The stored record has no interstitial count. It is read as 0 and written out with the
    // others, while banners go from 3 to 4 and rewarded ads keep their 2.
    AdsEvents::SuccessDisplayAd(AD_TYPE::BANNER, "");
    EXPECT_EQ(StoredRecord(AdsEvents::CACHE_KEY), R"({"REWARDED count":2,"INTERSTITIAL count":0,"BANNER count":4})");
    EXPECT_EQ(AdsEvents::AdCount(AD_TYPE::INTERSTITIAL), 0);
}

TEST(AdsEventsForm, EventsCarryTheirLocationAndTruncatedResponseTimes) {
    AdsFixture f;
    f.Start();
    // Drops what starting the fixture has sent, so the list of names below holds just these three
    // events.
    Received() = Seen{};
    // The location argument wins over a "location" entry in the extra parameters: "shop_ball"
    // arrives, not "x".
    AdsEvents::ButtonClickedAd(AD_TYPE::REWARDED, "shop_ball", AdsEventParameters{{"location", std::string("x")}});
    AdsEvents::StartLoadAd(AD_TYPE::INTERSTITIAL);
    // The time is given in seconds and reported in whole milliseconds: 0.0019 becomes 1.9 and is
    // cut to "1", not rounded to 2.
    AdsEvents::SuccessLoadAd(AD_TYPE::BANNER, 0.0019f);
    ASSERT_EQ(Received().Names(), (std::vector<std::string>{"button clicked rewarded", "start load interstitial",
                                                             "success load banner"}));
    EXPECT_EQ(Received().events[0].Text("location"), "shop_ball");
    EXPECT_EQ(Received().events[1].Text("location"), "<absent>");
    EXPECT_EQ(Received().events[2].Text("response time"), "1");
    // The untagged copy goes to the gameplay providers; the tagged one only to the ad-aware two.
    EXPECT_EQ(Received().events[0].Text("ad_type"), "<absent>");
    EXPECT_EQ(Received().events[0].Text("ad type"), "<absent>");
}

TEST(NoAdsFlag, TheFlagIsStoredFromFirstUseAndSwitchesOnOnce) {
    engine::testing::Harness h;
    // Merely reading the flag creates the stored record with the value false, as the next check
    // shows.
    EXPECT_FALSE(NoAdsManager::IsNoAdsEnabled());
    EXPECT_EQ(StoredRecord(NoAdsManager::NOADS_DATASTORE), R"({"NoAds":false})");
    int enabled = 0;
    NoAdsManager::OnNoAdsEnabled().Add([&] { ++enabled; });
    NoAdsManager::EnableNoAds();
    // The second call finds the flag already on, so listeners are not told again and the count
    // stays at 1.
    NoAdsManager::EnableNoAds();
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(StoredRecord(NoAdsManager::NOADS_DATASTORE), R"({"NoAds":true})");
}

TEST(NoAdsFlag, AStoredRecordWithoutTheFlagReadsAsOff) {
    engine::testing::Harness h;
    // An existing but empty record is a different case from no record at all, and it must also
    // read as off.
    Store(NoAdsManager::NOADS_DATASTORE, "{}");
    EXPECT_FALSE(NoAdsManager::IsNoAdsEnabled());
}

}  // namespace
}  // namespace AdsTesting
