#include "framework/events/EventDispatcher.h"

#include "engine/core/Statics.h"
#include "framework/logging/ShellLog.h"

namespace Velkor::Tools {

namespace {
using HandlerList = std::vector<std::shared_ptr<Handler>>;

struct DispatcherState {
    int _id = 0;
    // Lists are shared so that a trigger keeps walking its list even when a listener
    // removes the name's last handler (and with it the map entry) meanwhile.
    std::map<std::string, std::shared_ptr<HandlerList>> _listener;
};

DispatcherState& D() {
    static DispatcherState d;
    return d;
}

const engine::StaticReset reset_([] { D() = DispatcherState{}; });
}  // namespace

int EventDispatcher::GetId() { return ++D()._id; }

int EventDispatcher::Add(const std::string& eventName, std::shared_ptr<Handler> handler) {
    auto& list = D()._listener[eventName];
    if (!list) list = std::make_shared<HandlerList>();
    handler->Id = GetId();
    list->push_back(std::move(handler));
    return list->back()->Id;
}

int EventDispatcher::Unlisten(const std::string& eventName, int idHandler) {
    auto& listeners = D()._listener;
    auto it = listeners.find(eventName);
    if (it == listeners.end()) return -1;
    HandlerList& list = *it->second;
    for (auto h = list.begin(); h != list.end(); ++h) {
        if ((*h)->Id != idHandler) continue;
        list.erase(h);
        if (list.empty()) listeners.erase(it);
        return 1;
    }
    return -2;
}

void EventDispatcher::Trigger(const std::string& eventName, const EventValue& eventValue) {
    auto& listeners = D()._listener;
    auto it = listeners.find(eventName);
    if (it == listeners.end()) {
        ShellLog::Log(LogSource::Shell, "Event " + eventName + " triggered but there is no body to listen... \n" +
                                            eventName + " is very sad");
        return;
    }
    std::shared_ptr<HandlerList> list = it->second;
    // By index, with the length read anew: handlers added meanwhile are called in this
    // same delivery, and disposed ones are dropped in place.
    for (size_t i = 0; i < list->size();) {
        std::shared_ptr<Handler> handler = (*list)[i];
        if (handler->Listener.IsDisposed()) {
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        handler->HandlerAction(eventValue);
        ++i;
    }
}

}  // namespace Velkor::Tools
