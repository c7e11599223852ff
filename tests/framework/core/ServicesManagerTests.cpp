/*
 * Runs the service registry through complete start-ups with small fake services and checks the
 * order of Init calls, the console lines and the two events. The fakes append to one shared list
 * behind Calls(), and the assertions compare it in order, so a call that comes too early fails as
 * surely as a missing one. Settings name service types as strings, which is why the fakes are
 * registered with reflection before any test runs. A registry must get its settings while its
 * object is inactive, because activation starts the chain; Start does this, and tests that need a
 * second harness or a real scene do it their own way.
 */
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <string>
#include <vector>

#include "engine/core/Find.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/testing/Harness.h"
#include "framework/services/ServicesManager.h"
#include "framework/services/ServicesManagerEvents.h"

using namespace Velkor::Services;
using engine::LogLevel;

namespace {

// Being local to the function, the list is built at the first call, so code that runs during
// static initialisation can use it whatever the order of the globals.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}
// Empties the call log through the engine's reset hook. Tests that compare the full list rely on
// it holding only the calls of their own start-up.
const engine::StaticReset resetCalls_([] { Calls().clear(); });

// The returned status is a template argument, so each outcome is a type of its own. That lets
// every alias be registered under its own name and listed in the settings separately.
template <ServiceStatus S>
class SyncService : public engine::Object, public IService {
public:
    ServiceStatus Init() override {
        // The aliases share this body, so the name has to come from the reflection record: the
        // type registered as "Tests.Services.SyncOk" logs "init SyncOk".
        Calls().push_back("init " + engine::reflect::Of(*this)->simpleName);
        return S;
    }
    void Reset() override { Calls().push_back("reset " + engine::reflect::Of(*this)->simpleName); }
};
using SyncOk = SyncService<ServiceStatus::SUCCESS>;
using SyncFail = SyncService<ServiceStatus::FAILURE>;
using SyncBusy = SyncService<ServiceStatus::IN_PROGRESS>;

// Throws before logging anything, so this service shows up in the console lines but leaves no
// entry in Calls().
class SyncThrows : public engine::Object, public IService {
public:
    ServiceStatus Init() override { throw std::runtime_error("boom"); }
    void Reset() override {}
};

// Reports when the test says so, or inside Init when `reportInside` is set.
class AsyncBase : public engine::Object, public ServiceAsyncBase {
public:
    // With `reportInside` set, the outcome is raised before Init has returned, so the registry
    // hears the report first and sees IN_PROGRESS afterwards. It has to cope with both orders.
    ServiceStatus Init() override {
        ++inits;
        Calls().push_back("init " + engine::reflect::Of(*this)->simpleName);
        if (reportInside) Report(*reportInside);
        return ServiceStatus::IN_PROGRESS;
    }
    void Reset() override {}
    // Raises the inherited completion signal from outside, at whatever moment the test picks,
    // including after the registry has given up waiting.
    void Report(ServiceStatus status) { RaiseOnInitialized(status); }
    // Empty means that Init stays silent, and the chain then waits for Report or for the time-out.
    std::optional<ServiceStatus> reportInside;
    int inits = 0;
};
class AsyncLater : public AsyncBase {};
// Sets the report in its constructor because the registry creates the instance and calls Init
// within one activation, which leaves a test no moment to set it when nothing earlier holds the
// chain.
class AsyncInside : public AsyncBase {
public:
    AsyncInside() { reportInside = ServiceStatus::SUCCESS; }
};
// Same behaviour as AsyncLater under another type and name. The registry waits for this one
// without limit, whereas it gives up on AsyncLater after one second.
class GDPRManager : public AsyncBase {};

// As a Behaviour it has to sit on a scene object, so the registry looks for one in the scene and
// creates a child object only when it finds none.
class ComponentService : public engine::Behaviour, public IService {
public:
    ServiceStatus Init() override {
        Calls().push_back("init ComponentService");
        return ServiceStatus::SUCCESS;
    }
    void Reset() override {}
};
// Can be created from its type name but has no IService interface, so the registry creates it and
// then has nothing to initialise.
class NotAService : public engine::Object {};

// The value is unused; initialising the constant runs the lambda before the tests. A new fake
// service needs a line here, or its name is as unknown to the registry as "No.Such.Type".
const int registered_ = [] {
    engine::reflect::Register<SyncOk, engine::Object>("Tests.Services.SyncOk");
    engine::reflect::Register<SyncFail, engine::Object>("Tests.Services.SyncFail");
    engine::reflect::Register<SyncBusy, engine::Object>("Tests.Services.SyncBusy");
    engine::reflect::Register<SyncThrows, engine::Object>("Tests.Services.SyncThrows");
    engine::reflect::Register<AsyncLater, engine::Object>("Tests.Services.AsyncLater");
    engine::reflect::Register<AsyncInside, engine::Object>("Tests.Services.AsyncInside");
    engine::reflect::Register<GDPRManager, engine::Object>("Tests.Consent.GDPRManager");
    engine::reflect::Register<ComponentService, engine::Behaviour>("Tests.Services.ComponentService");
    engine::reflect::Register<NotAService, engine::Object>("Tests.Services.NotAService");
    return 0;
}();

// One row of the two parallel lists in the settings. Lookup goes by the key and creation by the
// type, and the two may differ, as LookupKeysAndTypes shows.
struct Listed {
    std::string key;
    std::string type;
};

class ServicesManagerTest : public ::testing::Test {
protected:
    // The registry does its work when created; its settings are set while its object is
    // inactive, as a scene load would before running creation hooks.
    ServicesManager& Start(const std::vector<Listed>& services) {
        // Both lists grow together, so the key and the type of a service keep the same index.
        for (const auto& s : services) {
            settings_.registeredServices.push_back(s.key);
            settings_.servicesAssemblyNames.push_back(s.type);
        }
        auto& object = engine::SceneObject::Create("Services");
        object.SetActive(false);
        auto& registry = object.AddComponent<ServicesManager>();
        registry.SetSettings(&settings_);
        // Activation runs the creation hook. If no service has to be waited for, the whole chain
        // has finished and both events have fired before this call returns.
        object.SetActive(true);
        return registry;
    }
    // Same key and type name, the usual configuration.
    static Listed Same(const std::string& name) { return {name, name}; }

