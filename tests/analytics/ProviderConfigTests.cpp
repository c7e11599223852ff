/*
 * Checks how the provider configuration list is put together and how providers act around
 * initialisation. The list tests choose a fixture folder as assets root and then read the shared
 * configuration instance, in that order, because the instance is kept once loaded. The provider
 * tests create providers directly, with no center, and read the effects from counters, the scene
 * and the GameStats log. The remaining tests cover price conversion and the device identifier.
 */
#include <gtest/gtest.h>

#include "AnalyticsTestSupport.h"
#include "analytics/providers/AnalyticsProviderConfig.h"
#include "analytics/providers/GameStatsProvider.h"
#include "device/sdk/GameStats.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"
#include "persistence/deviceid/DeviceIdentifierManager.h"

using namespace AnalyticsTesting;
using A::AnalyticsProviderConfig;
using engine::LogLevel;

namespace {

// A flat copy of one configuration, so whole lists can be compared by value and printed when they
// differ.
struct Entry {
    std::string type;
    std::string name;
    bool gameplay;
    bool ua;
    bool operator==(const Entry&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Entry& e) {
    return o << e.type << " '" << e.name << "' gameplay=" << e.gameplay << " ua=" << e.ua;
}

std::vector<Entry> Entries() {
    std::vector<Entry> out;
    for (const auto& c : AnalyticsProviderConfig::Instance().configurations)
        out.push_back({engine::reflect::Of(*c)->simpleName, c->name, c->useForGamePlay, c->useForUA});
    return out;
}

class ProviderConfigTest : public ::testing::Test {
protected:
    engine::testing::Harness h;
};

TEST_F(ProviderConfigTest, WithoutAnAssetEveryConfigurationClassIsPresentWithItsDefaultsSortedByName) {
    h.SetAssetsRoot(FixtureRoot("empty"));
    EXPECT_EQ(Entries(), (std::vector<Entry>{
                             {"AppAnalyticsConfig", "AppAnalytics", false, false},
                             {"AttributionAnalyticsConfig", "Attribution", false, false},
                             {"EditorAnalyticsProviderConfiguration", "EditorProvider", false, false},
                             {"GameStatsConfig", "GameStats", true, false},
                             {"SocialAnalyticsConfig", "SocialNetwork", true, false},
                             {"UAAnalyticsConfig", "UserAcquisition", false, false},
                             {"WebGLAnalyticsConfig", "WebGL", false, false},
                         }));
    // Comparing addresses shows that a second call returns the same object instead of loading
    // again.
    EXPECT_EQ(&AnalyticsProviderConfig::Instance(), &AnalyticsProviderConfig::Instance()) << "held for the run";
}

TEST_F(ProviderConfigTest, TheAssetGivesOneConfigurationPerClassFirstEntryWinsBaseEntriesDropped) {
    h.SetAssetsRoot(FixtureRoot("duplicates"));
    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 7u);
    // Sorting is by character code, so "Alpha" comes first of the seven and "alpha" last, after
    // every name that starts with a capital.
    EXPECT_EQ(entries[0], (Entry{"AppAnalyticsConfig", "Alpha", false, false})) << "capitals sort first";
    // The true UA flag can only come from the asset, since the class default is false.
    EXPECT_EQ(entries[3], (Entry{"GameStatsConfig", "GameStats", true, true}))
        << "the first GameStats entry: the asset's fields over the class defaults";
    EXPECT_EQ(entries[6], (Entry{"SocialAnalyticsConfig", "alpha", true, false}));
    for (const auto& e : entries) EXPECT_NE(e.type, "AnalyticsConfigTemplate");
}

TEST_F(ProviderConfigTest, InitCallbacksRunAtOnceWhenReadyElseAtEveryFlush) {
    AnalyticsTesting::RecordingProvider provider;
    Recorded().ready = false;
    int ran = 0;
    provider.RegisterInitializationCallBack([&] { ++ran; });
    // A null callback takes a place in the queue, so flushing has to step over it; the two flushes
    // below therefore add 1 each.
    provider.RegisterInitializationCallBack(nullptr);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(provider.initCallBacks.size(), 2u) << "even a missing callback is queued";
    provider.FlushInitCallBacks();
    provider.FlushInitCallBacks();
    EXPECT_EQ(ran, 2) << "the list is kept, so a second flush runs it again";
    Recorded().ready = true;
    // A ready provider runs the callback during registration, taking the count from 2 to 12 with
    // no flush.
    provider.RegisterInitializationCallBack([&] { ran += 10; });
    EXPECT_EQ(ran, 12);
}

TEST_F(ProviderConfigTest, GameStatsStartsTheSdkOnItsOwnObjectAndSendsDesignEventsWithoutFields) {
    A::GameStatsProvider provider;
    int ran = 0;
    provider.RegisterInitializationCallBack([&] { ++ran; });
    EXPECT_EQ(ran, 1) << "always ready, so it runs before Init";

    // Without a configuration, Init only warns: it creates no host object and leaves the SDK
    // unstarted, so a later Init can still succeed.
    provider.Init(nullptr);
    EXPECT_TRUE(h.ConsoleHas("No AnalyticsConfigTemplate attached to the GameStats provider.", LogLevel::Warning));
    EXPECT_EQ(engine::SceneObject::Find("GameStats"), nullptr);
    EXPECT_FALSE(device::GameStats::IsInitialised());

    A::GameStatsConfig config;
    provider.Init(&config);
    auto* host = engine::SceneObject::Find("GameStats");
    ASSERT_NE(host, nullptr);
    EXPECT_NE(host->GetComponent<device::GameStats>(), nullptr);
    EXPECT_NE(host->GetComponent<device::GameStatsSpecialEvents>(), nullptr);
    EXPECT_TRUE(device::GameStats::IsInitialised());
    EXPECT_EQ(provider.configuration.Get(), &config);

    // Five parameters go in, but only the name and the value reach the SDK.
    provider.SendEvent("end game", 1,
                       {{"score", 1.f}, {"status", std::string("COMPLETE")}, {"a", 1}, {"b", true}, {"c", 2}});
    // Init was called twice, yet "initialise" appears once, because the call without a
    // configuration never got that far.
    EXPECT_EQ(device::GameStats::Log().Methods(), (std::vector<std::string>{"initialise", "designEvent"}));
    EXPECT_EQ(device::GameStats::Log().Last("designEvent")->Text(), R"(designEvent("end game", 1f))");
}

TEST_F(ProviderConfigTest, BusinessAmountsAreRoundedCents) {
    struct Case {
        double price;
        int cents;
    };
    // 0.29 times 100 is slightly below 29 in binary floating point, so cutting off the fraction
    // would give 28. The price 19.995 checks that half a cent goes up to 2000.
    for (const auto& c : std::vector<Case>{{4.99, 499}, {0.29, 29}, {1.0, 100}, {0.0, 0}, {19.995, 2000}})
        EXPECT_EQ(A::GameStatsProvider::AmountInCents(c.price), c.cents) << c.price;
}

TEST_F(ProviderConfigTest, NoDeviceIdentifierMayBeUsed) {
    EXPECT_FALSE(A::DeviceIdentifierManager::CanUseDeviceIdentifier());
    EXPECT_FALSE(A::DeviceIdentifierManager::GetDeviceIdentifier().has_value());
}

}  // namespace
