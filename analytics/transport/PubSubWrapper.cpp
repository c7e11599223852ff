/*
 * Turns events and user properties into publish requests and keeps the access token they need. A
 * send builds its JSON body first, then checks the token's expiry, renews the token if needed and
 * posts the body through the shared HTTP queue. Renewal runs as a chain: load the key on a worker
 * thread, sign a JWT, exchange it for an access token and store that with its expiry. The two
 * static flags record whether the last set-up worked and whether one is under way; IsReady uses
 * them to start another attempt after a failure.
 */
#include "analytics/transport/PubSubWrapper.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <variant>

#include "framework/extensions/DeviceNumberFormat.h"
#include "analytics/transport/HttpClientManager.h"
#include "engine/async/MainThread.h"
#include "engine/async/Tasks.h"
#include "engine/core/Debug.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/crypto/Base64.h"
#include "engine/web/HttpRequest.h"
#include "framework/json/JSON.h"

namespace Velkor::Cloud::Sdk::Google {

namespace {
using Velkor::HTTPClient::Manager::HttpBody;
using Velkor::HTTPClient::Manager::HttpClientManager;
using Velkor::Tools::DeviceNumberText;
using Velkor::Services::ExternalServices::Analytics::EventParameter;
using Velkor::Services::ExternalServices::Analytics::EventParameters;
using KeyPtr = std::shared_ptr<engine::crypto::RsaKey>;

// The settings sit beside the instance, not inside it, so Configure can store them before Init
// creates the wrapper.
struct State {
    std::unique_ptr<PubSubWrapper> instance;
    std::optional<PubSubSettings> settings;
};
State& St() {
    static State s;
    return s;
}

const engine::StaticReset reset_([] { PubSubWrapper::Reset(); });

// An attribute's text: texts as they are, numbers under the device's number format,
// truth values as True/False. An absent value cannot be sent.
std::string AttributeText(const std::string& key, const EventParameter& value) {
    struct Visitor {
        const std::string& key;
        std::string operator()(std::monostate) const {
            throw std::invalid_argument("PubSubWrapper: the value of '" + key + "' is absent");
        }
        std::string operator()(const std::string& text) const { return text; }
        std::string operator()(int number) const { return std::to_string(number); }
        std::string operator()(float number) const { return DeviceNumberText(number); }
        std::string operator()(bool flag) const { return flag ? "True" : "False"; }
    };
    return std::visit(Visitor{key}, value);
}

// The text must already hold the opening brace. A last character of '{' means no member is written
// yet; a value that itself ends in '{' cannot mislead the test, because its closing quote follows
// it.
void AppendMember(std::string& out, const std::string& key, const std::string& text) {
    if (out.back() != '{') out += ',';
    out += '"';
    Velkor::Libs::JSON::JSONNode::Escape(out, key);
    out += "\":\"";
    Velkor::Libs::JSON::JSONNode::Escape(out, text);
    out += '"';
}

// Values go out as JSON strings, numbers included: the pairs count/3 and win/True give
// {"attributes":{"count":"3","win":"True"}}.
std::string Attributes(const std::vector<std::pair<std::string, std::string>>& members) {
    std::string out = "{\"attributes\":{";
    for (const auto& [key, text] : members) AppendMember(out, key, text);
    return out + "}}";
}

// The parts are inserted unescaped, so each must be complete JSON, as Attributes returns it. An
// empty list gives {"messages":[]}.
std::string Messages(const std::vector<std::string>& messages) {
    std::string out = "{\"messages\":[";
    for (size_t i = 0; i < messages.size(); ++i) out += (i ? "," : "") + messages[i];
    return out + "]}";
}

int64_t NowSeconds() { return engine::Time::UtcNowMs() / 1000; }

bool IsSuccessStatus(long status) { return status >= 200 && status < 300; }

// An empty file yields an empty byte list, not nullopt, so it goes on to key parsing instead of
// counting as missing.
std::optional<engine::crypto::Bytes> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    engine::crypto::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// What the worker thread found: the key, or why there is none.
struct KeyRead {
    KeyPtr key;
    // Set when no path is configured or the file cannot be read. A file that was read but yields
    // no key leaves this false and fills the error text.
    bool fileMissing = false;
    std::string error;
};
}  // namespace

std::string PubSubWrapper::CLIENT_EMAIL() { return Settings().clientEmail; }
std::string PubSubWrapper::BASE_URL_AUTH_API() { return Settings().authHost; }
// GetJwt also uses this address as the audience claim, so the signed token names the endpoint it
// is posted to.
std::string PubSubWrapper::G_API_TOKEN_AUTH_URL() { return BASE_URL_AUTH_API() + "/oauth2/v4/token"; }
std::string PubSubWrapper::PUB_SUB_AUTH_URL() { return BASE_URL_AUTH_API() + "/auth/pubsub"; }
std::string PubSubWrapper::G_API_PUBSUB_URL() { return Settings().pubSubHost; }
std::string PubSubWrapper::PUBLISH_EVENT_URL() {
    return G_API_PUBSUB_URL() + "/v1/projects/" + PROJECT_ID + "/topics/" + USER_EVENT_TOPIC_ID + ":publish";
}
std::string PubSubWrapper::PUBLISH_USER_PROP_URL() {
    return G_API_PUBSUB_URL() + "/v1/projects/" + PROJECT_ID + "/topics/" + USER_PROP_TOPIC_ID + ":publish";
}

// The time-out reaches the HTTP client at once. A key that is already loaded stays cached in the
// instance until Reset, whatever key file the new settings name.
void PubSubWrapper::Configure(PubSubSettings settings) {
    St().settings = std::move(settings);
    HttpClientManager::SetTimeoutSeconds(St().settings->timeoutSeconds);
}

// Loads on first use and keeps the result. After a load error the settings still apply with their
// defaults and variables, and the error is not logged again until a reset forces another load.
const PubSubSettings& PubSubWrapper::Settings() {
    auto& s = St();
    if (!s.settings) {
        std::string error;
        s.settings = PubSubSettings::FromEnvironment(&error);
        if (!error.empty()) engine::Debug::LogError("PubSubWrapper: settings " + error);
        HttpClientManager::SetTimeoutSeconds(s.settings->timeoutSeconds);
    }
    return *s.settings;
}

void PubSubWrapper::Reset() {
    St().instance.reset();
    St().settings.reset();
    _isReady = false;
    _isInitializing = false;
}

void PubSubWrapper::Init() {
    if (St().instance) return;
    (void)Settings();
    // The instance must be stored before Setup runs, because GetJwt fetches it through Instance(),
    // which throws while the slot is empty.
    St().instance.reset(new PubSubWrapper());
    St().instance->Setup().Done();
}

PubSubWrapper& PubSubWrapper::Instance() {
    if (!St().instance)
        throw std::logic_error("You must call PubSubWrapper.Init() before using its other static methods");
    return *St().instance;
}

// Reading this can start work: when the wrapper is not ready and no attempt is marked as running,
// it begins a new set-up. The flag is raised first so that repeated polling does not start one
// attempt per call.
bool PubSubWrapper::IsReady() {
    if (!_isReady && !_isInitializing) {
        _isInitializing = true;
        if (St().instance) St().instance->Setup().Done();
    }
    return _isReady;
}

engine::Promise<void> PubSubWrapper::Setup() { return GetAccessToken(); }

std::string PubSubWrapper::GenerateMessages(const std::vector<PubSubEvent>& events) {
    std::vector<std::string> messages;
    messages.reserve(events.size());
    for (const auto& event : events) {
        std::vector<std::pair<std::string, std::string>> members = {{"name", event.name},
                                                                     {"value", DeviceNumberText(event.value)}};
        for (const auto& [key, value] : event.parameters) {
            // Both names are already taken by the event's own fields, and a second member of the
            // same name would make the JSON object ambiguous. The throw abandons the whole batch,
            // not just this event.
            if (key == "name" || key == "value")
                throw std::invalid_argument("PubSubWrapper: an event parameter may not be named '" + key + "'");
            members.emplace_back(key, AttributeText(key, value));
        }
        messages.push_back(Attributes(members));
    }
    return Messages(messages);
}

// All properties share one message, and no names are reserved here. An empty set still gives one
// message with an empty attributes object.
std::string PubSubWrapper::GenerateMessage(const EventParameters& props) {
    std::vector<std::pair<std::string, std::string>> members;
    for (const auto& [key, value] : props) members.emplace_back(key, AttributeText(key, value));
    return Messages({Attributes(members)});
}

// The body is complete before PreparePushMessage is called, so an invalid parameter throws
// straight to the caller. The publish itself is not awaited.
void PubSubWrapper::SendEvents(const std::vector<PubSubEvent>& events, bool flushing, const std::string& debugLogs) {
    auto& self = Instance();
    self.PreparePushMessage(GenerateMessages(events), PUBLISH_EVENT_URL(), debugLogs, flushing).Done();
}

void PubSubWrapper::SetUserProperty(const EventParameters& properties, const std::string& debugLogs) {
    auto& self = Instance();
    self.PreparePushMessage(GenerateMessage(properties), PUBLISH_USER_PROP_URL(), debugLogs, false).Done();
}

engine::Promise<void> PubSubWrapper::PreparePushMessage(std::string body, std::string address, std::string debugLogs,
                                                        bool flushing) {
    // A missing key noted by LoadKey costs one message: it is logged and dropped here, and
    // clearing the text lets the next message try to load the key again.
    if (!_unaccessiblePrivateKeyError.empty()) {
        engine::Debug::LogError(_unaccessiblePrivateKeyError);
        _unaccessiblePrivateKeyError.clear();
        return engine::Promise<void>::Resolved();
    }
    auto push = [this, body = std::move(body), address = std::move(address), debugLogs = std::move(debugLogs),
                 flushing]() mutable {
        // GetAccessToken handles its own failures and completes normally, so this step also runs
        // after a failed exchange. An empty token means no exchange has succeeded yet on this
        // instance.
        if (_accessToken.empty()) {
            engine::Debug::LogError(kNoTokenDropped);
            return;
        }
        PushMessage(std::move(body), std::move(address), std::move(debugLogs), flushing).Done();
    };
    // A token issued at second 1000 expires at 4300. At 3999 the sum is 4299 and the message goes
    // straight out; at 4000 it reaches 4300 and the token is renewed first. The initial expiry of
    // 0 forces an exchange before the first message.
    if (NowSeconds() + kRenewMarginSeconds >= _tokenExpiracy) return GetAccessToken().Then(std::move(push));
    push();
    return engine::Promise<void>::Resolved();
}

// Clearing both flags lets the next IsReady call start a new set-up. The token and its expiry stay
// as they are.
void PubSubWrapper::OnPushFailed(const std::string& reason) {
    _isReady = false;
    _isInitializing = false;
    engine::Debug::LogError("PushMessage failed : " + reason);
}

engine::Promise<void> PubSubWrapper::PushMessage(std::string body, std::string address, std::string debugLogs,
                                                 bool flushing) {
    engine::HttpHeaders headers = HttpClientManager::RequestHeaders();
    headers.Set("Authorization", "Bearer " + _accessToken);
    if (!flushing && !debugLogs.empty()) engine::Debug::Log("PubSubWrapper: Sending " + debugLogs);
    auto reply = HttpClientManager::Instance().PostJsonAsync(address, std::move(body), std::move(headers));
    // Failures arrive in two ways: a reply with a status outside 200 to 299 comes to the first
    // handler, while a request that got no reply comes to the second. Both end in OnPushFailed,
    // and the message is not queued again.
    auto outcome = reply.Then(
        [flushing, debugLogs](const engine::HttpResponse& response) {
            if (!IsSuccessStatus(response.status)) {
                OnPushFailed("HTTP " + std::to_string(response.status) +
                             (response.error.empty() ? "" : " " + response.error));
                return;
            }
            if (!flushing && !debugLogs.empty())
                engine::Debug::Log("PubSubWrapper: Message containing " + debugLogs + " was sent");
        },
        [](std::exception_ptr error) { OnPushFailed(engine::ExceptionMessage(error)); });
    // A flushing publish does not wait for its reply; its failure is still logged.
    if (flushing) return engine::Promise<void>::Resolved();
    return outcome;
}

// A reply that is not valid JSON is handled like one without a token. In either case the previous
// token and expiry are left untouched, since they are only replaced together at the end.
void PubSubWrapper::OnTokenReply(const std::string& body, long status, bool success) {
    std::string token;
    if (success) {
        try {
            auto root = Velkor::Libs::JSON::JSON::Parse(body);
            if (root && root.IsObject()) token = root["access_token"].Value();
        } catch (const std::exception&) {
            token.clear();
        }
    }
    if (token.empty()) {
        _isReady = false;
        engine::Debug::LogError("GetAccessToken failed : " +
                                (success ? std::string("the reply holds no access_token")
                                         : "HTTP " + std::to_string(status)));
        return;
    }
    AccessTokenResponse response{std::move(token)};
    _accessToken = std::move(response.access_token);
    // Takes over the expiry that GetJwt noted when it signed this request. It is counted from the
    // time of signing, not from the arrival of the reply.
    _tokenExpiracy = _signedExpiracy;
    _isReady = true;
}

// The exchange uses the same first-in, first-out queue as the publishes, so it waits behind those
// already queued. The message that asked for the renewal is queued only after this chain ends, so
// the two cannot block each other.
engine::Promise<void> PubSubWrapper::GetAccessToken() {
    return GetJwt()
        .Then([this](const std::string& jwt) -> engine::Promise<void> {
            // An empty JWT means LoadKey found no key file and has already logged it, so the chain
            // ends here without a request.
            if (jwt.empty()) {
                _isReady = false;
                return engine::Promise<void>::Resolved();
            }
            engine::FormFields form;
            form.Add("grant_type", "urn:ietf:params:oauth:grant-type:jwt-bearer");
            form.Add("assertion", jwt);
            return HttpClientManager::Instance()
                .PostAsync(G_API_TOKEN_AUTH_URL(), HttpBody::Form(form.UrlEncoded()))
                .Then([this](const engine::HttpResponse& response) {
                    OnTokenReply(response.Text(), response.status, IsSuccessStatus(response.status));
                });
        })
        .Then([] { _isInitializing = false; },
              [](std::exception_ptr error) {
                  // Errors from key parsing, signing and the token request all end up here. The
                  // set-up flag is cleared on this path as on the successful one; otherwise
                  // IsReady would see an attempt under way for ever.
                  _isReady = false;
                  _isInitializing = false;
                  engine::Debug::LogError("GetAccessToken failed : " + engine::ExceptionMessage(error));
              });
}

engine::Promise<KeyPtr> PubSubWrapper::LoadKey() {
    if (certificate) return engine::Promise<KeyPtr>::Resolved(certificate);
    // The worker gets its own copy, so a Configure or Reset on the main thread cannot change the
    // settings while it reads them.
    const PubSubSettings settings = Settings();
    // Links the two threads: the worker's result is posted to the main thread, which resolves this
    // promise and so runs the handler below there.
    engine::Promise<KeyRead> onMain;
    // The file and the key's decryption stay off the main thread; the outcome is taken
    // back to it before anything of the wrapper changes.
    engine::Tasks::Run([settings] {
        KeyRead read;
        auto bytes = settings.keyFile.empty() ? std::nullopt : ReadFile(settings.keyFile);
        if (!bytes) {
            read.fileMissing = true;
            return read;
        }
        auto key = engine::crypto::RsaKey::FromPkcs12(*bytes, settings.keyPassword);
        if (key)
            read.key = std::make_shared<engine::crypto::RsaKey>(std::move(*key));
        else
            read.error = key.ErrorMessage().empty() ? "the key file could not be opened" : key.ErrorMessage();
        return read;
    }).Done([onMain](const KeyRead& read) { engine::MainThread::Post([onMain, read] { onMain.Resolve(read); }); });
    return onMain.Then([this](const KeyRead& read) -> KeyPtr {
        // A missing file is an ordinary outcome with a null key, not an exception. The stored text
        // makes the next message report it, and the zero expiry makes later messages attempt a
        // renewal.
        if (read.fileMissing) {
            _unaccessiblePrivateKeyError = kKeyError;
            engine::Debug::LogError(kKeyError);
            _tokenExpiracy = 0;
            return nullptr;
        }
        // A file that exists but gives no key rejects the chain, and GetAccessToken logs the
        // reason. Nothing is cached, so the next attempt reads the file again.
        if (!read.key) throw std::runtime_error(read.error);
        certificate = read.key;
        return certificate;
    });
}

engine::Promise<std::string> PubSubWrapper::GetJwt() {
    auto& self = Instance();
    return self.LoadKey().Then([&self](const KeyPtr& key) -> std::string {
        if (!key) return "";
        auto [issued, expires] = GetExpiryAndIssueDate();
        // Kept apart from the expiry in force, because the exchange can still fail and the current
        // token must then keep its own expiry.
        self._signedExpiracy = expires;
        std::string header = "{\"typ\":\"JWT\",\"alg\":\"RS256\"}";
        std::string claims = "{\"iss\":\"";
        Velkor::Libs::JSON::JSONNode::Escape(claims, CLIENT_EMAIL());
        claims += "\",\"scope\":\"";
        Velkor::Libs::JSON::JSONNode::Escape(claims, PUB_SUB_AUTH_URL());
        claims += "\",\"aud\":\"";
        Velkor::Libs::JSON::JSONNode::Escape(claims, G_API_TOKEN_AUTH_URL());
        claims += "\",\"iat\":" + std::to_string(issued) + ",\"exp\":" + std::to_string(expires) + "}";
        // The signature covers these exact encoded bytes, so the same string is both signed and
        // sent. Joined by dots, the result has the usual JWT form of header, claims and signature.
        std::string signingInput =
            Base64UrlEncode(engine::crypto::AsBytes(header)) + "." + Base64UrlEncode(engine::crypto::AsBytes(claims));
        auto signature = key->SignSha256(engine::crypto::AsBytes(signingInput));
        return signingInput + "." + Base64UrlEncode(signature);
    });
}

// All three JWT segments go through this one helper, which keeps their encoding options the same.
std::string PubSubWrapper::Base64UrlEncode(std::span<const std::uint8_t> bytes) {
    return engine::crypto::Base64UrlEncode(bytes, false);
}

// The clock is read once so that both values share one base: issued at 1000, the token expires at
// 1000 + 3300 = 4300.
std::pair<int64_t, int64_t> PubSubWrapper::GetExpiryAndIssueDate() {
    const int64_t issued = NowSeconds();
    return {issued, issued + kTokenLifetimeSeconds};
}

}  // namespace Velkor::Cloud::Sdk::Google