    // Searching backwards from position 0 can match only at the start of the text, so this is a
    // prefix test. It keeps lines with other tags out of exact comparisons.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const auto& line : h.Console())
            if (line.text.rfind("[ServicesManager] ", 0) == 0) out.push_back(line.text);
        return out;
    }

    engine::testing::Harness h;
    // The registry gets this object's address, so it has to outlive Start. Start appends to it and
    // never clears it, which lets a test fill it beforehand and pass an empty list.
    ServicesManagerSettings settings_;
};

TEST_F(ServicesManagerTest, SynchronousChainRunsInOrderInsideCreationWithItsLines) {
    std::vector<std::string> events;
    // Both events fire during activation, so the subscriptions have to come before Start.
    ServicesManagerEvents::SubscribeOnServicesInstantiated(this, [&] { events.push_back("instantiated"); });
    ServicesManagerEvents::SubscribeOnServicesInitialized(this, [&] { events.push_back("initialized"); });

    // Seven entries, of which six can be created. "No.Such.Type" sits second to show that an
    // unknown type does not stop those behind it.
    auto& registry = Start({Same("Tests.Services.SyncOk"), Same("No.Such.Type"), Same("Tests.Services.AsyncInside"),
                            Same("Tests.Services.SyncFail"), Same("Tests.Services.SyncBusy"),
                            Same("Tests.Services.NotAService"), Same("Tests.Services.SyncThrows")});

    EXPECT_TRUE(registry.IsInstantiated());
    // Initialised means that the chain reached its end, not that every service succeeded: three of
    // the services here fail.
    EXPECT_TRUE(registry.IsInitialized());
    EXPECT_EQ(ServicesManager::Instance(), &registry);
    EXPECT_EQ(events, (std::vector<std::string>{"instantiated", "initialized"}));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"init SyncOk", "init AsyncInside", "init SyncFail", "init SyncBusy"}));
    // All six instances are created before the first Init runs. The exception costs two lines, one
    // with its text and then the usual failure line, while NotAService gets no line after its
    // creation.
    const std::vector<std::string> expected = {
        "[ServicesManager] Created class of type Tests.Services.SyncOk.",
        "[ServicesManager] Created class of type Tests.Services.AsyncInside.",
        "[ServicesManager] Created class of type Tests.Services.SyncFail.",
        "[ServicesManager] Created class of type Tests.Services.SyncBusy.",
        "[ServicesManager] Created class of type Tests.Services.NotAService.",
        "[ServicesManager] Created class of type Tests.Services.SyncThrows.",
        "[ServicesManager] Service Tests.Services.SyncOk Init with success.",
        "[ServicesManager] Service Tests.Services.AsyncInside Init with success.",
        "[ServicesManager] Service error: Failed to Init service of type Tests.Services.SyncFail.",
        "[ServicesManager] Service error: Service of type Tests.Services.SyncBusy is synchronous, it should not "
        "return IN_PROGRESS.",
        "[ServicesManager] Service error: Init of service of type Tests.Services.SyncThrows threw: boom",
        "[ServicesManager] Service error: Failed to Init service of type Tests.Services.SyncThrows.",
    };
    EXPECT_EQ(Lines(), expected);
    EXPECT_FALSE(h.ConsoleHas("Timeout"));
    // Two seconds is past the one-second limit, so a time-out left running by AsyncInside would
    // show up here.
    h.Advance(2);
    EXPECT_FALSE(h.ConsoleHas("Timeout")) << "a report inside Init stops its time-out at once";
}

