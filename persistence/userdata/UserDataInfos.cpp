/*
 * Stores the running application version in the cache when none is there yet, and keeps for this
 * run whether that happened.
 */
#include "persistence/userdata/UserDataInfos.h"

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Statics.h"
#include "persistence/cache/DataCache.h"

namespace Velkor::Services {
namespace {

std::unique_ptr<UserDataInfos>& Held() {
    static std::unique_ptr<UserDataInfos> instance;
    return instance;
}

// The next Instance call after a reset builds a new object and checks the cache again.
engine::StaticReset reset([] { Held().reset(); });

}  // namespace

UserDataInfos& UserDataInfos::Instance() {
    if (!Held()) Held() = std::make_unique<UserDataInfos>();
    return *Held();
}

UserDataInfos::UserDataInfos() { SaveFirstVersionPlayed(); }

void UserDataInfos::SaveFirstVersionPlayed() {
    // Returning early leaves IsFirstSession alone, so a repeated call in the first run does not
    // clear it.
    if (DataCache::HasDataKey(FIRST_VERSION_PLAYED)) return;
    IsFirstSession = true;
    DataCache::CacheValue(FIRST_VERSION_PLAYED, Velkor::Libs::JSON::JSONNodePtr(engine::Application::Version()));
}

}  // namespace Velkor::Services
