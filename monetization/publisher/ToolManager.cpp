/*
 * Carries the phone helpers of ToolManager to the Android activity. The manager forwards to
 * ToolAndroid, and that calls the Java method through AndroidBridge without keeping state or
 * returning a result.
 */
#include "monetization/publisher/ToolManager.h"

#include "engine/core/Statics.h"
#include "engine/reflect/Reflect.h"
#include "monetization/publisher/AndroidBridge.h"

namespace Kx {

namespace {
AndroidBridge& Bridge() { return AndroidBridge::Instance(); }
// Must equal "Kx." + "Tool" + "Android", the name the set-up asks for.
const PlatformClass<ToolAndroid> android_("Kx.ToolAndroid");
const PlatformClass<ToolPc> pc_("Kx.ToolPc");
const auto reg_ = engine::reflect::Register<ToolManager, engine::Behaviour>("Kx.ToolManager");
[[maybe_unused]] const engine::StaticReset reset_([] { ToolManager::ResetInstance(); });
}  // namespace

void ToolManager::init() {
    // A found implementation stays; this one is made just when the lookup gave none.
    if (!mInterface) mInterface = std::make_unique<ToolAndroid>();
}

void ToolAndroid::ShockPhone() { Bridge().CallFun("shockPhone"); }
void ToolAndroid::ApplicationExit() { Bridge().CallFun("applicationExit"); }
void ToolAndroid::SetKeyEnable() { Bridge().CallFun("setKeyEnable"); }
void ToolAndroid::ShowToast(const std::string& str) { Bridge().CallFun("showToast", str); }

}  // namespace Kx
