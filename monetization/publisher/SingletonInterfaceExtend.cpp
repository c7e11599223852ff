/*
 * Keeps a table from class name to factory, filled by Declare and read by Create.
 */
#include "monetization/publisher/SingletonInterfaceExtend.h"

#include <map>

namespace Kx {

namespace {
std::map<std::string, SingletonInterfaceExtend::Factory>& Classes() {
    // A local static is built on first use, so Declare works from static initialisers in other
    // source files, whatever order those run in.
    static std::map<std::string, SingletonInterfaceExtend::Factory> classes;
    return classes;
}
}  // namespace

void SingletonInterfaceExtend::Declare(const std::string& className, Factory factory) {
    // A second declaration of a name replaces the first.
    Classes()[className] = std::move(factory);
}

std::unique_ptr<PlatformBase> SingletonInterfaceExtend::Create(const std::string& className) {
    auto it = Classes().find(className);
    return it == Classes().end() ? nullptr : it->second();
}

}  // namespace Kx
