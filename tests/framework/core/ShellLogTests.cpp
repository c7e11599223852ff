/*
 * Checks which log calls reach the console and how their lines read. An asset holds one switch per
 * source and one for all custom tags; these switches hold back information lines, while warnings
 * and errors are written regardless. The fixture points the engine at an empty folder so that the
 * asset is made in code, and the other tests supply their own asset or read the project's.
 */
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/testing/Harness.h"
#include "framework/logging/ConsoleTagEnablerObject.h"
#include "framework/logging/ShellLog.h"

using namespace Velkor::Tools;
using engine::LogLevel;

namespace {

struct Line {
    LogLevel level;
    std::string text;
};

// Gives nothing both for an empty console and for several lines, so the caller looks at the
// console itself to tell the two apart.
std::optional<Line> OnlyLine(const engine::testing::Harness& h) {
    if (h.Console().size() != 1) return std::nullopt;
    return Line{h.Console()[0].level, h.Console()[0].text};
}

// A folder with no settings in it: the console asset is then made in code.
class ShellLogWithoutAssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() / ("shelllog-empty-assets-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_);
        // Done before any log call, so the search for the console asset looks in this empty
        // folder.
        h.SetAssetsRoot(root_.string());
    }
    engine::testing::Harness h;
    std::filesystem::path root_;
};

TEST_F(ShellLogWithoutAssetTest, FilterAndLineFormWithEverySourceOff) {
    struct Case {
        const char* what;
        std::function<void()> log;
        // Empty when the call must write nothing.
        std::optional<Line> expected;
    };
    // The first of several arguments is a tag only when it is a source or text: "mytag", "hello",
    // 2.5, true gives "[mytag]: hello 2.5 true", while 42, "x" gives "[shell]: 42 x". A lone
    // argument is the message itself and goes under shell, and so does an empty tag.
    const std::vector<Case> cases = {
        {"info of a source", [] { ShellLog::Log(LogSource::Ads, "x"); }, std::nullopt},
        {"warning of a source", [] { ShellLog::LogWarning(LogSource::Ads, "x"); }, Line{LogLevel::Warning, "[ads]: x"}},
        {"error of a source", [] { ShellLog::LogError(LogSource::CrossPromotion, "x", 1); },
         Line{LogLevel::Error, "[crosspromotion]: x 1"}},
        {"info with a custom tag", [] { ShellLog::Log("mytag", "hello", 2.5, true); },
         Line{LogLevel::Info, "[mytag]: hello 2.5 true"}},
        {"info with an empty tag counts as shell", [] { ShellLog::Log("", "hello"); }, std::nullopt},
        {"warning with an empty tag", [] { ShellLog::LogWarning("", "w"); }, Line{LogLevel::Warning, "[shell]: w"}},
        {"plain info", [] { ShellLog::Log("alone"); }, std::nullopt},
        {"plain warning", [] { ShellLog::LogWarning("careful"); }, Line{LogLevel::Warning, "[shell]: careful"}},
        {"plain error of a number text", [] { ShellLog::LogError(42, "x"); }, Line{LogLevel::Error, "[shell]: 42 x"}},
        {"exception", [] { ShellLog::LogError(std::runtime_error("it broke")); },
         Line{LogLevel::Error, "[shell]: it broke"}},
        {"null text and values", [] { ShellLog::LogError(LogSource::Web, static_cast<const char*>(nullptr), nullptr); },
         Line{LogLevel::Error, "[web]: null null"}},
    };
    for (const auto& c : cases) {
        // OnlyLine counts the whole console, so lines from the previous case have to go.
        h.ClearConsole();
        c.log();
        auto line = OnlyLine(h);
        if (!c.expected) {
            EXPECT_TRUE(h.Console().empty()) << c.what;
            continue;
        }
        // Has to stop the test on failure, because the checks below read through `line`.
        ASSERT_TRUE(line) << c.what << ": " << h.Console().size() << " lines";
        EXPECT_EQ(line->level, c.expected->level) << c.what;
        EXPECT_EQ(line->text, c.expected->text) << c.what;
    }
}

TEST_F(ShellLogWithoutAssetTest, CreatedAssetHasEverySourceListedOffAndCustomTagsOn) {
    ConsoleTagEnablerObject& asset = ShellLog::consoleTagEnablerObject();
    EXPECT_FALSE(asset.TagsEnabled.has_value()) << "the list is made at the first question";
    // This call asks whether a source is on, and that fills the list, even though the line itself
    // is dropped.
    ShellLog::Log(LogSource::Shop, "dropped");
    ASSERT_TRUE(asset.TagsEnabled.has_value());
    // One record per source, so a new source changes this number.
    EXPECT_EQ(asset.TagsEnabled->size(), 14u);
    for (const auto& [source, enabled] : asset.GetTags()) EXPECT_FALSE(enabled) << static_cast<int>(source);
    EXPECT_TRUE(asset.AreCustomTagsEnabled());
}

TEST(ShellLogTest, EnabledSourcesWriteTheirInformationLinesAtOnce) {
    engine::testing::Harness h;
    ConsoleTagEnablerObject asset;
    asset.TagsEnabled = std::vector<TagEnabler>{{LogSource::Ads, false}};  // Shop has no record: off
    asset.CustomTagsEnabled = false;
    ShellLog::SetConsoleTagEnablerObject(&asset);

    ShellLog::Log(LogSource::Shop, "a", 1, 2);
    ShellLog::Log("custom", "off");
    ShellLog::LogWarning(LogSource::Shop, "still shown");
    // Of three calls only the warning got through: Shop has no record, and custom tags are off.
    EXPECT_EQ(h.Console().size(), 1u);

    // Shop had no record, so this adds one, while SetTag below changes the existing Ads record.
    // The list grows from one entry to two.
    asset.EnableTag(LogSource::Shop, true);
    asset.SetTag(LogSource::Ads, true);
    ShellLog::Log(LogSource::Shop, "a", 1, 2);
    ShellLog::Log(LogSource::Ads, "ads on");
    // The warning from before is still in the console, so the two new lines are at index 1 and 2.
    ASSERT_EQ(h.Console().size(), 3u);
    EXPECT_EQ(h.Console()[1].text, "[shop]: a 1 2");
    EXPECT_EQ(h.Console()[1].level, LogLevel::Info);
    EXPECT_EQ(h.Console()[2].text, "[ads]: ads on");
    ASSERT_EQ(asset.TagsEnabled->size(), 2u) << "SetTag changes the record in place";
    // The logger was given the address of a local, so it has to let go before `asset` is
    // destroyed.
    ShellLog::SetConsoleTagEnablerObject(nullptr);
}

TEST(ShellLogTest, ProjectConsoleAssetLoads) {
    engine::testing::Harness h;
    // No asset is set and the folder is left alone, so the values below come from the project's
    // own file and change with it.
    ConsoleTagEnablerObject& asset = ShellLog::consoleTagEnablerObject();
    ASSERT_TRUE(asset.TagsEnabled.has_value()) << "read from the file, not made in code";
    EXPECT_TRUE(asset.IsTagEnabled(LogSource::Ads));
    EXPECT_FALSE(asset.IsTagEnabled(LogSource::Web));
    EXPECT_EQ(asset.CustomFlagKey, "CUSTOM_FLAGS_ENABLED");
}

}  // namespace
