#pragma once
#include <memory>

#include "engine/core/Statics.h"

namespace Velkor::Tools {

// A plain object made lazily with its parameterless constructor, kept for the process.
// The instance is published only once its constructor has returned. Main thread only.
template <class T>
class Singleton {
public:
    static T& Instance() {
        (void)&reset_;
        if (!_instance) {
            auto made = std::make_unique<T>();
            _instance = std::move(made);
        }
        return *_instance;
    }

protected:
    Singleton() = default;

private:
    static inline std::unique_ptr<T> _instance;
    static inline engine::StaticReset reset_{[] { _instance.reset(); }};
};

}  // namespace Velkor::Tools
