/*
 * Tests placeholder filling in strings, then the file variant that loads a template resource,
 * fills it, writes the result and returns it. Keys are applied one after another over the whole
 * text, so their order matters when a value itself contains a placeholder.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/testing/Harness.h"
#include "persistence/buildconfig/TemplateFile.h"
#include "persistence/buildconfig/TemplateString.h"

using namespace Shell::Tools::Class;

namespace {

TEST(TemplateString, FillsPlaceholdersKeyAfterKey) {
    // In the chained case, "a" turns {{a}} into <{{b}}> and "b" then turns that into <B>. With the
    // roles swapped, {{b}} becomes {{a}} after "a" has had its turn, so it stays.
    struct Case {
        const char* name;
        std::string input;
        TemplateReplacements replacements;
        std::string output;
    } cases[] = {
        {"nothing to replace", "a {{x}} b", {}, "a {{x}} b"},
        {"every occurrence", "{{x}}-{{x}}", {{"x", "1"}}, "1-1"},
        {"a null value empties", "[{{x}}]", {{"x", std::nullopt}}, "[]"},
        {"a later key fills an earlier value", "{{a}}", {{"a", "<{{b}}>"}, {"b", "B"}}, "<B>"},
        {"an earlier key does not", "{{b}}", {{"a", "A"}, {"b", "{{a}}"}}, "{{a}}"},
        {"keys are literal", "{{a.b}} {{axb}}", {{"a.b", "dot"}}, "dot {{axb}}"},
        {"values are literal", "{{price}}", {{"price", "$1 and $&"}}, "$1 and $&"},
    };
    for (const Case& c : cases) EXPECT_EQ(TemplateString::replace(c.input, c.replacements), c.output) << c.name;
}

TEST(TemplateString, APatternFunctionChoosesTheExpressionAndEachKeyIsLogged) {
    engine::testing::Harness h;
    // Builds the expression \$v\b for key "v". The word boundary stops it from matching inside
    // "$vv", which therefore stays.
    auto dollar = [](const std::string& key) { return "\\$" + key + "\\b"; };
    EXPECT_EQ(TemplateString::replace("$v $vv", {{"v", "1"}}, dollar), "1 $vv");
    EXPECT_TRUE(h.ConsoleHas("replacement string \\$v\\b"));
    // Without clearing, the line logged by the first call would still be found below.
    h.ClearConsole();
    TemplateString::replace("text", {});
    EXPECT_FALSE(h.ConsoleHas("replacement string"));
}

TEST(TemplateFile, WritesTheFilledResourceAndRefusesAMissingOne) {
    engine::testing::Harness h;
    h.SetAssetsRoot(GOLF_TEST_DIR "/persistence/fixtures/assets");
    auto dir = std::filesystem::temp_directory_path() / ("golf-template-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto out = dir / "greeting.txt";
    // The old text is longer than the new one, so leftovers would show if the file were not
    // truncated.
    std::ofstream(out) << "older and longer content that must disappear";

    std::string result = TemplateFile::replace("Templates/Greeting", out, {{"name", "Ann"}, {"price", "$3"}, {"missing", std::nullopt}});
    EXPECT_EQ(result, "Hello Ann, you owe $3.");
    std::stringstream written;
    written << std::ifstream(out).rdbuf();
    EXPECT_EQ(written.str(), result);

    const auto never = dir / "never.txt";
    // The missing template is refused before the output is opened, so no empty file is left
    // behind.
    EXPECT_THROW(TemplateFile::replace("Templates/Missing", never, {}), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(never));
    // The output directory is not created on demand; a missing one is an error.
    EXPECT_THROW(TemplateFile::replace("Templates/Greeting", dir / "no-such-dir" / "x.txt", {}), std::runtime_error);
    std::filesystem::remove_all(dir);
}

}  // namespace
