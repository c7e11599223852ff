/*
 * Exercises an observable value, listener events and insertion-ordered dictionaries with plain
 * in-memory objects and no engine harness. Each test builds its own containers, so the tests share
 * no state. Listeners record what they receive into local variables, which the assertions then
 * compare.
 */
#include <gtest/gtest.h>

#include "framework/containers/ObservableProperty.h"
#include "framework/containers/OrderedMap.h"
#include "framework/containers/TypedDictionaries.h"

using namespace Velkor::Tools;
using namespace Shell::Tools::Extensions;

namespace {

TEST(ObservableProperty, NotifiesEveryWriteBeforeStoring) {
    ObservableProperty<int> p(3);
    std::vector<std::pair<int, int>> calls;
    int seenDuring = -1;
    p.OnValueChanged.push_back([&](const int& prev, const int& cur) {
        calls.emplace_back(prev, cur);
        seenDuring = p.Value();
    });
    EXPECT_TRUE(calls.empty());  // made with a value: nobody notified
    p.Value(3);
    EXPECT_EQ(calls.back(), std::make_pair(3, 3));
    p = 5;
    EXPECT_EQ(calls.back(), std::make_pair(3, 5));
    // Reading p inside the callback gave 3 while the write was 3 to 5, so the new value is stored
    // after the listeners have run.
    EXPECT_EQ(seenDuring, 3);
    EXPECT_EQ(p.Value(), 5);
    ObservableProperty<std::string> empty;
    EXPECT_EQ(empty.Value(), "");
    CustomField<int> f("k", 2);
    EXPECT_EQ(f.Key, "k");
}

TEST(ShellEvent, CallsListenersInOrderAndRemoves) {
    ShellStringEvent ev;
    std::string log;
    int h1 = ev.AddListener([&](const std::string& s) { log += "1" + s; });
    ev.AddListener([&](const std::string& s) { log += "2" + s; });
    ev.Invoke("a");
    EXPECT_TRUE(ev.RemoveListener(h1));
    EXPECT_FALSE(ev.RemoveListener(h1));
    ev.Invoke("b");
    EXPECT_EQ(log, "1a2a2b");
    ShellIntEvent ints;
    ints.Invoke(1);  // no listeners: nothing happens
}

TEST(OrderedMap, KeepsInsertionOrderAcrossTheIndex) {
    StringIntDictionary m;
    // Keys go in from k20 down to k1, so a container sorted by key would put k1 first instead of
    // k20.
    for (int i = 20; i > 0; --i) m.Set("k" + std::to_string(i), i);
    m.Set("k5", 50);
    EXPECT_EQ(m.Keys().front(), "k20");
    EXPECT_EQ(m.At("k5"), 50);
    EXPECT_TRUE(m.Remove("k20"));
    EXPECT_EQ(m.Keys().front(), "k19");
    // Dropping the first entry shifts the others, and the last one must still be found by its key.
    EXPECT_EQ(m.At("k1"), 1);
    EXPECT_THROW(m.Add("k1", 0), std::invalid_argument);
    EXPECT_THROW(m.At("zz"), std::out_of_range);
    ColorStringDictionary colours;
    colours.Set(engine::Color::White(), "white");
    colours.Set(engine::Color::White(), "blanc");
    EXPECT_EQ(colours.size(), 1u);
    StringJSONDictionary json;
    json["m"] = Velkor::Libs::JSON::JSONObject::Make();
    EXPECT_EQ(json.At("m").ToString(), "{}");
}

}  // namespace
