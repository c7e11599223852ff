// Whole play-throughs driven from outside: the `golf` program plays a script on the real
// game scene, and the test reads only what the program wrote (its record, its saved data,
// its screenshots), as any tool outside the game would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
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

std::string ReadText(const fs::path& path) { return engine::ReadFile(path).value_or(""); }

struct Shot {
    Json from, to;
    int frames = 10;
};

// The recorded winning drag of a level, as the level tests keep it.
std::optional<Shot> Solution(const std::string& level) {
    Json doc = Json::parse(ReadText(fs::path(GOLF_TEST_DIR) / "e2e" / "solutions.json"), nullptr, false);
    if (!doc.is_object() || !doc.contains(level)) return std::nullopt;
    const Json& s = doc[level];
    return Shot{s.at("from"), s.at("to"), s.value("frames", 10)};
}

// A drag as a person makes it: press, move, hold still a frame, lift.
Json Drag(const Json& from, const Json& to, int frames) {
    return Json::array({{{"down", from}}, {{"move", to}, {"frames", frames}}, {{"frames", 1}}, {{"up", true}}});
}

void Append(Json& script, const Json& steps) {
    for (const auto& s : steps) script.push_back(s);
}

struct Outcome {
    int exitCode = -1;
    std::string output;
    std::vector<Json> record;
    std::map<std::string, std::string> prefs;  // key -> "type<TAB>value"
};

