/*
 * Prepares the shared settings and a local server for tests that talk to the back end, and offers
 * helpers to select an application, open a session and build URLs. Tests derive from it and queue
 * replies on its server before making calls.
 */
#pragma once
#include <gtest/gtest.h>

#include "BackendServer.h"
#include "framework/logging/ConsoleTagEnablerObject.h"
#include "framework/logging/ShellLog.h"
#include "framework/threading/MainThreadExecutor.h"
#include "persistence/member/MemberSession.h"
#include "persistence/settings/ApplicationSettings.h"
#include "persistence/settings/WorkspaceSettings.h"

namespace backend_test {

// A harness whose workspace points at a loopback back end in LOCAL (port 3000 of a
// loopback address of the test's own) with the application "org"/"golf" 1.2.3 selected.
struct BackendFixture : ::testing::Test {
    // Declared before the server, so the harness is built first and destroyed last.
    engine::testing::Harness h;
    BackendServer server{3000};

    BackendFixture() {
        Velkor::Tools::MainThreadExecutor::initMainThread();
        auto& tags = Velkor::Tools::ShellLog::consoleTagEnablerObject();
        tags.EnableTag(Velkor::Tools::LogSource::Web, true);
        tags.EnableTag(Velkor::Tools::LogSource::Shell, true);
        auto& ws = *Velkor::Services::WorkspaceSettings::Instance();
        ws.Environment = Velkor::Services::ENVIRONMENT::LOCAL;
        // LOCAL URLs are built from this address and port 3000, so requests reach the server
        // above.
        ws.LocalIP = server.Host();
        ws.RequestTimeout = 5000;
        SelectApplication(R"({"slug":"golf","OrganizationSlug":"org","versionNumber":"1.2.3"})");
    }

    // Drops both the known applications and the selection first, so nothing from an earlier choice
    // remains. An empty text stops there and leaves no application selected.
    static void SelectApplication(const std::string& json) {
        auto& apps = *Velkor::Services::ApplicationSettings::Instance();
        apps.RemoveAllApplications();
        apps.selectedApplication.clear();
        if (json.empty()) return;
        Velkor::Services::ApplicationController::CacheApp(Velkor::Libs::JSON::JSON::Parse(json).AsObject(), true);
    }
    // The token is placed in the JSON text unescaped, so it must not contain quotes or
    // backslashes.
    static void OpenSession(const std::string& token) {
        Velkor::Services::MemberController::Session().Open(
            Velkor::Libs::JSON::JSON::Parse(R"({"token":")" + token + R"("})").AsObject());
    }
    std::string Url(const std::string& path) const { return server.Base() + path; }
};

}  // namespace backend_test
