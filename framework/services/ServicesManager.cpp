/*
 * Creates the services listed in the settings asset and initializes them one at a time, in list
 * order. Awake first registers all of them, then InitServices walks the list. Synchronous services
 * are handled inside its loop; an asynchronous one ends the loop, and either ServiceInitialized or
 * ServiceInitTimeout resumes it through Next. _serviceIndex, _awaited, _awaitedToken and
 * _timeoutRoutine carry the position and the pending wait between these calls. A failed service is
 * logged and the chain goes on.
 */
#include "framework/services/ServicesManager.h"

#include <algorithm>
#include <exception>

#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Statics.h"
#include "framework/logging/TextForm.h"
#include "framework/services/ServicesManagerEvents.h"

namespace Velkor::Services {

struct ServicesManagerReflection {
    static void Register() {
        engine::reflect::Register<ServicesManager, engine::Behaviour>("Velkor.Services.ServicesManager")
            .Field("Settings", &ServicesManager::_settings);
    }
};

namespace {
const std::string kPrefix = "[ServicesManager] ";

// A static inside a function is built on first use, so the handle does not depend on the order in
// which files initialize their globals.
engine::Ref<ServicesManager>& Current() {
    static engine::Ref<ServicesManager> current;
    return current;
}
const engine::StaticReset reset_([] { Current().Reset(); });

// The integer has no use of its own: initializing it runs the registrations before anything looks
// these types up by name.
const int registered_ = [] {
    ServicesManagerReflection::Register();
    engine::reflect::Register<ServicesManagerSettings, engine::Asset>("Velkor.Services.ServicesManagerSettings")
        .Field("registeredServices", &ServicesManagerSettings::registeredServices)
        .Field("servicesAssemblyNames", &ServicesManagerSettings::servicesAssemblyNames);
    engine::reflect::Register<ServicesInitOrder, engine::Asset>("Velkor.Services.ServicesInitOrder")
        .Field("registeredServices", &ServicesInitOrder::registeredServices)
        .Field("servicesAssemblyNames", &ServicesInitOrder::servicesAssemblyNames);
    return 0;
}();

void Info(const std::string& text) { engine::Debug::Log(kPrefix + text); }
void Warning(const std::string& text) { engine::Debug::LogWarning(kPrefix + text); }
void Error(const std::string& text) { engine::Debug::LogError(kPrefix + text); }

const engine::reflect::TypeInfo* TypeOf(const engine::Component& component) {
    return engine::reflect::Of(static_cast<const engine::Object&>(component));
}

// Components on inactive objects are passed over, so a service placed on one is not found and
// FindOrCreateComponent makes another. Components without type information are skipped too.
std::vector<engine::Component*> ComponentsOfType(const engine::reflect::TypeInfo& type) {
    std::vector<engine::Component*> found;
    engine::Runtime::ForEachObject([&](engine::SceneObject& object) {
        if (!object.ActiveInHierarchy()) return;
        for (auto& component : object.Components()) {
            if (component->IsDestroyed()) continue;
            const auto* info = TypeOf(*component);
            if (info && info->IsSubclassOf(type)) found.push_back(component.get());
        }
    });
    return found;
}
}  // namespace

// Casts across from the engine object to the service interface; the result is null when the
// reference yields no object, so callers must check it.
IService* ServiceData::instance() const { return dynamic_cast<IService*>(object.Get()); }

ServicesManager* ServicesManager::Instance() { return Current().Get(); }

void ServicesManager::Awake() {
    // Set before any service is created or initialized, so that a service calling Instance from
    // its Init gets this manager.
    Current() = this;
    InitServicesManager();
    InitServices(0);
}

std::vector<ServicesManager::Listed> ServicesManager::ListedServices() const {
    std::vector<Listed> listed;
    const ServicesManagerSettings* settings = _settings.Get();
    if (!settings) {
        Error("Settings error: no settings asset is assigned, so no service is created.");
        return listed;
    }
    const auto& keys = settings->registeredServices;
    const auto& names = settings->servicesAssemblyNames;
    if (keys.size() != names.size()) {
        Error("Settings error: registeredServices has " + std::to_string(keys.size()) +
              " entries and servicesAssemblyNames " + std::to_string(names.size()) +
              "; the entries without a partner are ignored.");
    }
    // Pairs the two lists by position: with 5 keys and 4 names, the first 4 pairs are kept and the
    // fifth key is dropped. This order is also the order of initialization.
    for (size_t i = 0; i < std::min(keys.size(), names.size()); ++i) listed.push_back({keys[i], names[i]});
    return listed;
}

void ServicesManager::InitServicesManager() {
    _servicesByType.clear();
    _services.clear();
    for (const Listed& entry : ListedServices()) Register(entry);
    // Set before the event is raised, because Lookup refuses to answer until then and a handler
    // may ask for a service.
    _isInstantiated = true;
    ServicesManagerEvents::InvokeOnServicesInstantiated();
}

// Turns one settings entry into a service. A type name that reflection does not know is skipped
// without a message, and so is an object that does not implement IService.
void ServicesManager::Register(const Listed& entry) {
    const engine::reflect::TypeInfo* type = engine::reflect::Find(entry.typeName);
    if (!type) return;
    // Checked before anything is created, so a repeated key does not leave a second object behind.
    if (_servicesByType.count(entry.key)) {
        Error("Settings error: the key " + entry.key + " is listed more than once; only its first entry is used.");
        return;
    }
    engine::Object* object = type->isComponent ? FindOrCreateComponent(*type) : CreatePlain(*type);
    if (!object || !dynamic_cast<IService*>(object)) return;
    ServiceData data{type, engine::Ref<engine::Object>(object)};
    _services.push_back(data);
    _servicesByType.emplace(entry.key, data);
}

// Prefers a component already in the scene, taking the first if there are several. Otherwise it
// creates one on a new object, named after the type and placed under the manager's own object.
engine::Object* ServicesManager::FindOrCreateComponent(const engine::reflect::TypeInfo& type) {
    auto found = ComponentsOfType(type);
    if (found.size() > 1) {
        Warning("More than one Component of type " + type.fullName +
                " found. Please ensure that only one is present.");
    }
    if (!found.empty()) {
        Info("Found component of type " + type.fullName + ".");
        return found.front();
    }
    std::unique_ptr<engine::Object> made = type.Create();
    auto* component = dynamic_cast<engine::Component*>(made.get());
    if (!component) {
        Error("Service error: the type " + type.fullName + " cannot be created.");
        return nullptr;
    }
    // Ownership is given up only once the cast has succeeded; until then the unique pointer
    // destroys an object that is no component. AddComponent takes it over below.
    made.release();
    auto& holder = engine::SceneObject::Create(type.simpleName, &GetSceneObject());
    holder.AddComponent(std::unique_ptr<engine::Component>(component));
    Info("Created component of type " + type.fullName +
         ". Please add this component to the scene if it needs configuration.");
    return component;
}

engine::Object* ServicesManager::CreatePlain(const engine::reflect::TypeInfo& type) {
    std::unique_ptr<engine::Object> made = type.Create();
    if (!made) {
        Error("Service error: the type " + type.fullName + " cannot be created.");
        return nullptr;
    }
    Info("Created class of type " + type.fullName + ".");
    // This list owns the plain services, while ServiceData merely refers to them. The returned
    // address stays valid when the list grows, since only the owning pointers move.
    _plainServices.push_back(std::move(made));
    return _plainServices.back().get();
}

const std::string& ServicesManager::NameOf(const ServiceData& data) { return data.type->fullName; }

void ServicesManager::InitServices(int serviceIndex) {
    // Synchronous services follow one another in this loop; an asynchronous one hands
    // the chain over to its report or to its time-out.
    for (_serviceIndex = serviceIndex;; ++_serviceIndex) {
        if (_serviceIndex >= static_cast<int>(_services.size())) {
            _isInitialized = true;
            ServicesManagerEvents::InvokeOnServicesInitialized();
            return;
        }
        ServiceData data = _services[static_cast<size_t>(_serviceIndex)];
        IService* service = data.instance();
        if (!service) {
            Error("Service error: Failed to Init service of type " + NameOf(data) + ".");
            continue;
        }
        if (auto* async = dynamic_cast<IServiceAsync*>(service)) {
            InitAsync(data, *async);
            // Nothing may follow InitAsync here: a service that reports inside Init has already
            // run the rest of the chain in a nested call and moved _serviceIndex.
            return;
        }
        InitSync(data, *service);
    }
}

void ServicesManager::InitSync(const ServiceData& data, IService& service) {
    // Starting from failure sends a service that throws through the failure branch below, and the
    // loop then continues with the next service.
    ServiceStatus status = ServiceStatus::FAILURE;
    try {
        status = service.Init();
    } catch (const std::exception& e) {
        Error("Service error: Init of service of type " + NameOf(data) + " threw: " + e.what());
    } catch (...) {
        Error("Service error: Init of service of type " + NameOf(data) + " threw.");
    }
    switch (status) {
        case ServiceStatus::SUCCESS: Info("Service " + NameOf(data) + " Init with success."); break;
        case ServiceStatus::FAILURE: Error("Service error: Failed to Init service of type " + NameOf(data) + "."); break;
        default:
            Error("Service error: Service of type " + NameOf(data) + " is synchronous, it should not return " +
                  ServiceStatusName(status) + ".");
    }
}

// The awaited object, the handler and the time-out are all in place before Init is called, because
// the service may report from inside it.
void ServicesManager::InitAsync(const ServiceData& data, IServiceAsync& service) {
    // The handler captures a reference that it tests before use, as the service may report after
    // the manager is gone.
    engine::Ref<ServicesManager> self(this);
    _awaited = data.object;
    _awaitedToken = service.AddOnInitialized([self](IServiceAsync& s, ServiceStatus status) {
        if (self) self->ServiceInitialized(s, status);
    });
    // A report inside Init may already have started the wait for a later service. The catch below
    // compares the object as well as the token, because each event counts its own tokens and two
    // services can both have token 1.
    const int token = _awaitedToken;
    // Cleared so that a service without a time-out does not keep the handle of an earlier routine.
    _timeoutRoutine = {};
    // The consent service waits for the user's answer, however long it takes.
    if (NameOf(data).find("GDPRManager") == std::string::npos) _timeoutRoutine = StartRoutine(ServiceInitTimeout(data));
    try {
        service.Init();
    } catch (const std::exception& e) {
        Error("Service error: Init of service of type " + NameOf(data) + " threw: " + e.what());
        // Unless it reported before throwing, the chain would wait on a report that never comes.
        if (_awaitedToken == token && _awaited == data.object) ServiceInitialized(service, ServiceStatus::FAILURE);
    }
}

void ServicesManager::ServiceInitialized(IServiceAsync& service, ServiceStatus status) {
    auto* object = dynamic_cast<engine::Object*>(&service);
    // Ignores a report from any service but the awaited one, such as a second report or one that
    // arrives after the time-out. Without this the chain would advance twice.
    if (!object || !(_awaited == object)) return;
    service.RemoveOnInitialized(_awaitedToken);
    _awaited.Reset();
    _awaitedToken = 0;
    // A time-out left running would end the wait for a later service and skip it.
    if (_timeoutRoutine) {
        StopRoutine(_timeoutRoutine);
        _timeoutRoutine = {};
    }
    const std::string name = NameOf(_services[static_cast<size_t>(_serviceIndex)]);
    switch (status) {
        case ServiceStatus::SUCCESS: Info("Service " + name + " Init with success."); break;
        case ServiceStatus::FAILURE: Error("Service error: Failed to Init service of type " + name + "."); break;
        default:
            Error("Service error: Service of type " + name + " is supposed to be initialised, it should not return " +
                  ServiceStatusName(status) + ".");
    }
    // Comes last because it may start the next asynchronous service, which fills the fields
    // cleared above.
    Next();
}

void ServicesManager::Next() { InitServices(_serviceIndex + 1); }

// The data is taken by value because the coroutine outlives the call that started it.
engine::Routine ServicesManager::ServiceInitTimeout(ServiceData data) {
    co_await engine::RealSeconds{TIMEOUT_SECONDS};
    // This routine is ending: nothing may stop it through the handle from here on.
    _timeoutRoutine = {};
    Error("Timeout error: Failed to Init async service of type " + NameOf(data) + ".");
    // Removes the handler so that a late report no longer reaches the manager; this must happen
    // before the token is cleared.
    if (auto* async = dynamic_cast<IServiceAsync*>(data.instance())) async->RemoveOnInitialized(_awaitedToken);
    _awaited.Reset();
    _awaitedToken = 0;
    Next();
}

// Finds a service by the full name of the requested type, so the key in the settings must match
// that name exactly. It can return a service whose Init has not run or has failed, since only
// registration is required.
engine::Object* ServicesManager::Lookup(const engine::reflect::TypeInfo* type) {
    if (!_isInstantiated) {
        Error("Services have not yet been instantiated.");
        return nullptr;
    }
    if (!type) return nullptr;
    auto it = _servicesByType.find(type->fullName);
    return it == _servicesByType.end() ? nullptr : it->second.object.Get();
}

void ServicesManager::ResetAllServices() {
    // Resets in registration order and passes over services whose object is gone.
    for (const ServiceData& data : _services)
        if (IService* service = data.instance()) service->Reset();
}

}  // namespace Velkor::Services
