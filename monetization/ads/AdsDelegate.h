#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Velkor::Services::Monetization::Ads::Event {

// One event of the ads layer: handlers by token, raised in subscription order on a
// snapshot, so a handler may subscribe or unsubscribe others while it runs.
template <class... A>
class AdsEventList {
public:
    using Handler = std::function<void(A...)>;

    int Add(Handler handler) {
        handlers_.emplace_back(++next_, std::move(handler));
        return next_;
    }
    void Remove(int token) {
        std::erase_if(handlers_, [token](const auto& h) { return h.first == token; });
    }
    void Invoke(A... args) const {
        auto snapshot = handlers_;
        for (const auto& [token, handler] : snapshot)
            if (handler) handler(args...);
    }
    std::size_t Count() const { return handlers_.size(); }
    void Clear() { handlers_.clear(); }

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int next_ = 0;
};

// The event signatures of the ads layer. An error text that is empty means success.
struct AdsDelegate {
    using OnManagerInitialized = AdsEventList<>;
    using ProviderInitialized = AdsEventList<bool>;
    using AdLoaded = AdsEventList<const std::string&>;
    using AdClosed = AdsEventList<const std::string&>;
    using AdShown = AdsEventList<>;
    using InterstitialLoaded = AdsEventList<const std::string&>;
    using InterstitialClosed = AdsEventList<const std::string&>;
    using RewardedLoaded = AdsEventList<const std::string&>;
    using RewardedClosed = AdsEventList<const std::string&>;
    using BannerLoaded = AdsEventList<const std::string&>;
    using BannerHidden = AdsEventList<const std::string&>;
    using InterstitialStarted = AdsEventList<>;
    using RewardedStarted = AdsEventList<>;
    using BannerShown = AdsEventList<>;
    using RewardedRewarded = AdsEventList<const std::string&>;
};

}  // namespace Velkor::Services::Monetization::Ads::Event
