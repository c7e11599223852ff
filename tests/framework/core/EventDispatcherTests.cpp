/*
 * Drives the static event dispatcher through listening, triggering and unlistening, and compares
 * what the handlers logged with the expected order. A trigger hands its payload to the handlers of
 * one name in the order they were added, converting it to each handler's type and applying that
 * handler's filter. Every handler is tied to a listener reference, and its life ends with that
 * reference. The fixture gives each test its own harness, reference and log, and the harness also
 * captures the console lines that some tests read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/testing/Harness.h"
#include "framework/events/EventDispatcher.h"
#include "framework/events/EventTest.h"
#include "framework/logging/ConsoleTagEnablerObject.h"
#include "framework/logging/ShellLog.h"

using namespace Velkor::Tools;

namespace {

// The copy constructor duplicates text by value, so a change to a clone leaves the source record
// as it was. Clone answers the base type, while the object behind it is still a Record that a
// listener can receive as such.
struct Record : ICloneable {
    std::string text;
    explicit Record(std::string t) : text(std::move(t)) {}
    std::shared_ptr<ICloneable> Clone() const override { return std::make_shared<Record>(*this); }
};

class EventDispatcherTest : public ::testing::Test {
protected:
    engine::testing::Harness h;
    // Must stay alive for the whole test: handlers are dropped once their reference is released,
    // as the test on disposed references shows.
    std::shared_ptr<ListenerRef> ref = std::make_shared<ListenerRef>();
    std::vector<std::string> log;
};

TEST_F(EventDispatcherTest, HandlesCountFromOneAndUnlistenAnswersItsCodes) {
    EXPECT_EQ(EventDispatcher::Listen<int>(ref, "a", [](int) {}), 1);
    EXPECT_EQ(EventDispatcher::Listen<int>(ref, "b", [](int) {}), 2);
    // Numbering runs across names: "a" gets 1 and 3 because "b" took 2 in between.
    EXPECT_EQ(EventDispatcher::Listen<int>(ref, "a", [](int) {}), 3);
    // The codes are 1 for a removed handler, -1 for an unknown name, and -2 for a known name that
    // has no handler with that handle.
    EXPECT_EQ(EventDispatcher::Unlisten("missing", 1), -1);
    EXPECT_EQ(EventDispatcher::Unlisten("a", 2), -2);
    EXPECT_EQ(EventDispatcher::Unlisten("a", 1), 1);
    // Handle 3 still sits under "a", so the name is known and the repeated removal answers -2
    // rather than -1.
    EXPECT_EQ(EventDispatcher::Unlisten("a", 1), -2);
    EXPECT_EQ(EventDispatcher::Unlisten("b", 2), 1);
    EXPECT_EQ(EventDispatcher::Unlisten("b", 2), -1) << "the last handler takes the name with it";

    // Cleared so that the count of one below covers just the trigger that follows.
    h.ClearConsole();
    EventDispatcher::Trigger("b", 1);
    ASSERT_EQ(h.Console().size(), 1u);  // Shell lines are on in the project's console settings
    EXPECT_EQ(h.Console()[0].text, "[shell]: Event b triggered but there is no body to listen... \nb is very sad");
}

TEST_F(EventDispatcherTest, ListenersRunInOrderBehindTheirFilters) {
    EventDispatcher::Listen<int>(ref, "n", [&](int v) { log.push_back("all " + std::to_string(v)); });
    // The last argument is the filter: 1 is odd and stops there, while 2 passes, which gives three
    // log entries for two triggers.
    EventDispatcher::Listen<int>(ref, "n", [&](int v) { log.push_back("even " + std::to_string(v)); },
                                 [](int v) { return v % 2 == 0; });
    EventDispatcher::Trigger("n", 1);
    EventDispatcher::Trigger("n", 2);
    EXPECT_EQ(log, (std::vector<std::string>{"all 1", "all 2", "even 2"}));
}

TEST_F(EventDispatcherTest, PayloadConversion) {
    struct Case {
        const char* what;
        EventValue payload;
        std::string expected;
    };
    // Has no conversion to int. Its 9 must not leak through; the listener gets the default 0.
    struct Unrelated {
        int x = 9;
    };
    const std::vector<Case> cases = {
        {"an int as it is", EventValue(42), "42"},
        {"the text 5", EventValue("5"), "5"},
        {"a double rounds", EventValue(2.5), "2"},
        {"a bool", EventValue(true), "1"},
        {"a record", EventValue(Unrelated{}), "0"},
        {"no payload", EventValue(), "0"},
    };
    EventDispatcher::Listen<int>(ref, "int", [&](int v) { log.push_back(std::to_string(v)); });
    for (const auto& c : cases) {
        // Emptied for each case, so that log[0] and the size check belong to the current payload.
        log.clear();
        EventDispatcher::Trigger("int", c.payload);
        ASSERT_EQ(log.size(), 1u) << c.what;
        EXPECT_EQ(log[0], c.expected) << c.what;
    }
    std::vector<std::string> texts;
    // The opposite direction: the number 3 arrives as the text "3", and a string literal arrives
    // as a std::string.
    EventDispatcher::Listen<std::string>(ref, "text", [&](std::string v) { texts.push_back(v); });
    EventDispatcher::Trigger("text", 3);
    EventDispatcher::Trigger("text", "id-7");
    EXPECT_EQ(texts, (std::vector<std::string>{"3", "id-7"}));
}

TEST_F(EventDispatcherTest, AFailingConversionOrListenerEndsTheDelivery) {
    EventDispatcher::Listen<int>(ref, "n", [&](int v) { log.push_back(std::to_string(v)); });
    EventDispatcher::Listen<int>(ref, "n", [&](int) { log.push_back("second"); });
    // Conversion happens before the handler is entered, and its exception reaches the caller of
    // Trigger. The empty log shows that neither the first handler nor the one behind it ran.
    EXPECT_THROW(EventDispatcher::Trigger("n", "not a number"), std::invalid_argument);
    EXPECT_TRUE(log.empty());

    // Here the payload converts, and the handler itself throws. The one registered behind it is
    // skipped as well.
    EventDispatcher::Listen<int>(ref, "m", [](int) { throw std::runtime_error("listener failed"); });
    EventDispatcher::Listen<int>(ref, "m", [&](int) { log.push_back("after"); });
    EXPECT_THROW(EventDispatcher::Trigger("m", 1), std::runtime_error);
    EXPECT_TRUE(log.empty());
}

TEST_F(EventDispatcherTest, CloneablePayloadsAreCopiedForEachListener) {
    std::vector<std::shared_ptr<Record>> received;
    // Stores the pointer first and then edits the record. If both handlers shared one object, its
    // text would end as "item changed changed".
    auto keep = [&](std::shared_ptr<Record> r) {
        received.push_back(r);
        r->text += " changed";
    };
    EventDispatcher::Listen<std::shared_ptr<Record>>(ref, "r", keep);
    EventDispatcher::Listen<std::shared_ptr<Record>>(ref, "r", keep);
    auto original = std::make_shared<Record>("item");
    EventDispatcher::Trigger("r", original);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_NE(received[0], received[1]);
    EXPECT_NE(received[0], original);
    EXPECT_EQ(received[1]->text, "item changed") << "the first listener's change is not seen by the second";
    EXPECT_EQ(original->text, "item");
}

TEST_F(EventDispatcherTest, ListChangesDuringATrigger) {
    EventDispatcher::Listen<int>(ref, "e", [&](int) {
        log.push_back("first");
        // The log holds one entry just on the very first run, so a single extra handler is added.
        // Without the test, each later trigger would add another.
        if (log.size() == 1) EventDispatcher::Listen<int>(ref, "e", [&](int) { log.push_back("added"); });
    });
    EventDispatcher::Trigger("e", 0);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "added"})) << "appended handlers run in the same delivery";

    // Declared ahead of the lambda and captured by reference, because the handle is known only
    // when Listen returns. The handler reads it later, at trigger time.
    int self = 0;
    self = EventDispatcher::Listen<int>(ref, "once", [&](int) {
        log.push_back("once");
        EventDispatcher::Unlisten("once", self);
    });
    EventDispatcher::Trigger("once", 0);
    // The handler removed itself, and as the last one it took the name with it, so this second
    // trigger writes the console line instead of logging "once" again.
    EventDispatcher::Trigger("once", 0);
    EXPECT_EQ(log.back(), "once");
    EXPECT_TRUE(h.ConsoleHas("Event once triggered but there is no body to listen"));
}

TEST_F(EventDispatcherTest, DisposedReferencesAreDroppedAtTheNextTrigger) {
    auto gone = std::make_shared<ListenerRef>();
    auto revived = std::make_shared<ListenerRef>();
    EventDispatcher::Listen<int>(gone, "e", [&](int) { log.push_back("gone"); });
    EventDispatcher::Listen<int>(revived, "e", [&](int) { log.push_back("revived"); });
    // The disposed state is looked at when an event is triggered. Setting it and taking it back
    // before that leaves the handler in place.
    revived->Dispose(true);
    revived->Dispose(false);
    // Works because the dispatcher does not keep the reference alive; an owning pointer there
    // would keep this handler running.
    gone.reset();  // reclaimed without Dispose
    EventDispatcher::Trigger("e", 0);
    EXPECT_EQ(log, (std::vector<std::string>{"revived"}));

    revived->Dispose(true);
    h.ClearConsole();
    // The first of these two triggers drops the disposed handler, and the second meets an empty
    // list. Both are silent, unlike a name whose last handler was removed by Unlisten.
    EventDispatcher::Trigger("e", 0);
    EventDispatcher::Trigger("e", 0);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_FALSE(h.ConsoleHas("no body to listen")) << "an emptied list stays, silently";
}

TEST_F(EventDispatcherTest, AComponentReferenceDiesWithItsObject) {
    auto& object = engine::SceneObject::Create("Listener");
    auto& component = object.AddComponent<ComponentListenerRef>();
    bool hookRan = false;
    component.OnDisposeMethod = [&] { hookRan = true; };
    EventDispatcher::Listen<int>(component, "e", [&](int) { log.push_back("component"); });
    EventDispatcher::Trigger("e", 0);
    // Destroying the object disposes the component's reference and runs its hook, so the one log
    // entry comes from the trigger before this line.
    engine::DestroyImmediate(object);
    EXPECT_TRUE(hookRan);
    EventDispatcher::Trigger("e", 0);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(EventDispatcherTest, ListeningWithoutAReferenceIsAMisuse) {
    EXPECT_THROW(EventDispatcher::Listen<int>(std::shared_ptr<ListenerRef>(), "e", [](int) {}), std::invalid_argument);
}

TEST_F(EventDispatcherTest, DemonstrationWritesOnlyTheMessageThatPassesTheFilter) {
    auto& object = engine::SceneObject::Create("Demo");
    object.AddComponent<EventTest>();
    auto& buttons = object.AddComponent<ButtonScript>();
    h.Step(1);
    // Removes what the frame may have written, so the single line counted below comes from the two
    // button calls.
    h.ClearConsole();
    buttons.TriggerAndShouldShow();
    buttons.TriggerAndShouldNotShow();
    ASSERT_EQ(h.Console().size(), 1u);
    EXPECT_EQ(h.Console()[0].text, "the message should be shown");
}

}  // namespace
