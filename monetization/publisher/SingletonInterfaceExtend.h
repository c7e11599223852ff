#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

namespace Kx {

// Root of every area's platform implementation, so they can be made by class name.
class PlatformBase {
public:
    virtual ~PlatformBase() = default;
};

template <class TBase>
class SingletonInterface {
public:
    virtual ~SingletonInterface() = default;
    // Makes sure the platform implementation is set.
    virtual void init() = 0;
};

class SingletonInterfaceExtend {
public:
    using Factory = std::function<std::unique_ptr<PlatformBase>()>;
    static void Declare(const std::string& className, Factory factory);
    // A new instance of the class of that full name ("Kx.ADAndroid"), or null.
    static std::unique_ptr<PlatformBase> Create(const std::string& className);

    // Fills `mInterface` with "Kx." + tag + "Android": empty when there is no such class,
    // std::bad_cast when the class is not a TBase.
    template <class TBase>
    static void AssemblyCreate(const std::string& tag, std::unique_ptr<TBase>& mInterface) {
        std::unique_ptr<PlatformBase> made = Create("Kx." + tag + "Android");
        mInterface.reset();
        if (!made) return;
        if (!dynamic_cast<TBase*>(made.get())) throw std::bad_cast();
        mInterface.reset(static_cast<TBase*>(made.release()));
    }
};

// Declares an implementation class by its full name at static initialisation.
template <class T>
struct PlatformClass {
    explicit PlatformClass(const std::string& className) {
        SingletonInterfaceExtend::Declare(className, [] { return std::make_unique<T>(); });
    }
};

}  // namespace Kx
