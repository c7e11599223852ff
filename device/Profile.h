#pragma once
#include <map>
#include <optional>
#include <string>

#include "device/MessagePump.h"

namespace device {

// What a rewarded ad reports: completed, skipped, completed but only after a long wait
// (the player left it running), or nothing at all.
enum class AdResult { True, False, Late, Never };

struct PlacementProfile {
    bool ready = true;
    bool exists = true;
    // The level rule: shown at levels >= openFromLevel, every openEvery levels from there.
    bool openInLevel = true;
    int openFromLevel = 0;
    int openEvery = 1;
    // Rewarded placements answer "ADManager"."VideoCallBack"; others do not.
    std::optional<bool> rewarded;
    AdResult result = AdResult::True;
    int resultAfterFrames = 60;
    int lateAfterFrames = 600;
    std::map<std::string, std::string> params;  // getAdPositionParam answers

    bool OpensAtLevel(int level) const;
};

struct AdUnitProfile {
    bool fill = true;
    int errorCode = 204;
    int loadAfterFrames = 1;
    bool displays = true;
    int showFrames = 1;        // frames between displayed and hidden
    bool rewards = true;       // rewarded units only
    std::string rewardLabel = "coins";
    int rewardAmount = 1;
};

struct MediationProfile {
    std::string consentDialogState = "doesNotApply";  // "unknown", "applies", "doesNotApply"
    int initAfterFrames = 1;
    AdUnitProfile interstitial;
    AdUnitProfile rewarded;
    AdUnitProfile banner;
};

struct NotificationProfile {
    std::string permissionAnswer = "1";  // the text sent back; "never" sends nothing
    std::optional<std::string> launchData;
};

struct AdvertisingIdProfile {
    std::string id = "38400000-8cf0-11bd-b23e-10b96e40000d";
    bool trackingEnabled = true;
    std::string error;
    std::string reply = "worker";  // "main", "worker" (another thread) or "never"
};

struct DialogProfile {
    // The pressed button index sent back, "never" for no answer, "error" for a Java failure.
    std::string rate = "0";
    std::string dialog = "0";
    std::string message = "0";
    int afterFrames = 0;
};

struct SocialProfile {
    std::string login = "true";
    std::string userInfo = "{}#true";
};

// The simulated phone: channel, ids, ads, region and the answers of every SDK. Every key
// of the JSON form is optional; unknown keys are an error naming the key, so a typo in a
// device file cannot silently fall back to a default.
class Profile {
public:
    std::string channel = "pemra";
    std::string projectId = "10001";
    std::string appId = "20001";
    bool supportExit = false;
    bool moreGameButton = true;
    bool auditSwitch = false;
    int netState = 1;
    int videoLimitOpenNum = 10;
    std::string crossPromotionXml;
    std::optional<bool> inEurope = false;  // empty: the region plug-in fails
    bool vibrator = true;
    bool notificationsPermitted = true;
    std::string language = "English";
    std::string externalStorage;
    std::map<std::string, PlacementProfile> placements{{"*", PlacementProfile{}}};
    MediationProfile mediation;
    NotificationProfile notifications;
    AdvertisingIdProfile advertisingId;
    DialogProfile dialogs;
    SocialProfile social;

    // The placement's entry, or the "*" entry for placements not listed.
    const PlacementProfile& Placement(const std::string& name) const;
    // An entry for `name` to change, starting as a copy of "*".
    PlacementProfile& EditPlacement(const std::string& name);
    // The reply of a rewarded placement's result, by its result and latency.
    Reply ResultReply(const std::string& placement) const;

    // Throws std::runtime_error naming the file, the bad key or the bad value.
    static Profile Parse(const std::string& jsonText);
    static Profile FromFile(const std::string& path);

    // Reads the file and makes it the device's profile (`golf --device FILE`).
    static Profile& Load(const std::string& path);
    static Profile& Current();
    static void Set(Profile profile);
};

bool IsRewardedPlacement(const std::string& placement);

}  // namespace device
