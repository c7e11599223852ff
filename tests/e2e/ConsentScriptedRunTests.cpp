// The first start on a phone in Europe, played by the `golf` program from outside: the
// consent pop-up is drawn before anything else, accepted by taps, and the game goes on to
// its home screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "tests/e2e/support/Pictures.h"
#include "tests/e2e/support/Spawn.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A file that cannot be read gives an empty text. A run that wrote no record therefore shows up as
// zero counts, not as an exception.
std::string ReadText(const fs::path& path) { return engine::ReadFile(path).value_or(""); }

using e2e::Rgb;

// Spots on the 1080 x 1920 screen, measured from the top-left: the first consent page's
// card, its age switch and its accept button; the home screen's shop and modes buttons,
// which the card covers; the sky below the card, which the pop-up's backdrop dims.
constexpr int kCardX = 540, kCardY = 400, kSwitchX = 540, kSwitchY = 940, kAcceptX = 540, kAcceptY = 1380;
constexpr int kShopX = 80, kShopY = 1600, kModesX = 1000, kModesY = 1600, kSkyX = 540, kSkyY = 1850;

// These tests accept a range per channel, so small differences in shading or blending do not
// matter. A pixel of 240, 240, 240 is white, while 230, 240, 240 is not.
bool White(Rgb c) { return c.r > 235 && c.g > 235 && c.b > 235; }
bool Blue(Rgb c) { return c.b > 150 && c.r < 90 && c.g > 100 && c.g < 160; }
bool Green(Rgb c) { return c.g > 170 && c.r < 90 && c.b > 80 && c.b < 140; }
bool Orange(Rgb c) { return c.r > 200 && c.g > 100 && c.g < 200 && c.b < 80; }
bool DeepGreen(Rgb c) { return c.g > 140 && c.r < 100 && c.b < 140; }
// Runs from 0 to 765, the sum of three channels of up to 255.
int Brightness(Rgb c) { return c.r + c.g + c.b; }

using Screenshot = e2e::PngPicture;

class ConsentScriptedRun : public ::testing::Test {
protected:
    void SetUp() override {
        golf_ = e2e::GolfProgram();
        ASSERT_TRUE(fs::exists(golf_)) << "no golf program at " << golf_;
        // The process id and the test name keep runs that happen at the same time out of each
        // other's files.
        dir_ = fs::temp_directory_path() / ("consent-run-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        std::ofstream(dir_ / "europe.json") << R"({"inEurope": true})";
    }
    void TearDown() override {
        // With an error code, remove_all reports a failure without throwing, so cleanup cannot
        // fail a test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    struct Outcome {
        int exitCode = -1;
        std::string output;
        std::vector<Json> record;
    };

    // Runs the program once and collects its results. The name sets all the file names of the run,
    // so two runs in one test need different names, and the screenshot stays in dir_ for the
    // caller to open.
    Outcome Play(const Json& script, const std::string& name) {
        // The temporary stream closes at the end of this statement, so the script is completely
        // written before the program starts.
        std::ofstream(dir_ / (name + ".json")) << script.dump();
        std::vector<std::string> args = {golf_.string(), "--script", (dir_ / (name + ".json")).string(),
                                         "--device", (dir_ / "europe.json").string(), "--seed", "11",
                                         "--record", (dir_ / (name + ".jsonl")).string(),
                                         "--screenshot", (dir_ / (name + ".png")).string()};
        Outcome run;
        run.exitCode = Spawn(args, dir_ / (name + ".out"));
        run.output = ReadText(dir_ / (name + ".out"));
        std::istringstream lines(ReadText(dir_ / (name + ".jsonl")));
        // With exceptions turned off, a broken line becomes a discarded value. Count skips it
        // because it is not an object.
        for (std::string line; std::getline(lines, line);) run.record.push_back(Json::parse(line, nullptr, false));
        return run;
    }

    static int Spawn(const std::vector<std::string>& args, const fs::path& output) {
        return e2e::SpawnWithOutput(args, output);
    }

    // Counts the records of one kind whose field contains the text anywhere. A missing field reads
    // as empty and does not match, and a prefix such as "set consent gdpr " catches all entries
    // that continue it.
    static int Count(const std::vector<Json>& record, const std::string& kind, const std::string& field,
                     const std::string& text) {
        int n = 0;
        for (const auto& l : record)
            n += l.is_object() && l.value("kind", "") == kind && l.value(field, "").find(text) != std::string::npos;
        return n;
    }

    fs::path golf_, dir_;
};

TEST_F(ConsentScriptedRun, TheFirstPageIsDrawnAtStartAndAcceptingItLeadsToTheHomeScreen) {
    engine::testing::Harness h;  // the decoder's texture is an engine object
    // Waiting without a tap leaves the first page open, so this run shows the state before
    // consent.
    Outcome asked = Play(Json::array({{{"wait", 1}}}), "asked");
    // Must come before the exit code check: a machine that cannot render offscreen skips the test
    // instead of failing it.
    if (asked.output.find("cannot render offscreen") != std::string::npos) GTEST_SKIP() << asked.output;
    ASSERT_EQ(asked.exitCode, 0) << asked.output;
    EXPECT_EQ(Count(asked.record, "analytics", "event", "show popup gdpr"), 1);
    EXPECT_EQ(Count(asked.record, "console", "text", "GDPRManager Init with success"), 0) << "the start waits";

    // A separate run from the start with the same seed and device. It differs from the first by
    // the tap and the second wait, which gives the game time to reach the home screen before the
    // screenshot.
    Outcome accepted =
        Play(Json::array({{{"wait", 1}}, {{"tapObject", "FirstOpenPage/AcceptButton"}}, {{"wait", 2}}}), "accepted");
    ASSERT_EQ(accepted.exitCode, 0) << accepted.output;
    EXPECT_EQ(Count(accepted.record, "analytics", "event", "set consent gdpr "), 4);
    EXPECT_EQ(Count(accepted.record, "console", "text", "Store Key : consent_key_cache"), 4);
    EXPECT_EQ(Count(accepted.record, "console", "text", "GDPRManager Init with success"), 1);
    EXPECT_EQ(Count(accepted.record, "analytics", "event", "idfa consent response"), 1) << "the next service started";

    Screenshot page(dir_ / "asked.png"), home(dir_ / "accepted.png");
    // Pixels may be read only once both pictures have loaded.
    ASSERT_TRUE(page.Loaded() && home.Loaded());
    EXPECT_TRUE(White(page.At(kCardX, kCardY)));
    EXPECT_TRUE(Green(page.At(kSwitchX, kSwitchY)));
    EXPECT_TRUE(Blue(page.At(kAcceptX, kAcceptY)));
    // The shop button is orange on the home screen, so its absence here shows that the card is
    // drawn over it.
    EXPECT_FALSE(Orange(page.At(kShopX, kShopY)));
    // The margin of 60 out of 765 makes sure the backdrop really dims the sky: if the home
    // screen's sky sums to 600, the page's must be below 540.
    EXPECT_LT(Brightness(page.At(kSkyX, kSkyY)), Brightness(home.At(kSkyX, kSkyY)) - 60);

    EXPECT_TRUE(Orange(home.At(kShopX, kShopY)));
    EXPECT_TRUE(DeepGreen(home.At(kModesX, kModesY)));
    // The accept button's spot is no longer blue, so the pop-up has closed and is not merely drawn
    // behind something.
    EXPECT_FALSE(Blue(home.At(kAcceptX, kAcceptY)));
}

}  // namespace
