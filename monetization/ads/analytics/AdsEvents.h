/*
 * Declares the static reporting calls that turn provider setup, ad loading and ad display into
 * analytics events, with the enums that classify them. The mechanisms in AdTypeMechanism.cpp drive
 * the load and display calls, passing the ad type and, for displays, the location the ad was asked
 * for. Extra parameters default to none on the per-step methods that take them, so a caller passes
 * them just when it has something to add.
 */
#pragma once
#include <map>
#include <optional>
#include <string>

#include "analytics/center/EventParameters.h"
#include "framework/json/JSON.h"
#include "monetization/ads/AdType.h"

namespace Velkor::Services::ExternalServices::Ads {

using Velkor::Services::Monetization::AdType::AD_TYPE;
using AdsEventParameters = Velkor::Services::ExternalServices::Analytics::EventParameters;

enum class INIT_STATE : int { START = 0, FAILED = 1, DONE = 2, RETRY = 3 };
enum class STATUS : int { START = 0, FAILED = 1, SUCCESS = 2, RETRY = 3, MISSED = 4 };
enum class ACTION : int { BUTTON_CLICKED = 0, DISPLAY = 1, LOAD = 2, NO_FILL = 3, SKIPPED = 4 };

// Every step of an ad's life as analytics events ("start load rewarded", ...): a tagged copy
// for the two ad-aware providers, a plain one for the other gameplay providers, and the
// stored count of successful displays per type.
class AdsEvents {
public:
    static inline const std::string CACHE_KEY = "ADS_EVENTS_DATA";

    using Parameters = std::optional<AdsEventParameters>;

    static void InitializeAdProvider(INIT_STATE state, const std::string& providerName, Parameters parameters = {});
    static void ButtonClickedAd(AD_TYPE type, const std::string& location, Parameters parameters = {});
    static void StartDisplayAd(AD_TYPE type, const std::string& location, Parameters parameters = {});
    // The mechanisms send this when a display request ends without an ad: no loading screen to
    // wait behind, a wait that ran out, or a banner load that failed.
    static void NoFillAd(AD_TYPE type, const std::string& location);
    static void SuccessDisplayAd(AD_TYPE type, const std::string& location, Parameters parameters = {});
    static void FailedDisplayAd(AD_TYPE type, const std::string& error, const std::string& location,
                                Parameters parameters = {});
    static void SkippedAd(AD_TYPE type, const std::string& location, Parameters parameters = {});
    static void StartLoadAd(AD_TYPE type, Parameters parameters = {});
    // index is the repetition number the back-off hands to its callback as a new try starts.
    static void RetryLoadAd(AD_TYPE type, int index, Parameters parameters = {});
    // The mechanism sends this when the retries are used up, not after each failed try; time runs
    // from the LoadAd call that began the series.
    static void FailedLoadAd(AD_TYPE type, const std::string& error, float time, Parameters parameters = {});
    static void SuccessLoadAd(AD_TYPE type, float time, Parameters parameters = {});
    // Does not end the load: a success or failure event can still follow.
    static void TimeoutLoadAd(AD_TYPE type, Parameters parameters = {});

    static void Init();
    static void Save();
    static void RetrieveAdCount(const Velkor::Libs::JSON::JSONObjectPtr& source, AD_TYPE type);
    static void AdsEvent(const std::string& baseKey, AD_TYPE type, STATUS status, ACTION action, float value,
                         const std::string& location, Parameters parameters);
    static void AdsEvent(const std::string& baseKey, const std::string& adType, const std::string& status,
                         const std::string& action, float value, const std::string& location, Parameters parameters);

    // The successful displays counted for a type (0 when none).
    static int AdCount(AD_TYPE type);
};

}  // namespace Velkor::Services::ExternalServices::Ads
