#pragma once
#include <memory>
#include <optional>
#include <string>

#include "device/java/JavaObject.h"

namespace Velkor::Services::ExternalServices::GDPR {

// The region test with fixed answers, and the cache every bridge shares: the region is
// asked once per process.
class EditorGDPRBridge {
public:
    virtual ~EditorGDPRBridge() = default;
    virtual bool IsInEurope();
    virtual std::string GetIsoCode();
    virtual std::string GetTimeZone();

    // A region query that fails counts as Europe: asking a player who is not there costs
    // one pop-up, not asking one who is would break the law the pop-up is for.
    bool IsUserInEurope();

protected:
    std::optional<bool> _isUserInEurope;
};

// Asks the maker's Android region plug-in, given the current activity.
class AndroidGDPRBridge : public EditorGDPRBridge {
public:
    static constexpr const char* kBridgeClass = "com.velkor.tessikandroid.geolocation.RegionBridge";
    bool IsInEurope() override;
    std::string GetIsoCode() override;
    std::string GetTimeZone() override;

    template <class T>
    T CallNativeMethod(const std::string& method) {
        SetUp();
        return _bridge->template Call<T>(method, _activity);
    }

private:
    void SetUp();
    device::java::JavaRef _activity;
    device::java::JavaRef _bridge;
};

class GDPRBridge : public AndroidGDPRBridge {
public:
    static GDPRBridge& Instance();
};

}  // namespace Velkor::Services::ExternalServices::GDPR
