#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "engine/storage/Prefs.h"
#include "tests/engine/storage/PrefsTestSupport.h"

namespace engine::test {
namespace {

constexpr int kKeys = 100;
constexpr int kKills = 60;
constexpr int kMaxSleepMs = 30;

std::string Key(int i) { return "key" + std::to_string(i); }

// Half the keys are strings long enough that one Save spans many pages of the WAL, so a
// kill can land between the pages of one transaction.
std::string Payload(int generation) {
    return std::string(600, static_cast<char>('a' + generation % 26)) + "#" + std::to_string(generation);
}

// Runs in the forked child until it is killed.
[[noreturn]] void SaveGenerationsForever(const std::filesystem::path& store) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (!Prefs::OpenFile(store)) _exit(3);
    for (int g = Prefs::GetInt(Key(1)) + 1;; ++g) {
        for (int i = 0; i < kKeys; ++i) i % 2 ? Prefs::SetInt(Key(i), g) : Prefs::SetString(Key(i), Payload(g));
        if (!Prefs::Save()) _exit(4);
    }
}

int GenerationOf(int i) {
    if (i % 2) return Prefs::GetInt(Key(i), -1);
    std::string s = Prefs::GetString(Key(i));
    size_t mark = s.find('#');
    if (mark == std::string::npos) return -1;
    int g = std::stoi(s.substr(mark + 1));
    return s == Payload(g) ? g : -1;
}

// The one generation every key holds (0 before the first save), or -1 for a mix.
int StoredGeneration() {
    if (Prefs::Entries().empty()) return 0;
    if (Prefs::Entries().size() != kKeys) return -1;
    int g = GenerationOf(0);
    for (int i = 1; i < kKeys; ++i)
        if (GenerationOf(i) != g) return -1;
    return g;
}

pid_t StartSaver(const std::filesystem::path& store) {
    pid_t child = fork();
    if (child == 0) SaveGenerationsForever(store);
    return child;
}

// Every saved generation must be the whole of one Save: no mix, no corrupt file, nothing
// moved aside, and never older than what was seen committed before.
TEST_F(PrefsFileTest, AKilledSaveLeavesTheOldOrTheNewGenerationNeverAMix) {
    std::random_device seeder;
    const unsigned seed = seeder();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> sleepMs(0, kMaxSleepMs);
    int last = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        pid_t child = StartSaver(Store());
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself with code " << WEXITSTATUS(status);

        ASSERT_TRUE(Prefs::OpenFile(Store()));
        ASSERT_TRUE(CapturedProblems().empty()) << CapturedProblems().front();
        ASSERT_TRUE(FilesStartingWith(dir_.Path(), "prefs.db.corrupt").empty());
        EXPECT_EQ(RawQuickCheck(Store()), "ok");
        int g = StoredGeneration();
        ASSERT_NE(g, -1) << "keys from different saves";
        ASSERT_GE(g, last) << "a committed save was lost";
        last = g;
        Prefs::Close();
    }
    EXPECT_GT(last, 0) << "no save ever completed, so the kills proved nothing";
}

}  // namespace
}  // namespace engine::test
