#include "monetization/publisher/AndroidBridge.h"

#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/Statics.h"

namespace Kx {

namespace {
// The simulated phone gets a fresh activity between tests; the bridge must not keep the old one.
[[maybe_unused]] const engine::StaticReset reset_([] { AndroidBridge::Reset(); });
}  // namespace

void AndroidBridge::OnSingletonInit() {
    const auto& player = device::java::FindClass(device::java::kPlayerClass);
    curActivity = player.GetStatic<device::java::JavaRef>(device::java::kCurrentActivityField);
    if (!curActivity) throw std::runtime_error("AndroidManger curActivity is null !");
}

device::java::JavaValue DicToMap(const std::optional<StringDict>& dictionary) {
    if (!dictionary || engine::Application::Platform() != engine::RuntimePlatform::Android) return {};
    auto map = device::java::New(device::java::JavaHashMap::kClassName);
    for (const auto& [key, value] : *dictionary) map->Call<device::java::JavaValue>("put", key, value);
    return device::java::JavaValue(map);
}

}  // namespace Kx
