/*
 * Gives statuses their printable names and keeps the handlers of a service's initialization event,
 * called in the order they were added.
 */
#include "framework/services/IService.h"

#include <vector>

namespace Velkor::Services {

const char* ServiceStatusName(ServiceStatus status) {
    switch (status) {
        case ServiceStatus::SUCCESS: return "SUCCESS";
        case ServiceStatus::FAILURE: return "FAILURE";
        case ServiceStatus::IN_PROGRESS: return "IN_PROGRESS";
    }
    // Reached only by a number cast to the enum that matches none of its values.
    return "IN_PROGRESS";
}

int InitializedEvent::Add(InitializedHandler handler) {
    // The first token is 1, which leaves 0 free to mean that no handler is registered.
    handlers_.emplace(++next_, std::move(handler));
    return next_;
}

void InitializedEvent::Remove(int token) { handlers_.erase(token); }

void InitializedEvent::Invoke(IServiceAsync& service, ServiceStatus status) const {
    std::vector<InitializedHandler> snapshot;
    for (const auto& [token, handler] : handlers_) snapshot.push_back(handler);
    // A handler removed by an earlier one during this raise is still called.
    for (const auto& handler : snapshot) handler(service, status);
}

}  // namespace Velkor::Services
