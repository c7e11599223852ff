/*
 * Makes Receiver callable by message name, so that a delivered message ends up in its list with
 * the frame and thread on which it arrived.
 */
#include "tests/device/Receiver.h"

#include <nlohmann/json.hpp>

#include "engine/async/MainThread.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"

namespace device_tests {

void Receiver::Take(const std::string& method, const std::string& text) {
    got.push_back({method, text, engine::Time::FrameCount(), engine::MainThread::IsMainThread()});
}

Receiver& MakeReceiver(const std::string& objectName) {
    return engine::SceneObject::Create(objectName).AddComponent<Receiver>();
}

namespace {
auto Registered() {
    auto reg = engine::reflect::Register<Receiver, engine::Behaviour>("device_tests.Receiver");
    // Messages are matched by these names. One that is not listed is dropped with a warning, so a
    // test that uses a new callback must add it here.
    for (const char* m : {"VideoCallBack", "AdClicked", "LoginCallBack", "GetUserInfoCallBack", "OnRatePopUpCallBack",
                          "OnDialogPopUpCallBack", "OnMessagePopUpCallBack", "_OnNotificationsSettingsChanged"})
        reg.Invokable(m, [m](Receiver& r, const engine::reflect::Json& a) { r.Take(m, a.get<std::string>()); });
    return 0;
}
// Initialising this constant runs the registration at program start, before the tests.
[[maybe_unused]] const int reg_ = Registered();
}  // namespace

}  // namespace device_tests