TEST_F(ServicesManagerTest, EmptyListIsInstantiatedThenInitializedWithinCreation) {
    std::vector<std::string> events;
    // Subscribed in the reverse of the expected order, so the recorded order can come only from
    // the firing and not from the order of subscription.
    ServicesManagerEvents::SubscribeOnServicesInitialized(this, [&] { events.push_back("initialized"); });
    ServicesManagerEvents::SubscribeOnServicesInstantiated(this, [&] { events.push_back("instantiated"); });
    auto& registry = Start({});
    EXPECT_TRUE(registry.IsInitialized());
    EXPECT_EQ(events, (std::vector<std::string>{"instantiated", "initialized"}));
}

TEST_F(ServicesManagerTest, AsynchronousServiceHoldsTheChainUntilItReports) {
    auto& registry = Start({Same("Tests.Services.AsyncLater"), Same("Tests.Services.SyncOk")});
    // Lookup works as soon as the services are instantiated, while the chain is still held at its
    // first member.
    auto* later = registry.GetService<AsyncLater>();
    ASSERT_NE(later, nullptr);
    // Half of the one-second limit: long enough to see that SyncOk is not started, too short for
    // the time-out.
    h.Advance(0.5);
    EXPECT_FALSE(registry.IsInitialized());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"init AsyncLater"}));

    // The rest of the chain runs inside this call. The checks below hold without another Advance.
    later->Report(ServiceStatus::SUCCESS);
    EXPECT_TRUE(registry.IsInitialized());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"init AsyncLater", "init SyncOk"}));
    EXPECT_TRUE(h.ConsoleHas("[ServicesManager] Service Tests.Services.AsyncLater Init with success.", LogLevel::Info));
    h.Advance(2);
    EXPECT_FALSE(h.ConsoleHas("Timeout")) << "the report stopped the time-out";
}

