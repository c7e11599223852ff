#pragma once
#include <string>

#include "framework/singletons/PersistentSingleton.h"

namespace Velkor::Tools {

// Opens the game's page in the store. Both handlers are bound to buttons and messages in
// editor data.
class AppstoreHandler : public PersistentSingleton<AppstoreHandler> {
public:
    void openAppInStore(const std::string& appID);
    void appstoreClosed();
};

}  // namespace Velkor::Tools
