/*
 * Supplies one listener-list template and names an instantiation for each argument type the
 * framework uses. Adding, removing and invoking all work on the same vector of handle and callback
 * pairs, kept in subscription order. The list takes no lock, so use from several threads needs a
 * guard outside it. Listeners run synchronously on the caller's thread, and an exception from one
 * skips those after it.
 */
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

// The typed one-argument events. Until the engine has its serialisable
// event, ShellEvent is a small ordered listener list: AddListener gives a handle,
// RemoveListener takes it, Invoke calls the live listeners in the order they were added.
namespace Shell::Tools::Extensions {

template <class Arg>
class ShellEvent {
public:
    using Listener = std::function<void(const Arg&)>;

    int AddListener(Listener listener) {
        // The counter is raised before it is stored, so the first handles are 1, 2, 3. The
        // listener must hold a callable: Invoke calls it unchecked, and an empty std::function
        // throws std::bad_function_call.
        m_Listeners.push_back({++m_Next, std::move(listener)});
        return m_Next;
    }
    bool RemoveListener(int handle) {
        for (auto it = m_Listeners.begin(); it != m_Listeners.end(); ++it) {
            if (it->first == handle) {
                m_Listeners.erase(it);
                return true;
            }
        }
        return false;
    }
    // The counter is kept, so an old handle cannot remove a later listener: after handles 1 and 2
    // are cleared, the next one is 3.
    void RemoveAllListeners() { m_Listeners.clear(); }
    int ListenerCount() const { return int(m_Listeners.size()); }
    void Invoke(const Arg& arg) const {
        // Because the copy is walked, a listener removed during the call still runs this time, and
        // one added waits for the next Invoke.
        auto snapshot = m_Listeners;  // listeners may subscribe or unsubscribe while called
        for (const auto& [handle, fn] : snapshot) fn(arg);
    }

private:
    std::vector<std::pair<int, Listener>> m_Listeners;
    int m_Next = 0;
};

using SceneObjectRef = engine::Ref<engine::SceneObject>;
using ComponentRef = engine::Ref<engine::Component>;

using ShellStringEvent = ShellEvent<std::string>;
using ShellIntEvent = ShellEvent<int>;
using ShellBoolEvent = ShellEvent<bool>;
using ShellFloatEvent = ShellEvent<float>;
using ShellDoubleEvent = ShellEvent<double>;
using ShellVector2Event = ShellEvent<engine::Vector2>;
using ShellVector3Event = ShellEvent<engine::Vector3>;
using ShellVector4Event = ShellEvent<engine::Vector4>;
using ShellSceneObjectEvent = ShellEvent<SceneObjectRef>;
using ShellComponentEvent = ShellEvent<ComponentRef>;
using ShellListStringEvent = ShellEvent<std::vector<std::string>>;
using ShellListIntEvent = ShellEvent<std::vector<int>>;
using ShellListBoolEvent = ShellEvent<std::vector<bool>>;
using ShellListFloatEvent = ShellEvent<std::vector<float>>;
using ShellListDoubleEvent = ShellEvent<std::vector<double>>;
using ShellListVector2Event = ShellEvent<std::vector<engine::Vector2>>;
using ShellListVector3Event = ShellEvent<std::vector<engine::Vector3>>;
using ShellListVector4Event = ShellEvent<std::vector<engine::Vector4>>;
using ShellListSceneObjectEvent = ShellEvent<std::vector<SceneObjectRef>>;
using ShellListComponentEvent = ShellEvent<std::vector<ComponentRef>>;

}  // namespace Shell::Tools::Extensions
