/*
 * Keeps the simulated device's activity, vibrator and availability flag in one shared state, and
 * puts the device's parts back to their defaults in Reset. Reset runs once during static
 * initialisation and again with the engine's static resets. Java reads of the current activity go
 * through the same shared state, so they follow a reset or a change of availability.
 */
#include "device/Device.h"

#include "device/AdOverlay.h"
#include "device/MessagePump.h"
#include "device/Profile.h"
#include "device/android/AndroidPlugins.h"
#include "device/android/PublisherActivity.h"
#include "device/java/SendMessage.h"
#include "device/sdk/AdvertisingId.h"
#include "device/sdk/AttributionSdk.h"
#include "device/sdk/GameStats.h"
#include "device/sdk/LocalNotifications.h"
#include "device/sdk/MediationSdk.h"
#include "engine/core/Statics.h"

namespace device {

namespace {
struct State {
    std::shared_ptr<PublisherActivity> activity;
    std::shared_ptr<VibratorService> vibrator;
    bool activityAvailable = true;
};
// Built on first use, because Reset already needs it during static initialisation.
State& S() {
    static State s;
    return s;
}

void RegisterBuiltIns() {
    auto map = std::make_unique<java::JavaClass>(java::JavaHashMap::kClassName);
    map->DefineConstructor({}, [](const java::JavaArgs&) { return std::make_shared<java::JavaHashMap>(); });
    java::RegisterClass(std::move(map));

    auto player = std::make_unique<java::JavaClass>(java::kPlayerClass);
    // The getter looks at the state when it is called instead of capturing an activity, so it
    // yields the one from the latest Reset, or an empty value while the activity is unavailable.
    player->DefineField(java::kCurrentActivityField, [] {
        return S().activityAvailable ? java::JavaValue(S().activity) : java::JavaValue();
    });
    java::RegisterClass(std::move(player));

    RegionPlugin::Register();
    PopupPlugin::Register();
    StoragePlugin::Register();
    SystemPlugin::Register();
}

// Answers in flight on worker threads finish before the scenes they may touch are torn
// down; the rest resets after the teardown, so calls made from OnDestroy hooks do not land
// in the next test's logs.
[[maybe_unused]] const engine::StaticReset joinWorkers_([] { AdvertisingId::WaitForWorkers(); }, -150);
[[maybe_unused]] const engine::StaticReset reset_([] { Device::Reset(); });
// A process that never runs the static resets (the app) still starts with a device.
[[maybe_unused]] const bool booted_ = (Device::Reset(), true);
}  // namespace

void Device::Reset() {
    AdvertisingId::Reset();
    MessagePump::Reset();
    Profile::Set(Profile{});
    S().activity = std::make_shared<PublisherActivity>();
    S().vibrator = std::make_shared<VibratorService>();
    S().activityAvailable = true;
    RegisterBuiltIns();
    RegionPlugin::Log().Clear();
    PopupPlugin::Reset();
    java::SentMessages().Clear();
    AdOverlay::Reset();
    GameStats::Reset();
    MediationSdk::Reset();
    AttributionSdk::Reset();
    LocalNotifications::Reset();
}

// Reset swaps in a new activity, so this reference can dangle afterwards; code that spans a reset
// should hold ActivityRef instead.
PublisherActivity& Device::Activity() { return *S().activity; }
std::shared_ptr<PublisherActivity> Device::ActivityRef() { return S().activity; }
// Changes only what the Java field yields: Activity and ActivityRef still return the object.
void Device::SetActivityAvailable(bool available) { S().activityAvailable = available; }
std::shared_ptr<VibratorService> Device::Vibrator() { return S().vibrator; }
CallLog& Device::Vibrations() { return S().vibrator->Log(); }

// The storage write permission is refused whatever the profile says, notifications follow the
// current profile, and any other name, even an unknown one, counts as granted.
bool Device::PermissionGranted(const std::string& permission) {
    if (permission == StoragePlugin::kWritePermission) return false;
    if (permission == "android.permission.POST_NOTIFICATIONS") return Profile::Current().notificationsPermitted;
    return true;
}

}  // namespace device