TEST_F(ServicesManagerTest, AsynchronousReportsOtherThanSuccessAreErrorsAndTheChainGoesOn) {
    struct Case {
        ServiceStatus status;
        std::string line;
    };
    const Case cases[] = {
        {ServiceStatus::FAILURE, "[ServicesManager] Service error: Failed to Init service of type Tests.Services.AsyncLater."},
        {ServiceStatus::IN_PROGRESS, "[ServicesManager] Service error: Service of type Tests.Services.AsyncLater is "
                                     "supposed to be initialised, it should not return IN_PROGRESS."},
    };
    for (const auto& c : cases) {
        // Each case gets its own console and registry. Start would not do here, because it appends
        // to the shared settings and the second case would then list both services twice.
        engine::testing::Harness fresh;
        ServicesManagerSettings settings;
        settings.registeredServices = settings.servicesAssemblyNames = {"Tests.Services.AsyncLater",
                                                                        "Tests.Services.SyncOk"};
        auto& object = engine::SceneObject::Create("Services");
        object.SetActive(false);
        auto& registry = object.AddComponent<ServicesManager>();
        registry.SetSettings(&settings);
        object.SetActive(true);
        registry.GetService<AsyncLater>()->Report(c.status);
        EXPECT_TRUE(fresh.ConsoleHas(c.line, LogLevel::Error)) << c.line;
        EXPECT_TRUE(registry.IsInitialized());
    }
}

TEST_F(ServicesManagerTest, TimeOutAfterOneRealSecondMovesOnAndIgnoresTheLateReport) {
    auto& registry = Start({Same("Tests.Services.AsyncLater"), Same("Tests.Services.SyncOk")});
    auto* later = registry.GetService<AsyncLater>();
    engine::Time::SetTimeScale(0.1f);  // the time-out counts real time
    // With the scale at 0.1, the 1.1 seconds advanced in this test amount to 0.11 seconds of
    // scaled time, so a limit counted in scaled time would not be reached.
    h.Advance(0.9);
    EXPECT_FALSE(h.ConsoleHas("Timeout"));
    // Brings the total from 0.9 to 1.1 seconds, just over the limit.
    h.Advance(0.2);
    EXPECT_TRUE(h.ConsoleHas(
        "[ServicesManager] Timeout error: Failed to Init async service of type Tests.Services.AsyncLater.",
        LogLevel::Error));
    EXPECT_TRUE(registry.IsInitialized());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"init AsyncLater", "init SyncOk"}));

    // Drops the time-out and SyncOk lines, so that anything Lines() finds next was caused by the
    // late report.
    h.ClearConsole();
    later->Report(ServiceStatus::SUCCESS);
    EXPECT_TRUE(Lines().empty()) << "a late report reaches nobody in the registry";
    // Neither the time-out nor the late report makes the registry call Init a second time.
    EXPECT_EQ(later->inits, 1);
}

TEST_F(ServicesManagerTest, ConsentServiceIsWaitedForWithoutTimeOut) {
    auto& registry = Start({Same("Tests.Consent.GDPRManager"), Same("Tests.Services.SyncOk")});
    // Five times the limit that applies to other asynchronous services, and the chain still waits.
    h.Advance(5);
    EXPECT_FALSE(h.ConsoleHas("Timeout"));
    EXPECT_FALSE(registry.IsInitialized());
    registry.GetService<GDPRManager>()->Report(ServiceStatus::SUCCESS);
    EXPECT_TRUE(registry.IsInitialized());
    EXPECT_EQ(Calls().back(), "init SyncOk");
}

TEST_F(ServicesManagerTest, ConsentReportingInsideInitAfterATimedOutServiceDoesNotStopTheRunningTimeOut) {
    // The time-out of the first service starts the chain again from inside its own routine;
    // the consent service after it reports at once and must not stop that routine.
    auto& registry = Start({Same("Tests.Services.AsyncLater"), Same("Tests.Consent.GDPRManager"),
                            Same("Tests.Services.SyncOk")});
    // Can be set after Start because AsyncLater holds the chain: this service already exists, but
    // its Init has not run yet.
    registry.GetService<GDPRManager>()->reportInside = ServiceStatus::SUCCESS;
    // This one step has to carry the time-out of AsyncLater, the Init and report of the consent
    // service and then SyncOk. If the report stopped the running routine, SyncOk would be missing
    // from the list.
    h.Advance(1.1);
    EXPECT_TRUE(registry.IsInitialized());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"init AsyncLater", "init GDPRManager", "init SyncOk"}));
}

