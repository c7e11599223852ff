/*
 * Registers two methods with reflection so that they can be called by name. One hands a store page
 * request to the platform, except in the editor, and the other only logs.
 */
#include "framework/store/AppstoreHandler.h"

#include "engine/core/Application.h"
#include "engine/reflect/Reflect.h"
#include "framework/logging/ShellLog.h"

namespace Velkor::Tools {

namespace {
const auto reg = engine::reflect::Register<AppstoreHandler, engine::Behaviour>("Velkor.Tools.AppstoreHandler")
                     .Method("openAppInStore", &AppstoreHandler::openAppInStore)
                     .Method("appstoreClosed", &AppstoreHandler::appstoreClosed);
}  // namespace

void AppstoreHandler::openAppInStore(const std::string& appID) {
    if (engine::Application::IsEditor()) {
        ShellLog::Log(LogSource::Shell, "AppstoreHandler:: Cannot open Appstore in Editor.");
        return;
    }
    // The market scheme is Android's; appID goes in unescaped, so it must be a plain package name.
    engine::Application::OpenURL("market://details?id=" + appID);
}

void AppstoreHandler::appstoreClosed() { ShellLog::Log(LogSource::Shell, "AppstoreHandler:: Appstore closed."); }

}  // namespace Velkor::Tools
