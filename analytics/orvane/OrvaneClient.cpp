/*
 * Collects events and user properties, adds the device, session and play time fields, and hands
 * them to the sending methods. The first use of Common() loads or creates the record shared by all
 * clients and counts a session. SendEvent cleans the parameters and queues the event; a timer or a
 * loss of focus then sends the queue as one batch and saves both data stores. User properties skip
 * the queue, and each change sends the whole set.
 */
#include "analytics/orvane/OrvaneClient.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <random>

#include "analytics/center/AnalyticsCenter.h"
#include "analytics/orvane/Keys.h"
#include "engine/async/MainThread.h"
#include "engine/async/Tasks.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/crypto/Guid.h"
#include "engine/reflect/Reflect.h"
#include "framework/extensions/TextOf.h"
#include "framework/services/ServicesManager.h"
#include "framework/services/ServicesManagerEvents.h"
#include "framework/threading/GameTimer.h"
#include "framework/threading/MainThreadExecutor.h"
#include "persistence/cache/DataCache.h"
#include "persistence/deviceid/DeviceIdentifierManager.h"
#include "persistence/settings/ApplicationSettings.h"

namespace Velkor::Services::Analytics {

namespace {
namespace json = Velkor::Libs::JSON;
using Velkor::Services::ExternalServices::Analytics::AnalyticsCenter;
using Velkor::Services::ExternalServices::Analytics::EventParameter;
using Velkor::Services::ExternalServices::Analytics::IAnalyticsProvider;

const auto reg_ =
    engine::reflect::Register<OrvaneClient, IAnalyticsProvider>("Velkor.Services.Analytics.OrvaneClient");

// The process-wide part shared by every client.
struct StaticPart {
    std::mutex _lock;
    json::JSONPtr<CommonOrvaneDataStore> _commonDataStore;
    // UTC second at which focus was last lost; -1 means that no loss is waiting to be judged.
    int _lostFocusTsInSeconds = -1;
    std::string _sessionId;
    std::function<std::optional<std::string>()> advertisingIdSource;
};
// Built on first use, so it exists even when another static object needs it during start-up.
StaticPart& S() {
    static StaticPart s;
    return s;
}
const engine::StaticReset reset_([] {
    std::lock_guard lock(S()._lock);
    S()._commonDataStore = {};
    S()._lostFocusTsInSeconds = -1;
    S()._sessionId.clear();
    S().advertisingIdSource = nullptr;
});

// Ids come from the engine's seedable source, so a seeded run repeats exactly. A copy of
// its state is drawn from, mixed with a count of the ids drawn, so that the game's own
// random sequence is not moved on by analytics.
std::string NewGuid() {
    // Counts the ids drawn. Without it, two ids asked for while the game's generator stands still
    // would start from the same copy and be equal.
    static uint64_t drawn = 0;
    std::mt19937_64 copy = engine::Random::Generator();
    std::mt19937_64 source(copy() ^ (0x9E3779B97F4A7C15ULL * ++drawn));
    static const char* digits = "0123456789abcdef";
    std::string id;
    // Two 64-bit words give 16 hex digits each, so an id has 32 characters and no hyphens. Digits
    // are taken from the low end: a word ending in 1f starts the text with "f1".
    for (int word = 0; word < 2; ++word) {
        uint64_t bits = source();
        for (int i = 0; i < 16; ++i, bits >>= 4) id += digits[bits & 0xF];
    }
    return id;
}

std::optional<std::string> NonEmpty(const std::optional<std::string>& text) {
    return text && !text->empty() ? text : std::nullopt;
}

// An absent text becomes a monostate, which RemoveAbsent later takes out, so callers can add
// optional fields without testing each one.
OrvaneValue Value(const std::optional<std::string>& text) {
    return text ? OrvaneValue(*text) : OrvaneValue(std::monostate{});
}

// Without a source, the idfa read from the stored record is kept.
void InitializeIdfa() {
    if (!S().advertisingIdSource || !S()._commonDataStore) return;
    S()._commonDataStore->idfa = S().advertisingIdSource();
}

// Once the services are initialized the id is read at once; before that, the reading waits for
// their event.
void WatchForAdvertisingId() {
    ServicesManager* registry = ServicesManager::Instance();
    if (registry && registry->IsInitialized())
        InitializeIdfa();
    else
        ServicesManagerEvents::SubscribeOnServicesInitialized(&S(), InitializeIdfa);
}

json::JSONPtr<CommonOrvaneDataStore> LoadOrCreateCommon() {
    auto record = DataCache::GetOne<CommonOrvaneDataStore>(OrvaneClient::COMMON_DATASTORE);
    if (record) return record;
    record = json::MakeNode<CommonOrvaneDataStore>();
    record->userId = NewGuid();
    if (auto app = ApplicationController::GetSelectedApplication()) record->appSlug = app->Slug;
    // Both dates start equal. StartStaticPart then copies the current session date to the last
    // one, so a first launch reports its own creation time as the last session.
    record->installDate = record->currentSessionDate = OrvaneClient::GetCurrentUtcDateTime();
    return record;
}

// Runs once per process, before anything else of the client.
void StartStaticPart() {
    // The lock is held to the end and std::mutex is not recursive, so nothing called from here may
    // go through Common().
    std::lock_guard lock(S()._lock);
    if (S()._commonDataStore) return;
    json::JSONPtr<CommonOrvaneDataStore> record = LoadOrCreateCommon();
    // Must be set before WatchForAdvertisingId, which may call InitializeIdfa immediately and does
    // nothing there without a record.
    S()._commonDataStore = record;
    WatchForAdvertisingId();
    record->nb_sessions += 1;
    // The old current date has to move to the last one before the next line overwrites it.
    record->lastSessionDate = record->currentSessionDate;
    record->currentSessionDate = OrvaneClient::GetCurrentUtcDateTime();
    // A text missing from the stored JSON is read back as empty. Making it absent again keeps
    // empty test names out of the events.
    record->abTestName = NonEmpty(record->abTestName);
    record->abGroupName = NonEmpty(record->abGroupName);
    DataCache::CacheOne(OrvaneClient::COMMON_DATASTORE, record, -1, TIME_UNIT::Milliseconds, false);
    S()._lostFocusTsInSeconds = -1;
    S()._sessionId = NewGuid();
}

// Each type a center parameter can hold is converted to the client's own value type, which can
// also be absent.
OrvaneValue FromCenter(const EventParameter& value) {
    return std::visit([](const auto& v) -> OrvaneValue { return v; }, value);
}

std::string Underscored(std::string key) {
    for (char& c : key)
        if (c == ' ') c = '_';
    return key;
}

bool Contains(const std::vector<std::string>& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Moves a caller's use of a reserved key under "custom_", replacing what is there.
void MoveToCustom(OrvaneParameters& parameters, const std::string& key) {
    const OrvaneValue* value = parameters.Find(key);
    if (!value) return;
    // Copied first, because the pointer leads into the map and must not be used after the Remove.
    OrvaneValue kept = *value;
    parameters.Remove(key);
    parameters.Set("custom_" + key, std::move(kept));
}

std::string TextOfValue(const OrvaneValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
                return "";
            else
                return Velkor::Tools::Extensions::TextOf(v);
        },
        value);
}

void RemoveAbsent(OrvaneParameters& parameters) {
    for (const auto& key : parameters.Keys())
        if (std::holds_alternative<std::monostate>(*parameters.Find(key))) parameters.Remove(key);
}

std::vector<std::string> SplitAtBlanks(const std::string& text) {
    // Starts with one empty part, so an empty text gives one part, and two blanks in a row give an
    // empty part between them.
    std::vector<std::string> parts{""};
    for (char c : text) {
        if (c == ' ')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}
}  // namespace

// ---- static part ---------------------------------------------------------------------------

std::string OrvaneClient::GetUserId() { return Common().userId.value_or(""); }

CommonOrvaneDataStore& OrvaneClient::Common() {
    StartStaticPart();
    return *S()._commonDataStore;
}

// Unlike Common(), this does not create the record, so the result is null until a client has used
// it.
const CommonOrvaneDataStore* OrvaneClient::CommonDataStore() { return S()._commonDataStore.get(); }
const std::string& OrvaneClient::SessionId() { return S()._sessionId; }

// Setting the source does not read it. It has to be in place before InitializeIdfa runs for the id
// to reach the record.
void OrvaneClient::SetAdvertisingIdSource(std::function<std::optional<std::string>()> source) {
    S().advertisingIdSource = std::move(source);
}

std::string OrvaneClient::GetCurrentUtcDateTime() {
    // Whole seconds: the division drops the milliseconds. A four-digit year gives 20 characters,
    // which fit the buffer with their terminator.
    std::time_t seconds = static_cast<std::time_t>(engine::Time::UtcNowMs() / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

int OrvaneClient::GetCurrentUtcTimestampInSeconds() { return static_cast<int>(engine::Time::UtcNowMs() / 1000); }

// ---- start of a client ---------------------------------------------------------------------

void OrvaneClient::Init(AnalyticsConfigTemplate* config) {
    if (_isReady) return;
    // Called for its effect: the shared record and the session id must exist before the handlers
    // below and the first save.
    Common();
    // The handlers run later than this call, so they hold the client through a Ref and test it
    // before each use.
    engine::Ref<OrvaneClient> self(*this);
    Velkor::Tools::MainThreadExecutor::ExecuteOnEachApplicationFocus([self](bool hasFocus) {
        if (self && !hasFocus) self->FlushBatching();
    });
    Velkor::Tools::MainThreadExecutor::ExecuteOnEachApplicationFocus([self](bool hasFocus) {
        if (self) self->OnAppFocusChanged(hasFocus);
    });
    configuration = config;
    dataStore = DataCache::GetOne<SpecificOrvaneDataStore>(DATASTORE());
    // A first start has no stored record for this client and begins with an empty one, which the
    // next line saves.
    if (!dataStore) dataStore = json::MakeNode<SpecificOrvaneDataStore>();
    SaveDataStoreState();
    ServicesManagerEvents::SubscribeOnServicesInitialized(this, [self] {
        if (self) self->OnServicesManagerInitialized();
    });
}

void OrvaneClient::OnServicesManagerInitialized() {
    ServicesManager* registry = ServicesManager::Instance();
    AnalyticsCenter* center = registry ? registry->GetService<AnalyticsCenter>() : nullptr;
    if (!center) return;
    _analyticsCenter = center;
    // For this client an empty text stores nothing: StoreUserProperty skips it and just sends the
    // current set. The property therefore announces the user before the session event.
    center->SetUserProperty("init", std::string(), {Name()});
    center->SendEvent(Keys::INIT_EVENT_NAME, {Name()}, 1);
}

// Called by Init and after each batch. Totals and properties changed in between are in memory
// until the next call.
void OrvaneClient::SaveDataStoreState() {
    if (dataStore) DataCache::CacheOne(DATASTORE(), dataStore, -1, TIME_UNIT::Milliseconds, false);
    if (S()._commonDataStore)
        DataCache::CacheOne(COMMON_DATASTORE, S()._commonDataStore, -1, TIME_UNIT::Milliseconds, false);
}

// ---- events --------------------------------------------------------------------------------

namespace {
// Reserved keys of callers move under "custom_"; a purchase passes only with all six
// transaction keys, whatever its name. Returns the event's name as it now stands.
std::string RenameReservedKeys(std::string name, OrvaneParameters& p) {
    // Runs before the transaction keys are counted. Example: a "purchase" with five of the six
    // keys has those five moved under "custom_" and is itself renamed "custom_purchase".
    for (const auto& reserved : Keys::eventReservedKeys) MoveToCustom(p, reserved);
    int transactionKeys = 0;
    for (const auto& k : Keys::transacReservedKeys) transactionKeys += p.Find(k) ? 1 : 0;
    if (transactionKeys == static_cast<int>(Keys::transacReservedKeys.size())) return name;
    for (const auto& k : Keys::transacReservedKeys) MoveToCustom(p, k);
    return name == Keys::TRANSAC_EVENT_NAME ? "custom_" + name : name;
}

// "ab <test> <group>" names the current A/B test.
void ReadAbTest(const std::string& name, CommonOrvaneDataStore& common) {
    // "ab color blue" sets the test "color" and the group "blue". A name with more or fewer than
    // three parts leaves the current test unchanged.
    if (name.rfind("ab ", 0) != 0) return;
    auto parts = SplitAtBlanks(name);
    if (parts.size() != 3) return;
    common.abTestName = parts[1];
    common.abGroupName = parts[2];
}
}  // namespace

void OrvaneClient::SendEvent(const std::string& key, float value, const EventParameters& parameters) {
    CommonOrvaneDataStore& common = Common();
    OrvaneParameters p;
    // Blanks are replaced before the reserved keys are checked, so "user id" becomes "user_id" and
    // then "custom_user_id" instead of slipping past the check.
    for (const auto& [k, v] : parameters) p.Set(Underscored(k), FromCenter(v));
    std::string name = RenameReservedKeys(key, p);
    // Read before the mandatory fields are added, so the event that names a test already carries
    // it.
    ReadAbTest(name, common);
    // Comes after the renaming, when the callers' values have left these keys free.
    AddMandatoryFields(p);
    RemoveAbsent(p);
    QueueEvent({name, value, std::move(p)});
}

void OrvaneClient::AddMandatoryFields(OrvaneParameters& p) {
    const CommonOrvaneDataStore& common = Common();
    p.Add(Keys::AB_TEST_NAME, Value(common.abTestName));
    p.Add(Keys::AB_GROUP_NAME, Value(common.abGroupName));
    p.Add(Keys::DATE, GetCurrentUtcDateTime());
    p.Add(Keys::APP_SLUG, Value(common.appSlug));
    p.Add(Keys::PLATFORM, std::string("android"));
    p.Add(Keys::USER_ID, Value(common.userId));
    p.Add(Keys::IDFA, Value(common.idfa));
    p.Add("velkor_device_id", Value(Velkor::Services::ExternalServices::Analytics::DeviceIdentifierManager::GetDeviceIdentifier()));
    p.Add(Keys::SESSION_ID, S()._sessionId);
    p.Add(Keys::SESSION_NB, common.nb_sessions);
    // Cut to whole seconds: 12.9 is sent as 12.
    p.Add(Keys::SESSION_PLAY_TIME, static_cast<int>(Velkor::Tools::GameTimer::GetTime()));
    p.Add(Keys::TOTAL_PLAY_TIME, static_cast<int>(GetAndUpdateTotalPlayTime()));
    p.Add(Keys::APP_VERSION, engine::Application::Version());
}

void OrvaneClient::QueueEvent(OrvaneEvent event) {
    bool start = false;
    {
        std::lock_guard lock(_eventsLock);
        _eventsList.push_back(std::move(event));
        // The flag is raised with the first waiting event and lowered when the list is taken.
        // Testing and raising it under one lock lets just one caller start the timer, however many
        // threads queue at once.
        start = !_isBatching;
        if (start) _isBatching = true;
    }
    if (start) StartBatchTimer();
}

// The delay may end on another thread, so the batch is posted to the main thread, where the client
// is tested again before use.
void OrvaneClient::StartBatchTimer() {
    engine::Ref<OrvaneClient> self(*this);
    engine::Tasks::Delay(BATCH_MS).Then([self] {
        engine::MainThread::Post([self] {
            if (self) self->EndBatch(false);
        });
    });
}

// The events are taken under the lock and sent outside it, so a client that queues from
// inside its own sending cannot lock itself out.
void OrvaneClient::EndBatch(bool flushing) {
    std::vector<OrvaneEvent> events;
    {
        std::lock_guard lock(_eventsLock);
        // A flush does not cancel the timer already running. When that timer fires, it finds an
        // empty list and returns, or sends what has been queued since.
        if (flushing && !_isBatching) return;
        if (!flushing && _eventsList.empty()) return;
        // The swap leaves the member list empty, so events queued during the sending start the
        // next batch.
        events.swap(_eventsList);
        _isBatching = false;
    }
    if (flushing && debugLogEvents)
        engine::Debug::Log(Name() + " - FlushBatching: sending " + std::to_string(events.size()) + " events");
    SendFinalEvents(std::move(events), flushing);
    // Saved after the sending, so the play time added while the events were built is stored with
    // them.
    SaveDataStoreState();
}

void OrvaneClient::FlushBatching() { EndBatch(true); }

void OrvaneClient::OnAppFocusChanged(bool hasFocus) {
    if (!hasFocus) {
        S()._lostFocusTsInSeconds = GetCurrentUtcTimestampInSeconds();
        return;
    }
    // The noted time is shared by all clients. The first handler to renew the id sets it back to
    // -1, so the handlers of other clients return here and one absence gives one new id.
    if (S()._lostFocusTsInSeconds == -1) return;
    // An absence one second below the limit keeps the session; one of exactly the limit starts a
    // new id. The session count is not raised here, as it counts process starts.
    if (GetCurrentUtcTimestampInSeconds() - S()._lostFocusTsInSeconds < NEW_SESSION_AFTER_SECONDS) return;
    if (debugLogEvents)
        engine::Debug::Log("Updating the Orvane session_id because the app was on background for more than 10 min.");
    S()._sessionId = NewGuid();
    S()._lostFocusTsInSeconds = -1;
}

// ---- purchases and user properties ---------------------------------------------------------

void OrvaneClient::SendTransaction(const std::string& productId, const std::string& currencyCode, int quantity,
                                   double unitPrice, const std::string& transactionId, const std::string&,
                                   const std::string&, const std::string& otherInfos) {
    // Amounts are in hundredths of the currency unit: a unit price of 2.50 and a quantity of 3
    // give 250 and 750.
    const double cents = unitPrice * 100;
    const double total = cents * quantity;
    if (_analyticsCenter) {
        auto p = std::make_shared<EventParameters>();
        (*p)[Keys::PROD_ID] = productId;
        (*p)[Keys::CURR_CODE] = currencyCode;
        (*p)[Keys::QTY] = quantity;
        (*p)[Keys::U_PRICE] = static_cast<float>(cents);
        (*p)[Keys::IAP_REVENUE] = static_cast<float>(total);
        (*p)[Keys::TRANSAC_ID] = transactionId;
        (*p)[Keys::TRANSAC_OTHER_INFOS] = otherInfos;
        // The event carries all six transaction keys, so RenameReservedKeys leaves its name and
        // keys alone when it reaches SendEvent.
        _analyticsCenter->SendEvent(Keys::TRANSAC_EVENT_NAME, {Name()}, 0, p);
    }
    if (!dataStore) dataStore = json::MakeNode<SpecificOrvaneDataStore>();
    // Counted even without a center, when no purchase event is sent. The sum is in hundredths and
    // takes no account of the currency code.
    dataStore->ltv_iap += total;
    SendAllUserProperties(GenerateUserPropPayload());
}

void OrvaneClient::StoreUserProperty(const std::string& name, const std::optional<std::string>& text) {
    // With no text or an empty name nothing is stored, yet the current properties are still sent
    // below.
    if (text && !name.empty()) {
        std::string stored = name;
        if (Contains(Keys::userPropReservedKeys, name)) {
            engine::Debug::LogWarning("The key '" + name + "' can't be used for an user property, it will be renamed 'custom_" +
                                      name + "'.");
            // For example, "country" is stored as "custom_country", so it cannot replace the
            // client's own field in the payload.
            stored = "custom_" + name;
        }
        if (!dataStore) dataStore = json::MakeNode<SpecificOrvaneDataStore>();
        dataStore->userProperties.Set(stored, *text);
    }
    SendAllUserProperties(GenerateUserPropPayload());
}

void OrvaneClient::SetUserProperty(const std::string& name, int value) {
    StoreUserProperty(name, Velkor::Tools::Extensions::TextOf(value));
}
void OrvaneClient::SetUserProperty(const std::string& name, float value) {
    StoreUserProperty(name, Velkor::Tools::Extensions::TextOf(value));
}
void OrvaneClient::SetUserProperty(const std::string& name, const std::string& value) {
    // An empty value does not erase a property stored earlier under this name; it only triggers a
    // sending.
    StoreUserProperty(name, value.empty() ? std::nullopt : std::optional<std::string>(value));
}
void OrvaneClient::SetUserProperty(const std::string& name, bool value) {
    StoreUserProperty(name, Velkor::Tools::Extensions::TextOf(value));
}

// More than a read: it may start the shared part, and it moves the total play time forward.
OrvaneParameters OrvaneClient::GenerateUserPropPayload() {
    CommonOrvaneDataStore& c = Common();
    OrvaneParameters p;
    p.Add(Keys::USER_ID, Value(c.userId));
    p.Add(Keys::APP_SLUG, Value(c.appSlug));
    p.Add(Keys::PLATFORM, std::string("android"));
    p.Add(Keys::IDFA, Value(c.idfa));
    p.Add(Keys::ADID, Value(c.adid));
    p.Add(Keys::COUNTRY, Value(c.country));
    p.Add(Keys::GENDER, Value(c.gender));
    p.Add(Keys::NB_SESSIONS, c.nb_sessions);
    p.Add(Keys::TOTAL_PLAY_TIME, static_cast<int>(GetAndUpdateTotalPlayTime()));
    p.Add(Keys::LTV_IAP, dataStore ? dataStore->ltv_iap : 0.0);
    p.Add(Keys::LAST_SESSION_DATE, Value(c.lastSessionDate));
    p.Add(Keys::INSTALL_DATE, Value(c.installDate));
    p.Add(Keys::CLIENT_TMSTP, GetCurrentUtcTimestampInSeconds());
    // The stored properties come after the fixed fields. Their reserved names were changed when
    // they were stored, so they add to those fields.
    if (dataStore)
        for (const auto& [name, text] : dataStore->userProperties) p.Set(name, text);
    RemoveAbsent(p);
    return p;
}

float OrvaneClient::GetAndUpdateTotalPlayTime() {
    if (!dataStore) dataStore = json::MakeNode<SpecificOrvaneDataStore>();
    const float now = Velkor::Tools::GameTimer::GetTime();
    // Adds just the time since the previous call, so asking often does not count it twice: calls
    // at 30 and 50 seconds make the second one add 20.
    dataStore->totalPlayTime += now - _previousSessionTime;
    _previousSessionTime = now;
    return dataStore->totalPlayTime;
}

std::optional<std::string> OrvaneClient::GenerateEventsLogs(const std::vector<OrvaneEvent>& events) const {
    if (!debugLogEvents) return std::nullopt;
    // Two events "a" and "b", the first with the id "7", give "events [a_7, b_]"; a single event
    // or none starts with "event [".
    std::string text = events.size() > 1 ? "events [" : "event [";
    for (std::size_t i = 0; i < events.size(); ++i) {
        const OrvaneValue* id = events[i].parameters.Find(Keys::EVENT_ID);
        text += (i ? ", " : "") + events[i].name + "_" + (id ? TextOfValue(*id) : "");
    }
    return text + "]";
}

std::optional<std::string> OrvaneClient::GenerateUserPropLogs() const {
    if (!debugLogEvents) return std::nullopt;
    // A new id each time keeps the log names of separate sendings apart.
    return "userProperty_" + engine::crypto::Guid::New().ToHyphenated();
}

}  // namespace Velkor::Services::Analytics
