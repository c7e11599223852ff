#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "analytics/center/EventParameters.h"
#include "analytics/transport/PubSubSettings.h"
#include "engine/async/Promise.h"
#include "engine/crypto/RsaKey.h"

namespace Velkor::Cloud::Sdk::Google {

// The token reply as read; other members of the reply are ignored.
struct AccessTokenResponse {
    std::string access_token;
};

// One event as the own analytics client queues it: name, float value, parameters.
struct PubSubEvent {
    std::string name;
    float value = 0.0f;
    Velkor::Services::ExternalServices::Analytics::EventParameters parameters;
};

// Publishes analytics events and user properties to two topics of a cloud message queue
// as a service account: a token signed with the account's key (RS256) is exchanged for an
// access token, which every publish carries as its bearer. All traffic goes through the
// queued HTTP client, one request at a time.
//
// Where the original flow would send with an empty bearer or trust a failed exchange,
// this one does not: the expiry only moves on a successful exchange, a publish without a
// token is dropped with a log line, a refused publish is logged as failed, and every
// failed set-up clears the set-up flag so the next read of IsReady starts again.
class PubSubWrapper {
public:
    static inline const std::string PRIVATE_KEY_NAME = "velkor-api.p12";
    static inline const std::string PROJECT_ID = "velkor-api";
    static inline const std::string USER_EVENT_TOPIC_ID = "user_event";
    static inline const std::string USER_PROP_TOPIC_ID = "user_property";
    static inline const std::string kKeyError =
        "Couldn't find the private key for the Orvane PubSubWrapper, events won't be sent.";
    static inline const std::string kNoTokenDropped = "PubSubWrapper: no access token, message dropped";
    // A token lives 55 minutes and is renewed once less than 5 remain.
    static constexpr int64_t kTokenLifetimeSeconds = 55 * 60;
    static constexpr int64_t kRenewMarginSeconds = 5 * 60;

    static std::string CLIENT_EMAIL();
    static std::string BASE_URL_AUTH_API();
    static std::string G_API_TOKEN_AUTH_URL();
    static std::string PUB_SUB_AUTH_URL();
    static std::string G_API_PUBSUB_URL();
    static std::string PUBLISH_EVENT_URL();
    static std::string PUBLISH_USER_PROP_URL();

    // Settings in force from the next Init; without a call, Init reads them from the
    // environment (PubSubSettings::FromEnvironment).
    static void Configure(PubSubSettings settings);
    static const PubSubSettings& Settings();

    static void Init();
    // Throws std::logic_error before Init.
    static PubSubWrapper& Instance();
    static bool IsReady();

    engine::Promise<void> Setup();
    static void SendEvents(const std::vector<PubSubEvent>& events, bool flushing, const std::string& debugLogs);
    static void SetUserProperty(const Velkor::Services::ExternalServices::Analytics::EventParameters& properties,
                                const std::string& debugLogs);

    engine::Promise<void> PreparePushMessage(std::string body, std::string address, std::string debugLogs,
                                             bool flushing);
    engine::Promise<void> PushMessage(std::string body, std::string address, std::string debugLogs, bool flushing);
    engine::Promise<void> GetAccessToken();
    // The signed token, or "" when no key is available.
    static engine::Promise<std::string> GetJwt();
    static std::string Base64UrlEncode(std::span<const std::uint8_t> bytes);
    // Issue time and issue time + 55 minutes, whole seconds since 1970-01-01 UTC.
    static std::pair<int64_t, int64_t> GetExpiryAndIssueDate();

    // Throw std::invalid_argument on an absent value or an event parameter named "name"
    // or "value", before anything is sent.
    static std::string GenerateMessages(const std::vector<PubSubEvent>& events);
    static std::string GenerateMessage(const Velkor::Services::ExternalServices::Analytics::EventParameters& props);

    const std::string& AccessToken() const { return _accessToken; }
    int64_t TokenExpiracy() const { return _tokenExpiracy; }
    static bool IsInitializing() { return _isInitializing; }

    static void Reset();

private:
    PubSubWrapper() = default;
    engine::Promise<std::shared_ptr<engine::crypto::RsaKey>> LoadKey();
    void OnTokenReply(const std::string& body, long status, bool success);
    static void OnPushFailed(const std::string& reason);

    std::shared_ptr<engine::crypto::RsaKey> certificate;
    std::string _accessToken;
    int64_t _tokenExpiracy = 0;
    // The expiry of the token signed last; it becomes _tokenExpiracy only when the
    // exchange of that token succeeds.
    int64_t _signedExpiracy = 0;
    std::string _unaccessiblePrivateKeyError;

    static inline bool _isReady = false;
    static inline bool _isInitializing = false;
};

}  // namespace Velkor::Cloud::Sdk::Google
