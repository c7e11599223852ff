/*
 * Sends statistics events to the Android activity. TjManager forwards to TjAndroid, which holds no
 * data and calls the Java method of the given name through AndroidBridge. Nothing is queued or
 * returned here, so the Java calls are made in the order the game makes them.
 */
#include "monetization/publisher/TjManager.h"

#include "engine/core/Statics.h"
#include "engine/reflect/Reflect.h"

namespace Kx {

namespace {
AndroidBridge& Bridge() { return AndroidBridge::Instance(); }
// Instance() looks for "Kx." + "Tj" + "Android", the tag being "TjManager" without "Manager".
const PlatformClass<TjAndroid> android_("Kx.TjAndroid");
const PlatformClass<TjPc> pc_("Kx.TjPc");
const auto reg_ = engine::reflect::Register<TjManager, engine::Behaviour>("Kx.TjManager");
[[maybe_unused]] const engine::StaticReset reset_([] { TjManager::ResetInstance(); });
}  // namespace

void TjManager::init() {
    // Makes the same class directly when the lookup by name left mInterface empty.
    if (!mInterface) mInterface = std::make_unique<TjAndroid>();
}

// The three overloads call one Java name; the arguments alone tell them apart.
void TjAndroid::TJCustomEvent(const std::string& eventId) { Bridge().CallFun("TJCustomEvent", eventId); }
void TjAndroid::TJCustomEvent(const std::string& eventId, const std::string& label) {
    Bridge().CallFun("TJCustomEvent", eventId, label);
}
void TjAndroid::TJCustomEvent(const std::string& eventId, const std::optional<StringDict>& attributes) {
    // Without a dictionary the second argument is a Java null, not a missing one, so this stays a
    // call with two arguments.
    Bridge().CallFun("TJCustomEvent", eventId, DicToMap(attributes));
}
void TjAndroid::TJEventValue(const std::string& eventId, const std::optional<StringDict>& attributes, int duration) {
    Bridge().CallFun("TJEventValue", eventId, DicToMap(attributes), duration);
}
void TjAndroid::StartLevel(const std::string& level) { Bridge().CallFun("startLevel", level); }
void TjAndroid::FinishLevel(const std::string& level, const std::string& score) {
    Bridge().CallFun("finishLevel", level, score);
}
void TjAndroid::FailLevel(const std::string& level, const std::string& score) {
    Bridge().CallFun("failLevel", level, score);
}
void TjAndroid::onPageStart(const std::string& sid) { Bridge().CallFun("onPageStart", sid); }
void TjAndroid::onPageEnd(const std::string& sid) { Bridge().CallFun("onPageEnd", sid); }

}  // namespace Kx
