/*
 * Works out the machine's identifier and model on first request and keeps them in one
 * function-local Values, so later calls return the stored strings. Set replaces both at once.
 * Reset, which is also registered with Statics, empties them, and the next request asks the system
 * again.
 */
#include "engine/core/SystemInfo.h"

#include <sys/utsname.h>

#include <fstream>
#include <optional>

#include "engine/core/Statics.h"
#include "engine/crypto/Bytes.h"
#include "engine/crypto/Guid.h"
#include "engine/crypto/Hash.h"

namespace engine {

namespace {
struct Values {
    std::optional<std::string> identifier;
    std::optional<std::string> model;
};
Values& V() {
    static Values v;
    return v;
}
const StaticReset reset_([] { SystemInfo::Reset(); });

std::string ReadIdentifier() {
    std::ifstream in("/etc/machine-id");
    std::string machine;
    // A missing or empty file falls through to a random Guid; either way the result is 32
    // lower-case hex digits.
    if (in >> machine && !machine.empty()) return crypto::Md5Hex(crypto::AsBytes(machine));
    return crypto::Guid::New().ToCompact();
}

std::string ReadModel() {
    utsname name{};
    if (::uname(&name) != 0) return "Unknown";
    return std::string(name.sysname) + " " + name.machine;
}
}  // namespace

// The reference points into the stored optional, so it must not be kept across a Reset.
const std::string& SystemInfo::DeviceUniqueIdentifier() {
    if (!V().identifier) V().identifier = ReadIdentifier();
    return *V().identifier;
}

const std::string& SystemInfo::DeviceModel() {
    if (!V().model) V().model = ReadModel();
    return *V().model;
}

void SystemInfo::Set(std::string identifier, std::string model) {
    V().identifier = std::move(identifier);
    V().model = std::move(model);
}

void SystemInfo::Reset() { V() = {}; }

}  // namespace engine
