#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "device/java/JavaObject.h"
#include "monetization/publisher/extend/Singleton.h"

namespace Kx {

// A string-to-string dictionary in its enumeration order (insertion order), as the SDK's
// map arguments are filled from it.
using StringDict = std::vector<std::pair<std::string, std::string>>;

// Holds the current Android activity and calls the publisher SDK's Java methods on it.
class AndroidBridge : public Extend::Singleton<AndroidBridge> {
public:
    explicit AndroidBridge(Extend::SingletonCreator::Key) {}

    // Reads the player class's "currentActivity"; throws when it is null.
    void OnSingletonInit() override;

    template <class T = void, class... A>
    T CallFun(const std::string& funName, A&&... args) {
        return curActivity->Call<T>(funName, std::forward<A>(args)...);
    }

    device::java::JavaRef curActivity;
};

// A new java.util.HashMap filled in the dictionary's order; Java null without a dictionary.
device::java::JavaValue DicToMap(const std::optional<StringDict>& dictionary);

}  // namespace Kx
