// Every level template can be won: the shot recorded for it in solutions.json (found by
// tools/level_solver) sinks it in the real game scene, played headless with a scripted
// finger; every hole of a special level has a shot of its own, since the level ends only
// when all are taken. A template or hole without a shot, or a shot for one that is gone,
// fails too.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "tools/level_solver/LevelPlay.h"

namespace levelplay {
// Failures name the level, not the bytes of the parameter.
void PrintTo(const LevelName& level, std::ostream* os) { *os << level.Key(); }
}  // namespace levelplay

namespace {

const nlohmann::json& Solutions() {
    static const nlohmann::json solutions = [] {
        std::ifstream in(std::string(GOLF_TEST_DIR) + "/e2e/solutions.json");
        if (!in) return nlohmann::json::object();
        try {
            return nlohmann::json::parse(in);
        } catch (const std::exception&) {
            return nlohmann::json::object();
        }
    }();
    return solutions;
}

// The templates on disk and the names with a recorded shot, together, so that a missing
// shot and a stale one each show up as a failing case of their own.
std::vector<levelplay::LevelName> Cases() {
    std::vector<levelplay::LevelName> cases = levelplay::AllLevels(engine::Resources::Root());
    std::set<std::string> known;
    for (const auto& l : cases) known.insert(l.Key());
    for (auto it = Solutions().begin(); it != Solutions().end(); ++it)
        if (!known.count(it.key())) cases.push_back({"", it.key(), ""});
    return cases;
}

class LevelSolutions : public testing::TestWithParam<levelplay::LevelName> {};

TEST_P(LevelSolutions, TheRecordedShotSinksTheLevel) {
    const levelplay::LevelName& level = GetParam();
    ASSERT_FALSE(level.folder.empty()) << level.name << " has a recorded shot but no template or hole";
    ASSERT_TRUE(Solutions().contains(level.Key())) << "no recorded shot for " << level.Key() << ": run level_solver";
    levelplay::Drag drag = levelplay::DragFromJson(Solutions()[level.Key()]);

    engine::testing::Harness h;
    ASSERT_TRUE(levelplay::UsesGameScene()) << "the game scene is missing";
    std::string why;
    ASSERT_TRUE(levelplay::LoadGame(h, why)) << why;
    why = levelplay::PutInPlay(h, level);
    ASSERT_EQ(why, "");

    levelplay::Outcome o = levelplay::Shoot(h, level, drag);
    EXPECT_TRUE(o.enteredHole) << level.Key() << ": the ball ended " << o.closest << " from its goal"
                               << (o.fell ? ", in a lose volume" : "");
    if (!level.hole.empty()) {
        EXPECT_EQ(o.holeDifficulty, level.hole) << level.Key() << ": the shot took another hole";
    }
    // A special level's holes pay coins instead of winning it.
    if (level.folder != "Bonus") {
        EXPECT_TRUE(o.won) << level.name << ": entered a hole without winning";
    }
}

INSTANTIATE_TEST_SUITE_P(AllTemplates, LevelSolutions, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<levelplay::LevelName>& info) {
                             std::string name = info.param.Key();
                             std::replace(name.begin(), name.end(), '#', '_');
                             return name;
                         });

}  // namespace
