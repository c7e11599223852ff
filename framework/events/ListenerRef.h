#pragma once
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Velkor::Tools {

// What ties a listener to its subscriptions: once disposed, the dispatcher drops the
// listener's handlers at the next trigger of each name.
class IListenerRef {
public:
    virtual ~IListenerRef() = default;
    virtual bool IsDisposed() const = 0;
    virtual void Dispose(bool disposing) = 0;
    virtual void OnDispose() = 0;
};

class ListenerRef : public IListenerRef {
public:
    // Reclaiming an undisposed reference disposes it. Subclasses with their own
    // OnDispose call Dispose() in their destructor: here only the base hook can run.
    ~ListenerRef() override;

    void Dispose();
    void Dispose(bool disposing) override;
    bool IsDisposed() const override { return disposed; }
    void OnDispose() override {}

protected:
    bool disposed = false;
};

// A listener reference that lives on a scene object and is disposed with it.
class ComponentListenerRef : public engine::Behaviour, public IListenerRef {
public:
    std::function<void()> OnDisposeMethod;

    bool IsDisposed() const override { return _listenerRef.IsDisposed(); }
    void Dispose();
    void Dispose(bool disposing) override;
    void OnDispose() override;
    void OnDestroy() override { Dispose(); }

private:
    ListenerRef _listenerRef;
};

// How a handler keeps its listener reference without owning it: a plain reference is
// shared by its owner and held weakly (gone counts as disposed), a component by an
// engine reference (destroyed counts as disposed).
class ListenerLink {
public:
    ListenerLink() = default;
    template <class R>
        requires std::is_base_of_v<IListenerRef, R>
    ListenerLink(const std::shared_ptr<R>& ref) : plain_(std::static_pointer_cast<IListenerRef>(ref)), set_(ref != nullptr) {}
    template <class C>
        requires(std::is_base_of_v<IListenerRef, C> && std::is_base_of_v<engine::Object, C>)
    ListenerLink(C& component)
        : object_(static_cast<engine::Object*>(&component)), component_(&component), set_(true) {}

    bool IsSet() const { return set_; }
    bool IsDisposed() const;
    // The live reference, or null once it is gone.
    IListenerRef* Get() const;

private:
    std::weak_ptr<IListenerRef> plain_;
    engine::Ref<engine::Object> object_;
    IListenerRef* component_ = nullptr;  // valid while object_ reads non-null
    bool set_ = false;
};

}  // namespace Velkor::Tools
