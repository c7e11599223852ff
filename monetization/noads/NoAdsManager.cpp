/*
 * Keeps one cached yes/no flag and tells listeners when it flips. Enabling and disabling both go
 * through Switch, which updates and stores the record before invoking the matching event, so a
 * listener that queries the flag sees the new value. The instance and both event lists share one
 * static State.
 */
#include "monetization/noads/NoAdsManager.h"

#include <memory>

#include "engine/core/Statics.h"
#include "persistence/cache/DataCache.h"

namespace Velkor::NoAds {

namespace {
namespace json = Velkor::Libs::JSON;
using Velkor::Services::DataCache;
using Velkor::Services::TIME_UNIT;

struct State {
    std::unique_ptr<NoAdsManager> instance;
    NoAdsDelegate::OnNoAdsEnabled enabled;
    NoAdsDelegate::OnNoAdsDisabled disabled;
};
State& S() {
    static State s;
    return s;
}
// Assigning a fresh State drops the instance together with both listener lists.
const engine::StaticReset reset_([] { S() = State{}; });
}  // namespace

void NoAdsCache::Init(const json::JSONObjectPtr& json) {
    // Null input leaves the flag as it was, while an object without the key sets it to false.
    if (json.IsNullLike()) return;
    hasNoAds = json->Has("NoAds") && json["NoAds"].AsBool();
}

json::JSONObjectPtr NoAdsCache::ToJSON() const {
    auto o = json::JSONObject::Make();
    o["NoAds"] = json::JSONNodePtr(hasNoAds);
    return o;
}

NoAdsManager& NoAdsManager::Instance() {
    if (!S().instance) S().instance = std::make_unique<NoAdsManager>();
    return *S().instance;
}

NoAdsManager::NoAdsManager() {
    _noAdsCache = DataCache::GetOne<NoAdsCache>(NOADS_DATASTORE);
    if (!_noAdsCache) _noAdsCache = json::MakeNode<NoAdsCache>();
    Store();
}

void NoAdsManager::Store() const {
    DataCache::CacheOne(NOADS_DATASTORE, _noAdsCache, -1, TIME_UNIT::Milliseconds, false);
}

void NoAdsManager::Switch(bool on) {
    // Setting the value it already has neither stores nor fires: enabling twice raises one event.
    if (_noAdsCache->hasNoAds == on) return;
    _noAdsCache->hasNoAds = on;
    Store();
    if (on)
        S().enabled.Invoke();
    else
        S().disabled.Invoke();
}

bool NoAdsManager::IsNoAdsEnabled() { return Instance()._noAdsCache->hasNoAds; }
void NoAdsManager::EnableNoAds() { Instance().Switch(true); }
void NoAdsManager::DisableNoAds() { Instance().Switch(false); }
NoAdsDelegate::OnNoAdsEnabled& NoAdsManager::OnNoAdsEnabled() { return S().enabled; }
NoAdsDelegate::OnNoAdsDisabled& NoAdsManager::OnNoAdsDisabled() { return S().disabled; }

}  // namespace Velkor::NoAds