TEST_F(ServicesManagerTest, LookupKeysAndTypes) {
    // The last entry is crossed on purpose: under the key SyncFail the registry holds an instance
    // of SyncBusy.
    auto& registry = Start({Same("Tests.Services.SyncOk"), Same("No.Such.Type"),
                            {"Tests.Services.SyncFail", "Tests.Services.SyncBusy"}});
    EXPECT_NE(registry.GetService<SyncOk>(), nullptr);
    EXPECT_EQ(registry.GetService<SyncOk>(), registry.GetService<SyncOk>());
    EXPECT_EQ(registry.GetService<AsyncLater>(), nullptr) << "not listed";
    EXPECT_EQ(registry.GetService<NotAService>(), nullptr) << "not registered";
    // An absent key gives null, but a key whose instance has the wrong type throws, so callers can
    // tell a missing service from a wrongly configured one.
    EXPECT_THROW(registry.GetService<SyncFail>(), std::bad_cast) << "key names one type, instance is another";
    registry.ResetAllServices();
    // Reset goes to the instances whatever their key, so the crossed entry logs SyncBusy, and as
    // the last one listed it is reset last.
    EXPECT_EQ(Calls().back(), "reset SyncBusy");
}

TEST_F(ServicesManagerTest, LookupBeforeInstantiationIsAnErrorAndNull) {
    auto& object = engine::SceneObject::Create("Services");
    // The object is left inactive, so the creation hook has not run and the registry has no
    // instances to search.
    object.SetActive(false);
    auto& registry = object.AddComponent<ServicesManager>();
    EXPECT_EQ(registry.GetService<SyncOk>(), nullptr);
    EXPECT_TRUE(h.ConsoleHas("[ServicesManager] Services have not yet been instantiated.", LogLevel::Error));
}

TEST_F(ServicesManagerTest, ComponentServicesAreFoundInTheSceneOrCreatedUnderTheRegistry) {
    {
        auto& registry = Start({Same("Tests.Services.ComponentService")});
        auto* service = registry.GetService<ComponentService>();
        ASSERT_NE(service, nullptr);
        // A component made by the registry gets a new object named after the simple type name and
        // placed under the registry's own object.
        EXPECT_EQ(service->GetSceneObject().Name(), "ComponentService");
        EXPECT_EQ(service->GetSceneObject().Parent(), &registry.GetSceneObject());
        EXPECT_TRUE(h.ConsoleHas("[ServicesManager] Created component of type Tests.Services.ComponentService. "
                                 "Please add this component to the scene if it needs configuration.",
                                 LogLevel::Info));
    }
    // The second half needs a scene without the component created above, since that one could
    // otherwise be found before ShopA.
    engine::testing::Harness fresh;
    auto& first = engine::SceneObject::Create("ShopA").AddComponent<ComponentService>();
    engine::SceneObject::Create("ShopB").AddComponent<ComponentService>();
    ServicesManagerSettings settings;
    settings.registeredServices = settings.servicesAssemblyNames = {"Tests.Services.ComponentService"};
    auto& object = engine::SceneObject::Create("Services");
    object.SetActive(false);
    auto& registry = object.AddComponent<ServicesManager>();
    registry.SetSettings(&settings);
    object.SetActive(true);
    // Of two candidates the registry keeps the one made first and adds a warning; it does not
    // refuse the service.
    EXPECT_EQ(registry.GetService<ComponentService>(), &first);
    EXPECT_TRUE(fresh.ConsoleHas("[ServicesManager] More than one Component of type Tests.Services.ComponentService "
                                 "found. Please ensure that only one is present.",
                                 LogLevel::Warning));
    EXPECT_TRUE(fresh.ConsoleHas("[ServicesManager] Found component of type Tests.Services.ComponentService.",
                                 LogLevel::Info));
}

