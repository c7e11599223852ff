#include <gtest/gtest.h>

#include "BackendFixture.h"
#include "persistence/backend/RequestHandler.h"
#include "persistence/backend/SDK.h"

using namespace backend_test;
using namespace Velkor::Services;

namespace {

using SDKStartUpTest = BackendFixture;

TEST_F(SDKStartUpTest, TheChainIsReusedAndRebuiltAfterAFailure) {
    auto first = SDK::Init(true);
    EXPECT_TRUE(first.IsResolved());
    EXPECT_EQ(first.Value(), LoginResponse::ValidResponse());
    EXPECT_FALSE(SDK::HasFailed());

    // A selected application whose stored text cannot be parsed fails the start-up; the
    // request fails with that error and sends nothing.
    SDK::Reset();
    ApplicationSettings::Instance()->applications["golf"] = R"({"slug":"golf)";
    auto failed = RequestHandler::Post("/user/sync");
    ASSERT_TRUE(StepUntilSettled(h, failed));
    EXPECT_TRUE(failed.IsRejected());
    EXPECT_TRUE(SDK::HasFailed());
    EXPECT_EQ(server.Count(), 0u);
    // isSDKInit answers without touching the failed chain.
    EXPECT_TRUE(SDK::Init(true, false, true).IsResolved());
    EXPECT_TRUE(SDK::HasFailed());

    SelectApplication(R"({"slug":"golf","OrganizationSlug":"org","versionNumber":"1.2.3"})");
    auto retried = RequestHandler::Post("/user/sync");
    ASSERT_TRUE(StepUntilSettled(h, retried));
    EXPECT_TRUE(retried.IsResolved()) << RejectionText(retried);
    EXPECT_FALSE(SDK::HasFailed());
    EXPECT_EQ(server.Count(), 1u);
}

}  // namespace
