// The advertising identifier service over the recorded phone: the first start's request
// and its three answers, later starts, a lost answer key, and the thread the answer comes on.
#include <gtest/gtest.h>

#include <atomic>

#include "device/sdk/AdvertisingId.h"
#include "engine/async/MainThread.h"
#include "monetization/idfa/IdfaManager.h"
#include "tests/monetization/consent/ConsentTestSupport.h"

namespace ConsentTesting {
namespace {

using Velkor::IDFA::IdfaManager;
using Velkor::IDFA::USER_CONSENT;

const std::string kPhoneId = "38400000-8cf0-11bd-b23e-10b96e40000d";

IdfaManager& Idfa(ConsentFixture& f) { return *f.Registry().GetService<IdfaManager>(); }

// Plays the first run of an installation to its end and returns what it left in the store. The
// entries are copied out before the fixture goes away, so a test can load them into a second
// fixture as a later run.
Installation FirstStart(const device::AdvertisingIdProfile& phone) {
    ConsentFixture f({kCenter, kIdfa});
    device::Profile::Current().advertisingId = phone;
    f.Start();
    EXPECT_FALSE(f.Registry().IsInitialized()) << "the first start waits for the phone";
    // The phone may answer on a worker thread. Waiting for it first means the answer is there when
    // the time is advanced.
    device::AdvertisingId::WaitForWorkers();
    f.H().Advance(1);
    EXPECT_TRUE(f.Registry().IsInitialized());
    return engine::Prefs::Entries();
}

TEST(Idfa, TheFirstStartStoresAndReportsThePhonesAnswer) {
    // One phone setting and what must follow from it: the reported answer, the number stored for
    // it and the identifier the service hands out.
    struct Case {
        bool trackingEnabled;
        std::string error;
        const char* answer;
        int stored;
        std::string handedOut;
    };
    // The third case has tracking enabled and still ends as NotDetermined with 0 stored, so an
    // error outweighs the flag. The identifier is stored in all three cases, but after Denied it
    // is handed out as empty.
    for (const Case& c : {Case{true, "", "Authorized", 3, kPhoneId}, Case{false, "", "Denied", 2, ""},
                          Case{true, "service unavailable", "NotDetermined", 0, kPhoneId}}) {
        SCOPED_TRACE(c.answer);
        ConsentFixture f({kCenter, kIdfa});
        // Set after the fixture has built its harness and before Start, which sends the request to
        // the phone.
        device::Profile::Current().advertisingId = {kPhoneId, c.trackingEnabled, c.error, "main"};
        f.Start();
        EXPECT_FALSE(f.Registry().IsInitialized());
        f.H().Advance(1);
        EXPECT_TRUE(f.Registry().IsInitialized());
        const auto* response = Received().Last("idfa consent response");
        ASSERT_NE(response, nullptr) << testing::PrintToString(Received().Names());
        EXPECT_EQ(response->Text("consent"), c.answer);
        bool property = false;
        for (const auto& p : Received().properties)
            property |= p.name == "idfa consent" && p.value == std::string("string:") + c.answer;
        EXPECT_TRUE(property);
        EXPECT_EQ(AdsTesting::StoredRecord("IDFA_CONSENT_ANSWERED"), "{\"value\":" + std::to_string(c.stored) + "}");
        EXPECT_EQ(AdsTesting::StoredRecord("CONSENT_CACHE_KEY"), "{\"value\":\"" + kPhoneId + "\"}");
        // A refusal keeps the stored identifier out of every use.
        EXPECT_EQ(Idfa(f).GetIdfa(), c.handedOut);
        // GetUserConsent stays NotSubmitted whatever the phone answered, so it cannot be used to
        // read that answer.
        EXPECT_EQ(Idfa(f).GetUserConsent(), USER_CONSENT::NotSubmitted);
    }
}

TEST(Idfa, ALaterStartReportsAtOnceWithoutAskingThePhone) {
    Installation installed = FirstStart({kPhoneId, true, "", "main"});
    ConsentFixture f({kCenter, kIdfa});
    // The store has to be filled before Start, because the service decides during start-up whether
    // the phone must be asked.
    engine::Prefs::ReplaceAll(installed);
    f.Start();
    // No time has been advanced yet, so a later start completes within Start itself, unlike the
    // first one.
    EXPECT_TRUE(f.Registry().IsInitialized());
    EXPECT_EQ(Idfa(f).GetIdfa(), kPhoneId) << "read back from the store";
    f.H().Advance(1);
    EXPECT_EQ(device::AdvertisingId::Log().Count("request"), 0u);
    EXPECT_EQ(Received().Count("idfa consent response") + Received().Count("idfa consent skipped"), 0);
}

TEST(Idfa, AKnownIdentifierWithoutAnAnswerIsReportedAsSkippedOnEveryStart) {
    Installation installed = FirstStart({kPhoneId, true, "", "main"});
    // Leaves the identifier in place without its answer, the state in which a start reports a
    // skip.
    installed.erase("IDFA_CONSENT_ANSWERED");
    for (int run = 0; run < 2; ++run) {
        ConsentFixture f({kCenter, kIdfa});
        engine::Prefs::ReplaceAll(installed);
        f.Start();
        EXPECT_TRUE(f.Registry().IsInitialized());
        f.H().Advance(1);
        ASSERT_NE(Received().Last("idfa consent skipped"), nullptr);
        EXPECT_EQ(Received().Last("idfa consent skipped")->Text("consent"), "NotSubmitted");
        // Reporting the skip writes no answer, so the store stays in the same state and the
        // following start reports it again.
        EXPECT_FALSE(engine::Prefs::HasKey("IDFA_CONSENT_ANSWERED"));
    }
}

TEST(Idfa, AnAnswerFromTheWorkerThreadIsHandledOnTheMainThread) {
    ConsentFixture f({kCenter, kIdfa});
    device::Profile::Current().advertisingId.reply = "worker";
    f.Start();
    // Atomic because the listener would run on the phone's thread if the answer were not handed
    // over to the main one.
    std::atomic<int> offMain{0}, reports{0};
    Idfa(f).AddOnInitialized([&](auto&, auto) {
        ++reports;
        if (!engine::MainThread::IsMainThread()) ++offMain;
    });
    // The worker has answered by now but no frame has run, so a count of zero shows that the
    // answer is queued. The single Step below then delivers it.
    device::AdvertisingId::WaitForWorkers();
    EXPECT_EQ(reports, 0) << "nothing runs on the phone's thread";
    f.H().Step();
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(offMain, 0);
    EXPECT_EQ(Idfa(f).GetIdfa(), kPhoneId);
}

}  // namespace
}  // namespace ConsentTesting