TEST_F(ServicesManagerTest, SubscriptionsAreHeldOnceAndRefusedAfterTheFact) {
    int instantiated = 0, initialized = 0;
    ServicesManagerEvents::SubscribeOnServicesInitialized(this, [&] { ++initialized; });
    // Same owner as the line above, so this second subscription is dropped and the counter reaches
    // 1 instead of 2.
    ServicesManagerEvents::SubscribeOnServicesInitialized(this, [&] { ++initialized; });
    Start({Same("Tests.Services.SyncOk")});
    EXPECT_EQ(initialized, 1);

    // The counters' addresses serve as new owners, so these two are refused for coming late and
    // not as duplicates of `this`.
    ServicesManagerEvents::SubscribeOnServicesInstantiated(&instantiated, [&] { ++instantiated; });
    ServicesManagerEvents::SubscribeOnServicesInitialized(&initialized, [&] { ++initialized; });
    EXPECT_TRUE(h.ConsoleHas("[ServicesManager] Services were already instantiated. You should subscribe to "
                             "OnServicesInstantiated event on Awake.",
                             LogLevel::Error));
    EXPECT_TRUE(h.ConsoleHas("[ServicesManager] Services were already initialized. You should subscribe to "
                             "OnServicesInitialized event on Awake.",
                             LogLevel::Error));
    // Fires both events again by hand to show that the refused handlers were not stored. The one
    // held handler takes `initialized` from 1 to 2; a stored late one would have made it 3.
    ServicesManagerEvents::InvokeOnServicesInstantiated();
    ServicesManagerEvents::InvokeOnServicesInitialized();
    EXPECT_EQ(instantiated, 0);
    EXPECT_EQ(initialized, 2) << "only the first subscription is held";
}

TEST_F(ServicesManagerTest, MisconfiguredSettingsAreReported) {
    // Three keys against two types, with the first key repeated. The second pair loses to the
    // first one with the same key, so SyncFail is never initialised, and "Extra" has no type at
    // all.
    settings_.registeredServices = {"Tests.Services.SyncOk", "Tests.Services.SyncOk", "Extra"};
    settings_.servicesAssemblyNames = {"Tests.Services.SyncOk", "Tests.Services.SyncFail"};
    // Adds nothing to the lists set above.
    auto& registry = Start({});
    EXPECT_TRUE(h.ConsoleHas("servicesAssemblyNames 2", LogLevel::Error));
    EXPECT_TRUE(h.ConsoleHas("the key Tests.Services.SyncOk is listed more than once", LogLevel::Error));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"init SyncOk"}));
    EXPECT_TRUE(registry.IsInitialized());
}

// The registry as the game scene holds it: its settings asset referenced from scene data,
// a service component placed later in the same scene.
TEST(ServicesManagerSceneTest, SceneLoadedRegistryReadsItsSettingsAssetAndFindsSceneServices) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's files; the
    // removal below clears what an earlier process with the same id may have left.
    const fs::path root = fs::temp_directory_path() / ("services-scene-fixture-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Scenes");
    fs::create_directories(root / "Resources/ShellData");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // well before the scene is loaded.
    std::ofstream(root / "Resources/ShellData/ServicesManagerSettings.json") << R"({
        "type": "Velkor.Services.ServicesManagerSettings",
        "fields": {"registeredServices": ["Tests.Services.SyncOk", "Tests.Services.ComponentService"],
                   "servicesAssemblyNames": ["Tests.Services.SyncOk", "Tests.Services.ComponentService"]}})";
    std::ofstream(root / "Scenes/Services.json") << R"({"objects": [
        {"id": 1, "name": "Services", "components": [{"type": "Velkor.Services.ServicesManager", "id": 2,
            "fields": {"Settings": {"asset": "ShellData/ServicesManagerSettings"}}}]},
        {"id": 3, "name": "Shop", "components": [{"type": "Tests.Services.ComponentService", "id": 4}]}]})";
    engine::testing::Harness h;
    h.SetAssetsRoot(root.string());
    ASSERT_TRUE(h.Load("Services"));
    ServicesManager* registry = ServicesManager::Instance();
    ASSERT_NE(registry, nullptr);
    EXPECT_TRUE(registry->IsInitialized());
    auto* shop = registry->GetService<ComponentService>();
    ASSERT_NE(shop, nullptr);
    // The object's name tells the two paths apart: a component created by the registry would sit
    // on an object called "ComponentService".
    EXPECT_EQ(shop->GetSceneObject().Name(), "Shop");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"init SyncOk", "init ComponentService"}));
}

}  // namespace
