/*
 * Runs a listener's dispose hook and then marks the listener disposed, so a repeated Dispose
 * returns at the flag. The component form runs its own hook and keeps the flag in an inner
 * ListenerRef.
 */
#include "framework/events/ListenerRef.h"

#include "engine/reflect/Reflect.h"

namespace Velkor::Tools {

namespace {
const auto reg = engine::reflect::Register<ComponentListenerRef, engine::Behaviour>("Velkor.Tools.ComponentListenerRef");
}

ListenerRef::~ListenerRef() { Dispose(); }

void ListenerRef::Dispose() {
    if (disposed) return;
    OnDispose();
    disposed = true;
}

void ListenerRef::Dispose(bool disposing) {
    if (disposing) Dispose();
    else disposed = false;
}

void ComponentListenerRef::Dispose() {
    if (_listenerRef.IsDisposed()) return;
    OnDispose();
    _listenerRef.Dispose();
}

void ComponentListenerRef::Dispose(bool disposing) {
    if (disposing) Dispose();
    else _listenerRef.Dispose(false);
}

void ComponentListenerRef::OnDispose() {
    if (OnDisposeMethod) OnDisposeMethod();
}

IListenerRef* ListenerLink::Get() const {
    if (component_) return object_ ? component_ : nullptr;
    return plain_.lock().get();
}

// object_ is tested before component_ is followed, because the raw pointer dangles once the engine
// object is destroyed. A default link holds neither and reads as disposed.
bool ListenerLink::IsDisposed() const {
    if (component_) return !object_ || component_->IsDisposed();
    auto ref = plain_.lock();
    return !ref || ref->IsDisposed();
}

}  // namespace Velkor::Tools
