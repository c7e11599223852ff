#pragma once
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/routines/Routine.h"
#include "framework/services/IService.h"
#include "framework/services/ServicesManagerSettings.h"

namespace Velkor::Services {

struct ServiceData {
    const engine::reflect::TypeInfo* type = nullptr;
    engine::Ref<engine::Object> object;  // the component or the plain object

    IService* instance() const;
};

// Builds the services listed in its settings when the engine creates it, then
// initialises them strictly one after another, and hands them out by type.
class ServicesManager : public engine::Behaviour {
public:
    static constexpr float TIMEOUT_SECONDS = 1;

    static ServicesManager* Instance();
    ServicesManagerSettings* Settings() const { return _settings.Get(); }
    void SetSettings(ServicesManagerSettings* settings) { _settings = settings; }
    bool IsInstantiated() const { return _isInstantiated; }
    bool IsInitialized() const { return _isInitialized; }

    void Awake() override;

    void InitServicesManager();
    void InitServices(int serviceIndex = 0);
    void ServiceInitialized(IServiceAsync& service, ServiceStatus status);
    void ResetAllServices();

    // The service registered under T's full type name, or null.
    template <class T>
    T* GetService() {
        engine::Object* object = Lookup(engine::reflect::Of<T>());
        if (!object) return nullptr;
        T* service = dynamic_cast<T*>(object);
        if (!service) throw std::bad_cast();
        return service;
    }

private:
    friend struct ServicesManagerReflection;
    struct Listed {
        std::string key;
        std::string typeName;
    };
    std::vector<Listed> ListedServices() const;
    void Register(const Listed& entry);
    engine::Object* FindOrCreateComponent(const engine::reflect::TypeInfo& type);
    engine::Object* CreatePlain(const engine::reflect::TypeInfo& type);
    void InitAsync(const ServiceData& data, IServiceAsync& service);
    void InitSync(const ServiceData& data, IService& service);
    void Next();
    engine::Routine ServiceInitTimeout(ServiceData data);
    engine::Object* Lookup(const engine::reflect::TypeInfo* type);
    static const std::string& NameOf(const ServiceData& data);

    engine::Ref<ServicesManagerSettings> _settings;
    std::vector<ServiceData> _services;
    std::map<std::string, ServiceData> _servicesByType;
    std::vector<std::unique_ptr<engine::Object>> _plainServices;  // services that are not components
    int _serviceIndex = 0;
    engine::RoutineHandle _timeoutRoutine;
    engine::Ref<engine::Object> _awaited;  // the asynchronous service being waited for
    int _awaitedToken = 0;
    bool _isInstantiated = false;
    bool _isInitialized = false;
};

}  // namespace Velkor::Services
