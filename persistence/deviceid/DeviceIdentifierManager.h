#pragma once
#include <optional>
#include <string>

namespace Velkor::Services::ExternalServices::Analytics {

// Whether an identifier shared between the maker's applications may be sent, and which.
// This game shares none: the answer is no, and there is no identifier.
class DeviceIdentifierManager {
public:
    static inline const std::string SHARED_DATA_KEY = "VelkorDeviceId";

    static bool CanUseDeviceIdentifier();
    static std::optional<std::string> GetDeviceIdentifier();

    // The instance side sits on the shared data store, which stays switched off.
    static DeviceIdentifierManager& Instance();
    void Init();
    bool CanUseLocalStorage() const;
    static bool HasInstance();
    static void Reset();

private:
    DeviceIdentifierManager() = default;
};

}  // namespace Velkor::Services::ExternalServices::Analytics
