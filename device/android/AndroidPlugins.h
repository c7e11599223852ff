#pragma once
#include <deque>
#include <map>
#include <string>

#include "device/CallLog.h"
#include "device/java/JavaObject.h"

namespace device {

// The phone's vibrator service, as getSystemService("vibrator") hands it out.
class VibratorService : public java::JavaObject {
public:
    static constexpr const char* kClassName = "android.os.Vibrator";
    VibratorService();
    CallLog& Log() { return log_; }

private:
    CallLog log_;
};

// The region plug-in: new RegionBridge(), then isInEurope / getIsoCode / getTimeZone, each
// given the activity. Answers from the profile's inEurope; no answer there makes it fail.
class RegionPlugin {
public:
    static constexpr const char* kClassName = "com.velkor.tessikandroid.geolocation.RegionBridge";
    static void Register();
    static CallLog& Log();
};

// The native dialog plug-in: five statics; each dialog answers its receiver object with the
// pressed button's index.
class PopupPlugin {
public:
    static constexpr const char* kClassName = "com.kvel.nativepopup.PopupManager";
    enum class Kind { Rate, Dialog, Message };
    static void Register();
    static CallLog& Log();
    // The next dialog of that kind answers `answer` ("0", "1", "2", any text, "never" or
    // "error") instead of the profile's.
    static void ScriptAnswer(Kind kind, std::string answer);
    static void Reset();
};

// android.os.Environment's external storage: an empty path, writes not permitted.
class StoragePlugin {
public:
    static constexpr const char* kEnvironmentClass = "android.os.Environment";
    static constexpr const char* kWritePermission = "android.permission.WRITE_EXTERNAL_STORAGE";
    static void Register();
};

// java.lang.System: "exit"(int) records the status and ends the run the way the app ends
// one (the application's quit), instead of killing the process under the engine.
class SystemPlugin {
public:
    static constexpr const char* kClassName = "java.lang.System";
    static void Register();
    static CallLog& Log();
};

}  // namespace device
