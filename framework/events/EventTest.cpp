/*
 * Demonstrates filtered listening: the button methods send a message through the dispatcher, and
 * EventTest logs it if its flag is set. Start must have run before a button is pressed, or the
 * trigger finds no listener.
 */
#include "framework/events/EventTest.h"

#include "engine/core/Debug.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"
#include "framework/events/EventDispatcher.h"

namespace Velkor::Tools {

namespace {
const auto buttonReg = engine::reflect::Register<ButtonScript, engine::Behaviour>("Velkor.Tools.ButtonScript")
                           .Method("TriggerAndShouldShow", &ButtonScript::TriggerAndShouldShow)
                           .Method("TriggerAndShouldNotShow", &ButtonScript::TriggerAndShouldNotShow);
const auto testReg = engine::reflect::Register<EventTest, engine::Behaviour>("Velkor.Tools.EventTest");
}  // namespace

void ButtonScript::TriggerAndShouldShow() {
    EventDispatcher::Trigger("trigger", EventTestMessage{true, "the message should be shown"});
}

void ButtonScript::TriggerAndShouldNotShow() {
    // The handler is still called here, but its filter stops the action, so nothing is logged.
    EventDispatcher::Trigger("trigger", EventTestMessage{false, "the message should not be shown"});
}

void EventTest::Start() {
    auto* ref = GetComponent<ComponentListenerRef>();
    // An existing reference is reused. The handle from Listen is dropped, so the subscription ends
    // through this reference's disposal.
    if (!ref) ref = &GetSceneObject().AddComponent<ComponentListenerRef>();
    EventDispatcher::Listen<EventTestMessage>(
        *ref, "trigger", [](EventTestMessage m) { engine::Debug::Log(m.Message); },
        [](EventTestMessage m) { return m.ShouldTrigger; });
}

}  // namespace Velkor::Tools