class ScriptedRun : public ::testing::Test {
protected:
    void SetUp() override {
        golf_ = e2e::GolfProgram();
        // The build makes the program before the tests run: a missing one is a broken build.
        ASSERT_TRUE(!golf_.empty() && fs::exists(golf_)) << "no golf program at " << golf_;
        win_ = Solution("Classic_01");
        ASSERT_TRUE(win_) << "no solution for Classic_01 in tests/e2e/solutions.json";
        dir_ = fs::temp_directory_path() / ("scripted-run-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }

    // The home screen takes the first press as the start of level 1; the level has slid in
    // well within three seconds. The recorded shot rolls for up to five seconds before the
    // ball drops, and the end-of-level screen follows the win.
    Json WinFirstLevel() const {
        Json script = Json::array({{{"wait", 3}}});
        Append(script, Drag(win_->from, win_->to, win_->frames));
        script.push_back({{"wait", 6.5}});
        return script;
    }
    // Then on to the next level, which has slid in before the next press.
    Json WinAndContinue() const {
        Json script = WinFirstLevel();
        script.push_back({{"tapObject", "ContinueArea"}});
        script.push_back({{"wait", 3}});
        return script;
    }

    // Runs golf with the script and the extra arguments; no shell, so no quoting.
    Outcome Play(const Json& script, std::vector<std::string> extra = {}, const std::string& name = "run") {
        fs::path scriptFile = dir_ / (name + ".json"), record = dir_ / (name + ".jsonl"),
                 prefs = dir_ / (name + ".prefs"), output = dir_ / (name + ".out");
        std::ofstream(scriptFile) << script.dump();
        std::vector<std::string> args = {golf_.string(), "--script", scriptFile.string(), "--seed", "11",
                                         "--record", record.string(), "--dump-prefs", prefs.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        Outcome run;
        run.exitCode = Spawn(args, output);
        run.output = ReadText(output);
        std::istringstream lines(ReadText(record));
        for (std::string line; std::getline(lines, line);) run.record.push_back(Json::parse(line, nullptr, false));
        std::istringstream entries(ReadText(prefs));
        for (std::string line; std::getline(entries, line);) {
            auto tab = line.find('\t');
            run.prefs[line.substr(0, tab)] = tab == std::string::npos ? "" : line.substr(tab + 1);
        }
        return run;
    }

    static int Spawn(const std::vector<std::string>& args, const fs::path& output) {
        return e2e::SpawnWithOutput(args, output);
    }

    fs::path golf_;
    fs::path dir_;
    std::optional<Shot> win_;
};

bool Is(const Json& line, const std::string& kind, const std::string& field, const std::string& value) {
    return line.is_object() && line.value("kind", "") == kind && line.value(field, "") == value;
}

// Index of the first line at or after `from` that matches, or -1.
int Find(const std::vector<Json>& record, const std::function<bool(const Json&)>& match, int from = 0) {
    for (int i = std::max(from, 0); i < static_cast<int>(record.size()); ++i)
        if (match(record[i])) return i;
    return -1;
}

int JavaCall(const std::vector<Json>& record, const std::string& method, const Json& firstArg, int from = 0) {
    return Find(
        record,
        [&](const Json& l) { return Is(l, "java", "method", method) && !l["args"].empty() && l["args"][0] == firstArg; },
        from);
}

int Event(const std::vector<Json>& record, const std::string& name, const std::string& param, const Json& value,
          int from = 0) {
    return Find(
        record,
        [&](const Json& l) { return Is(l, "analytics", "event", name) && l["params"].value(param, Json()) == value; },
        from);
}

TEST_F(ScriptedRun, WinsALevelAndContinues) {
    Json script = WinAndContinue();
    Append(script, Drag(win_->from, win_->to, win_->frames));
    script.push_back({{"wait", 1}});
    Outcome run = Play(script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_FALSE(run.record.empty());

    // Every line is stamped, in order, and the stamps agree with the 60 frames a second.
    double lastT = 0;
    int64_t lastFrame = 0;
    for (const Json& l : run.record) {
        ASSERT_TRUE(l.is_object() && l.contains("t") && l.contains("frame") && l.contains("kind")) << l;
        EXPECT_GE(l["t"].get<double>(), lastT) << l;
        EXPECT_GE(l["frame"].get<int64_t>(), lastFrame) << l;
        EXPECT_NEAR(l["t"].get<double>(), l["frame"].get<double>() / 60.0, 1e-3) << l;
        lastT = l["t"];
        lastFrame = l["frame"];
    }

    // Won: the publisher hears the level start and finish, analytics a complete game.
    int start1 = JavaCall(run.record, "startLevel", "classic_1");
    int finish1 = JavaCall(run.record, "finishLevel", "classic_1", start1);
    ASSERT_GE(start1, 0);
    ASSERT_GT(finish1, start1);
    EXPECT_GT(Event(run.record, "end game", "status", "COMPLETE", start1), start1);
    // Continued: the second level is the one the next press starts.
    EXPECT_GT(JavaCall(run.record, "startLevel", "classic_2", finish1), finish1);

    // Each analytics event the game-stats provider got reaches its SDK as a design event,
    // and the stored occurrence counter agrees with the record.
    std::vector<std::string> provided, designed;
    int endGames = 0;
    for (const Json& l : run.record) {
        if (Is(l, "analytics", "provider", "GameStats")) provided.push_back(l["event"]);
        if (Is(l, "analytics", "provider", "GameStats") && l["event"] == "end game") ++endGames;
        if (Is(l, "sdk", "sdk", "gameStats") && l["call"] == "designEvent") designed.push_back(l["args"][0]);
    }
    EXPECT_FALSE(provided.empty());
    EXPECT_EQ(provided, designed);
    EXPECT_EQ(run.prefs["event_occurence_end game"], "int\t" + std::to_string(endGames));
}

TEST_F(ScriptedRun, SkipsALevelForARewardedVideo) {
    // Four failed tries (a feeble shot, then the reset button) bring up the skip button.
    Json script = Json::array({{{"wait", 3}}});
    for (int i = 0; i < 4; ++i) {
        Append(script, Drag(win_->from, {win_->from[0], win_->from[1].get<float>() - 20}, 5));
        script.push_back({{"wait", 1}});
        script.push_back({{"tapObject", "ResetButton/Content"}});
        script.push_back({{"wait", 1.5}});
    }
    script.push_back({{"tapObject", "SkipButton/Content"}});
    script.push_back({{"wait", 2.5}});
    Outcome run = Play(script);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    int start1 = JavaCall(run.record, "startLevel", "classic_1");
    ASSERT_GE(start1, 0);
    EXPECT_LT(Event(run.record, "end game", "status", "COMPLETE"), 0);  // skipped, not won
    int skipped = Event(run.record, "end game", "death item", "SkipLevel", start1);
    ASSERT_GT(skipped, start1);
    // The device answers a rewarded video a second after it opens.
    const double skippedAt = run.record[skipped]["t"];
    int video = Find(run.record, [&](const Json& l) {
        return Is(l, "java", "method", "openAd") && l["t"].get<double>() > skippedAt - 2;
    });
    EXPECT_GE(video, 0);
    EXPECT_LT(video, skipped);
    EXPECT_EQ(run.prefs["classic_LevelIndex"], "int\t1");
}

// Two runs of one script with one seed tell the same story; only the events' fresh GUIDs differ.
TEST_F(ScriptedRun, RepeatsExactlyForOneSeed) {
    Outcome first = Play(WinFirstLevel(), {}, "first");
    Outcome second = Play(WinFirstLevel(), {}, "second");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_EQ(second.exitCode, 0) << second.output;
    auto withoutIds = [](std::vector<Json> record) {
        for (Json& l : record)
            if (l.contains("params")) l["params"].erase("id");
        return record;
    };
    EXPECT_EQ(withoutIds(first.record), withoutIds(second.record));
    EXPECT_EQ(first.prefs, second.prefs);
}

// The maker's ads service starts with the game: the record's first mediation lines are the
// SDK's set-up, then its preloads inside its start report.
TEST_F(ScriptedRun, RecordsTheMediationSdkSetUpAtStart) {
    Outcome run = Play(Json::array({{{"wait", 1}}}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> calls;
    for (const Json& l : run.record)
        if (Is(l, "sdk", "sdk", "mediation")) calls.push_back(l["call"]);
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 5),
              (std::vector<std::string>{"setUserId", "setSdkKey", "initialise", "loadInterstitial", "loadRewarded"}));
}

// The saved data a run dumps is where the next run picks up: a run that won level 1 and
// moved on quits, and the next run's first press plays level 2.
TEST_F(ScriptedRun, ADumpedGameContinuesInTheNextRun) {
    Outcome won = Play(WinAndContinue(), {}, "won");
    ASSERT_EQ(won.exitCode, 0) << won.output;
    Json next = Json::array({{{"wait", 3}}});
    Append(next, Drag(win_->from, win_->to, win_->frames));
    next.push_back({{"wait", 1}});
    Outcome resumed = Play(next, {"--load-prefs", (dir_ / "won.prefs").string()}, "resumed");
    ASSERT_EQ(resumed.exitCode, 0) << resumed.output;
    EXPECT_GE(JavaCall(resumed.record, "startLevel", "classic_2"), 0);
    EXPECT_LT(JavaCall(resumed.record, "startLevel", "classic_1"), 0);
}

// ---- screenshots ---------------------------------------------------------------------

using e2e::Rgb;
using Shot32 = e2e::PngPicture;

// Spots on the 1080 x 1920 screen: the home screen's shop and modes buttons, the end
// screen's first level marker, and open sky, which the end screen dims.
constexpr int kShopX = 80, kShopY = 1600, kModesX = 1000, kModesY = 1600;  // clear of their labels
constexpr int kMarkerX = 262, kMarkerY = 840, kSkyX = 540, kSkyY = 60;

bool Orange(Rgb c) { return c.r > 200 && c.g > 100 && c.g < 200 && c.b < 80; }
bool DeepGreen(Rgb c) { return c.g > 140 && c.r < 100 && c.b < 140; }
bool White(Rgb c) { return c.r > 235 && c.g > 235 && c.b > 235; }
int Brightness(Rgb c) { return c.r + c.g + c.b; }

TEST_F(ScriptedRun, ScreenshotsShowTheHomeAndEndOfLevelPanels) {
    engine::testing::Harness h;  // the decoder's texture is an engine object
    Outcome home = Play(Json::array({{{"wait", 2}}}), {"--screenshot", (dir_ / "home.png").string()}, "home");
    if (home.output.find("cannot render offscreen") != std::string::npos) GTEST_SKIP() << home.output;
    ASSERT_EQ(home.exitCode, 0) << home.output;
    Outcome end = Play(WinFirstLevel(), {"--screenshot", (dir_ / "end.png").string()}, "end");
    ASSERT_EQ(end.exitCode, 0) << end.output;

    Shot32 homeShot(dir_ / "home.png"), endShot(dir_ / "end.png");
    ASSERT_TRUE(homeShot.Loaded() && endShot.Loaded());
    EXPECT_TRUE(Orange(homeShot.At(kShopX, kShopY)));
    EXPECT_TRUE(DeepGreen(homeShot.At(kModesX, kModesY)));
    EXPECT_FALSE(White(homeShot.At(kMarkerX, kMarkerY)));

    EXPECT_TRUE(White(endShot.At(kMarkerX, kMarkerY)));
    EXPECT_FALSE(Orange(endShot.At(kShopX, kShopY)));
    EXPECT_LT(Brightness(endShot.At(kSkyX, kSkyY)), Brightness(homeShot.At(kSkyX, kSkyY)) - 60);
}

// The frame kept a second into the roll shows the ball's trail, whose particles must be
// drawn the same way by every run of one seed.
TEST_F(ScriptedRun, AScreenshotRepeatsExactlyForOneSeed) {
    Json script = Json::array({{{"wait", 3}}});
    Append(script, Drag(win_->from, win_->to, win_->frames));
    script.push_back({{"wait", 1}});
    std::vector<std::string> pictures;
    for (const std::string name : {"first", "second"}) {
        Outcome run = Play(script, {"--screenshot", (dir_ / (name + ".png")).string()}, name);
        if (run.output.find("cannot render offscreen") != std::string::npos) GTEST_SKIP() << run.output;
        ASSERT_EQ(run.exitCode, 0) << run.output;
        pictures.push_back(ReadText(dir_ / (name + ".png")));
    }
    ASSERT_FALSE(pictures[0].empty());
    EXPECT_TRUE(pictures[0] == pictures[1]) << "the two runs' screenshots differ";
}

// `golf --screenshot FILE` and nothing else: the home screen as a player first sees it,
// settled and opaque, not the transparent first frame before the game scene took over.
TEST_F(ScriptedRun, AScreenshotAloneShowsTheSettledHomeScreen) {
    engine::testing::Harness h;
    const fs::path png = dir_ / "alone.png", output = dir_ / "alone.out";
    int code = Spawn({golf_.string(), "--screenshot", png.string(), "--data-dir", (dir_ / "data").string()}, output);
    const std::string said = ReadText(output);
    if (said.find("cannot render offscreen") != std::string::npos) GTEST_SKIP() << said;
    ASSERT_EQ(code, 0) << said;
    Shot32 shot(png);
    ASSERT_TRUE(shot.Loaded());
    EXPECT_TRUE(shot.Opaque());
    EXPECT_GT(shot.Colours(), 100u);
    EXPECT_TRUE(Orange(shot.At(kShopX, kShopY)));
    EXPECT_TRUE(DeepGreen(shot.At(kModesX, kModesY)));
}

}  // namespace

// ---- the skin shop -------------------------------------------------------------------

namespace {

// What the saved data holds under a key that ends with `key` (the cache may prefix it).
std::string Saved(const Outcome& run, const std::string& key) {
    for (const auto& [k, v] : run.prefs)
        if (k.size() >= key.size() && k.compare(k.size() - key.size(), key.size(), key) == 0) return v;
    return "";
}

// From home: SHOP, one coin purchase, and back to the course.
Json BuyASkin() {
    return Json::array({{{"wait", 2}}, {{"tapObject", "ShopButton"}}, {{"wait", 1}}, {{"tapObject", "CoinButton"}},
                        {{"wait", 3.5}}, {{"tapObject", "Header/CloseButton"}}, {{"wait", 1}}});
}

TEST_F(ScriptedRun, TheShopSellsASkinForCoinsAndTheSavedDataKeepsIt) {
    std::ofstream(dir_ / "rich.prefs") << "CoinAmount\tint\t1000\n";
    Outcome run = Play(BuyASkin(), {"--load-prefs", (dir_ / "rich.prefs").string()}, "shop");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.prefs["CoinAmount"], "int\t800");
    EXPECT_EQ(run.prefs["SkinPricesIndex"], "int\t1");
    const std::string selected = Saved(run, "VelkorShopSelectedItem-main");
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ(selected.find("ball_0"), std::string::npos) << selected;
    const size_t at = selected.find("ball_");
    ASSERT_NE(at, std::string::npos) << selected;
    const std::string won = selected.substr(at, selected.find('"', at) - at);
    EXPECT_NE(Saved(run, "VelkorShopItemUnlocked-" + won).find("true"), std::string::npos) << won;
    EXPECT_GE(Find(run.record, [](const Json& l) { return Is(l, "analytics", "event", "open shop"); }), 0);
    EXPECT_GE(Find(run.record, [](const Json& l) { return Is(l, "analytics", "event", "shop unlocked item"); }), 0);
    EXPECT_GE(Find(run.record, [](const Json& l) { return Is(l, "analytics", "event", "close shop"); }), 0);
}

// The coin purchase unlocks a skin drawn at random: one seed, one skin, the same saved data.
TEST_F(ScriptedRun, TheShopsRandomUnlockRepeatsForOneSeed) {
    std::ofstream(dir_ / "rich.prefs") << "CoinAmount\tint\t1000\n";
    std::vector<std::string> load = {"--load-prefs", (dir_ / "rich.prefs").string()};
    Outcome first = Play(BuyASkin(), load, "first"), second = Play(BuyASkin(), load, "second");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(Saved(first, "VelkorShopSelectedItem-main"), Saved(second, "VelkorShopSelectedItem-main"));
    EXPECT_EQ(first.prefs, second.prefs);
}

// The course's ball on the home screen of a 1080 x 1920 screen, near its left rim, where the
// light leaves its colour unsaturated.
constexpr int kBallRimX = 521, kBallRimY = 1290;

// The colour a skin's material gives its ball, from the game's assets.
std::optional<Rgb> SkinColour(const std::string& itemId) {
    const std::string number = itemId.substr(itemId.find('_') + 1);
    Json material = Json::parse(ReadText(fs::path(GOLF_TEST_DIR) / ".." / "assets" / "Materials" / "Skins" /
                                         ("Ball_" + number + ".json")),
                                nullptr, false);
    const std::string hex = material.is_object() ? material["fields"].value("color", "") : "";
    if (hex.size() != 7) return std::nullopt;
    auto channel = [&](int at) { return std::stoi(hex.substr(size_t(at), 2), nullptr, 16); };
    return Rgb{channel(1), channel(3), channel(5)};
}

// Whether a lit pixel leans the way a colour does: each channel that stands clearly above
// or below the colour's mean stands on the same side of the pixel's mean.
bool LeansLike(Rgb pixel, Rgb colour) {
    const int c[] = {colour.r, colour.g, colour.b}, p[] = {pixel.r, pixel.g, pixel.b};
    const int cMean = (c[0] + c[1] + c[2]) / 3, pMean = (p[0] + p[1] + p[2]) / 3;
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(c[i] - cMean) < 25) continue;
        any = true;
        if ((c[i] > cMean) != (p[i] > pMean) || std::abs(p[i] - pMean) < 10) return false;
    }
    // A grey skin shows as light or dark as it is.
    return any || (cMean > 128) == (pMean > 128);
}

TEST_F(ScriptedRun, ClosingTheShopShowsTheBallInTheSkinJustBought) {
    engine::testing::Harness h;
    std::ofstream(dir_ / "rich.prefs") << "CoinAmount\tint\t1000\n";
    Outcome run = Play(BuyASkin(), {"--load-prefs", (dir_ / "rich.prefs").string(), "--screenshot",
                                    (dir_ / "dressed.png").string()}, "dressed");
    if (run.output.find("cannot render offscreen") != std::string::npos) GTEST_SKIP() << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string saved = Saved(run, "VelkorShopSelectedItem-main");
    const size_t at = saved.find("ball_");
    ASSERT_NE(at, std::string::npos) << saved;
    const std::string won = saved.substr(at, saved.find('"', at) - at);
    ASSERT_NE(won, "ball_0");
    const auto skin = SkinColour(won);
    ASSERT_TRUE(skin) << won;
    Shot32 shot(dir_ / "dressed.png");
    ASSERT_TRUE(shot.Loaded());
    const Rgb ball = shot.At(kBallRimX, kBallRimY);
    EXPECT_TRUE(LeansLike(ball, *skin)) << won << ": the ball shows " << ball.r << "," << ball.g << "," << ball.b;
}

// The shop's coin page on a 1080 x 1920 screen: the coin button, the rewarded button, and
// the first cell (the selected default skin) in its selected look.
constexpr int kCoinX = 260, kCoinY = 1800, kAdX = 820, kAdY = 1800;

TEST_F(ScriptedRun, TheShopScreenshotShowsItsPageAndButtons) {
    engine::testing::Harness h;
    Json script = Json::array({{{"wait", 2}}, {{"tapObject", "ShopButton"}}, {{"wait", 1}}});
    Outcome run = Play(script, {"--screenshot", (dir_ / "shop.png").string()}, "shopshot");
    if (run.output.find("cannot render offscreen") != std::string::npos) GTEST_SKIP() << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Shot32 shot(dir_ / "shop.png");
    ASSERT_TRUE(shot.Loaded());
    EXPECT_TRUE(Orange(shot.At(kCoinX, kCoinY)));
    EXPECT_TRUE(DeepGreen(shot.At(kAdX, kAdY)));
}

// The tenth won level's continue raises the free-skin pop-up: its chest and get-skin button.
constexpr int kChestX = 330, kChestY = 800, kGetSkinX = 540, kGetSkinY = 1120;

bool Brown(Rgb c) { return c.r > 110 && c.r < 180 && c.g > 60 && c.g < 120 && c.b < 80; }
// The button may show its lighter hover tint: the continue tap left the pointer over it.
bool Greenish(Rgb c) { return c.g > 150 && c.g > c.r + 50 && c.g > c.b + 20; }

TEST_F(ScriptedRun, TheFreeSkinPopupShowsItsChestAfterTheTenthWin) {
    engine::testing::Harness h;
    std::ofstream(dir_ / "due.prefs") << "LevelCountSinceFreeSkinPopup\tint\t10\n";
    Json script = WinFirstLevel();
    script.push_back({{"tapObject", "ContinueArea"}});
    script.push_back({{"wait", 1}});
    Outcome run = Play(script, {"--load-prefs", (dir_ / "due.prefs").string(), "--screenshot",
                                (dir_ / "popup.png").string()}, "popup");
    if (run.output.find("cannot render offscreen") != std::string::npos) GTEST_SKIP() << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Shot32 shot(dir_ / "popup.png");
    ASSERT_TRUE(shot.Loaded());
    EXPECT_TRUE(Brown(shot.At(kChestX, kChestY)));
    EXPECT_TRUE(Greenish(shot.At(kGetSkinX, kGetSkinY)));
}

}  // namespace
