#pragma once
#include <string>

namespace Velkor::Services {

// The application version the player first ran, recorded once per install (and again after
// a logout wipe, since the key is not kept on logout).
class UserDataInfos {
public:
    static inline const std::string FIRST_VERSION_PLAYED = "FIRST_VERSION_PLAYED_BY_USER";

    // Created on first use, which records the version when none is stored yet.
    static UserDataInfos& Instance();

    UserDataInfos();
    void SaveFirstVersionPlayed();

    // True when this run stored the first version.
    bool IsFirstSession = false;
};

}  // namespace Velkor::Services
