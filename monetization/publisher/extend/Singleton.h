#pragma once
#include <memory>
#include <mutex>

namespace Kx::Extend {

class ISingleton {
public:
    virtual ~ISingleton() = default;
    virtual void OnSingletonInit() {}
};

// Creates plain singletons. Their constructors take a Key that only the creator can make,
// so nobody else can build a second instance.
class SingletonCreator {
public:
    class Key {
        friend class SingletonCreator;
        Key() = default;
    };
    // The instance is handed out only after OnSingletonInit has returned: a failing
    // start leaves no half-made singleton behind, and the next use tries again.
    template <class T>
    static std::unique_ptr<T> CreateSingleton() {
        auto made = std::make_unique<T>(Key{});
        made->OnSingletonInit();
        return made;
    }
};

// Lazily created plain (non-component) singleton, guarded by a per-type lock.
template <class T>
class Singleton : public ISingleton {
public:
    static T& Instance() {
        std::lock_guard lock(mLock);
        if (!mInstance) mInstance = SingletonCreator::CreateSingleton<T>();
        return *mInstance;
    }
    static bool Exists() {
        std::lock_guard lock(mLock);
        return mInstance != nullptr;
    }
    // Drops the instance; the next Instance() makes a fresh one.
    static void Reset() {
        std::unique_ptr<T> gone;
        std::lock_guard lock(mLock);
        gone = std::move(mInstance);
    }
    // Ends this instance: it must be the last thing done through it.
    virtual void Dispose() { Reset(); }

private:
    static inline std::unique_ptr<T> mInstance;
    static inline std::mutex mLock;
};

}  // namespace Kx::Extend
