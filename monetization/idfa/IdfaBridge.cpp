/*
 * Obtains the advertising identifier and turns the phone's reply into a consent answer. On Android
 * a request goes to the device service, hops to the main thread and ends in OnAdvertisingId, which
 * stores the identifier and then calls back. The identifier lives in one static string backed by
 * DataCache, so a later run can read it without asking.
 */
#include "monetization/idfa/IdfaBridge.h"

#include "device/sdk/AdvertisingId.h"
#include "engine/async/MainThread.h"
#include "engine/core/Debug.h"
#include "engine/core/Statics.h"
#include "engine/reflect/Reflect.h"
#include "framework/json/JSON.h"
#include "persistence/cache/DataCache.h"

namespace Velkor::IDFA {

namespace {
using Velkor::Services::DataCache;

const int registered_ = [] {
    engine::reflect::Register<IdfaEditorBridge, engine::Behaviour>("Velkor.IDFA.IdfaEditorBridge");
    engine::reflect::Register<IdfaAndroidBridge, IdfaEditorBridge>("Velkor.IDFA.IdfaAndroidBridge");
    engine::reflect::Register<IdfaInternalManager, IdfaAndroidBridge>("Velkor.IDFA.IdfaInternalManager");
    return 0;
}();

// Drops only the copy in memory; the next GetIdfa reads the cached one again.
const engine::StaticReset reset_([] { IdfaAndroidBridge::Idfa().clear(); });
}  // namespace

const char* UserConsentName(USER_CONSENT consent) {
    switch (consent) {
        case USER_CONSENT::NotDetermined: return "NotDetermined";
        case USER_CONSENT::Restricted: return "Restricted";
        case USER_CONSENT::Denied: return "Denied";
        case USER_CONSENT::Authorized: return "Authorized";
        default: return "NotSubmitted";
    }
}

void IdfaEditorBridge::AskUserConsent(ConsentCallback callback) {
    engine::Debug::Log("[IDFA] Asking developer... He said YES!");
    // Answers before returning, unlike the Android bridge, whose answer is posted to the main
    // thread.
    if (callback) callback(GetUserConsent());
}

std::string& IdfaAndroidBridge::Idfa() {
    static std::string idfa;
    return idfa;
}

void IdfaAndroidBridge::AskUserConsent(ConsentCallback callback) { RetrieveAdvertisingId(std::move(callback)); }

std::string IdfaAndroidBridge::GetIdfa() {
    // An empty identifier counts as not loaded, so the cache is consulted on each call until it
    // yields a text.
    if (Idfa().empty()) Idfa() = DataCache::GetValue(CONSENT_CACHE_KEY, Velkor::Libs::JSON::JSONNodePtr("")).Value();
    return Idfa();
}

void IdfaAndroidBridge::RetrieveAdvertisingId(ConsentCallback callback) {
    // The callback is captured by value because the reply can come after this function has
    // returned.
    device::AdvertisingId::Request([callback](const std::string& id, bool trackingEnabled, const std::string& error) {
        engine::MainThread::Post(
            [=] { OnAdvertisingId(id, trackingEnabled, error, callback); });
    });
}

void IdfaAndroidBridge::OnAdvertisingId(const std::string& id, bool trackingEnabled, const std::string& error,
                                        const ConsentCallback& callback) {
    // Stored before the callback runs, so a callback that calls GetIdfa already sees the new
    // identifier.
    Idfa() = id;
    DataCache::CacheValue(CONSENT_CACHE_KEY, Velkor::Libs::JSON::JSONNodePtr(id));
    // An error outranks the tracking flag: with an error text and trackingEnabled true the answer
    // is still NotDetermined.
    USER_CONSENT answer = !error.empty()    ? USER_CONSENT::NotDetermined
                          : trackingEnabled ? USER_CONSENT::Authorized
                                            : USER_CONSENT::Denied;
    if (callback) callback(answer);
}

}  // namespace Velkor::IDFA
