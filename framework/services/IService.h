#pragma once
#include <functional>
#include <map>
#include <string>

namespace Velkor::Services {

enum class ServiceStatus : int { SUCCESS = 0, FAILURE = 1, IN_PROGRESS = 2 };

const char* ServiceStatusName(ServiceStatus status);

// A long-lived service made by the registry: synchronous services answer their status
// from Init.
class IService {
public:
    virtual ~IService() = default;
    virtual ServiceStatus Init() = 0;
    virtual void Reset() = 0;
};

class IServiceAsync;
using InitializedHandler = std::function<void(IServiceAsync& service, ServiceStatus status)>;

// Handlers of one service's OnInitialized, removed by the token Add gave. Raising works
// on a snapshot, so a handler may remove itself (the registry does) while it runs.
class InitializedEvent {
public:
    int Add(InitializedHandler handler);
    void Remove(int token);
    void Invoke(IServiceAsync& service, ServiceStatus status) const;
    bool Empty() const { return handlers_.empty(); }

private:
    int next_ = 0;
    std::map<int, InitializedHandler> handlers_;
};

// An asynchronous service reports its final status through OnInitialized, possibly
// frames after Init, possibly inside it.
class IServiceAsync : public IService {
public:
    virtual int AddOnInitialized(InitializedHandler handler) = 0;
    virtual void RemoveOnInitialized(int token) = 0;
};

// The usual way to implement the event: hold an InitializedEvent and raise it.
class ServiceAsyncBase : public IServiceAsync {
public:
    int AddOnInitialized(InitializedHandler handler) override { return onInitialized_.Add(std::move(handler)); }
    void RemoveOnInitialized(int token) override { onInitialized_.Remove(token); }

protected:
    void RaiseOnInitialized(ServiceStatus status) { onInitialized_.Invoke(*this, status); }

private:
    InitializedEvent onInitialized_;
};

}  // namespace Velkor::Services
