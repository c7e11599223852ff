/*
 * Gives fixed answers about the device identifier: it may not be used and there is none. Apart
 * from that, one instance is built on the first Instance() call, which initialises SharedData, and
 * its storage query is passed straight on to SharedData.
 */
#include "persistence/deviceid/DeviceIdentifierManager.h"

#include <memory>

#include "engine/core/Statics.h"
#include "persistence/shareddata/SharedData.h"

namespace Velkor::Services::ExternalServices::Analytics {

// Kept off whatever the storage permission says: the shared identifier would let events of
// different applications be joined per device.
bool DeviceIdentifierManager::CanUseDeviceIdentifier() { return false; }

std::optional<std::string> DeviceIdentifierManager::GetDeviceIdentifier() { return std::nullopt; }

namespace {
std::unique_ptr<DeviceIdentifierManager>& Slot() {
    static std::unique_ptr<DeviceIdentifierManager> instance;
    return instance;
}
const engine::StaticReset reset_([] { DeviceIdentifierManager::Reset(); });
}  // namespace

DeviceIdentifierManager& DeviceIdentifierManager::Instance() {
    if (!Slot()) {
        // Plain new, because the private constructor is out of reach of std::make_unique.
        Slot().reset(new DeviceIdentifierManager());
        Slot()->Init();
    }
    return *Slot();
}

bool DeviceIdentifierManager::HasInstance() { return Slot() != nullptr; }
// References handed out earlier by Instance() dangle after this; the next Instance() call builds
// and initialises a new object.
void DeviceIdentifierManager::Reset() { Slot().reset(); }

void DeviceIdentifierManager::Init() { DevTools::SharedData::Init(); }

bool DeviceIdentifierManager::CanUseLocalStorage() const { return DevTools::SharedData::CanShareData(); }

}  // namespace Velkor::Services::ExternalServices::Analytics
