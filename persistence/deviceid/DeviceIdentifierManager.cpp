#include "persistence/deviceid/DeviceIdentifierManager.h"

namespace Velkor::Services::ExternalServices::Analytics {

// Kept off whatever the storage permission says: the shared identifier would let events of
// different applications be joined per device.
bool DeviceIdentifierManager::CanUseDeviceIdentifier() { return false; }

std::optional<std::string> DeviceIdentifierManager::GetDeviceIdentifier() { return std::nullopt; }

}  // namespace Velkor::Services::ExternalServices::Analytics
