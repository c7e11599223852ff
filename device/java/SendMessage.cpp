/*
 * Carries text messages from any thread to scene objects: each send is logged at once, then posted
 * to the main thread, where the target's components are tried in turn.
 */
#include "device/java/SendMessage.h"

#include <nlohmann/json.hpp>

#include "engine/async/MainThread.h"
#include "engine/core/Debug.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"

namespace device::java {

CallLog& SentMessages() {
    static CallLog log;
    return log;
}

namespace {
// The name is looked up on delivery, not on sending, so what counts is the scene at that moment.
void Deliver(const std::string& objectName, const std::string& method, const std::string& text) {
    engine::SceneObject* target = engine::SceneObject::Find(objectName);
    if (!target) {
        engine::Debug::LogWarning("SendMessage: no object named \"" + objectName + "\"; " + method + " dropped");
        return;
    }
    bool delivered = false;
    // A snapshot, since a receiver may add or remove components while handling the message.
    std::vector<engine::Object*> components;
    for (auto& c : target->Components()) components.push_back(c.get());
    // A component destroyed by an earlier receiver is skipped; one success is enough to avoid the
    // warning.
    for (auto* c : components)
        if (!c->IsDestroyed() && engine::reflect::Invoke(*c, method, text)) delivered = true;
    if (!delivered)
        engine::Debug::LogWarning("SendMessage " + method + " has no receiver on \"" + objectName + "\"");
}
}  // namespace

void SendMessage(std::string objectName, std::string method, std::string text) {
    // Must come before the post, whose captures move the three strings away.
    SentMessages().Record(objectName, method, {JavaValue(text)});
    engine::MainThread::Post([objectName = std::move(objectName), method = std::move(method), text = std::move(text)] {
        Deliver(objectName, method, text);
    });
}

}  // namespace device::java
