/*
 * Follows translated words from their JSON source to the labels that show them. The fixture puts a
 * small word list into the static data, LocalizedTranslate::Init turns it into the one shared
 * table, and lookups and LocalizedTextBehaviour read from that table. LoadBack can later swap its
 * content for a server's reply, which settles only while the harness is stepped. Init has to come
 * before a lookup, and the device language decides whenever a lookup names none.
 */
#include <gtest/gtest.h>

#include "../backend/BackendServer.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Text.h"
#include "framework/threading/MainThreadExecutor.h"
#include "persistence/localization/LanguageConverter.h"
#include "persistence/localization/LocalizedTextBehaviour.h"
#include "persistence/localization/LocalizedTranslate.h"
#include "persistence/staticdata/ShellStaticData.h"

namespace Velkor::Services::Localization {
namespace {

using backend_test::BackendServer;
using backend_test::StepUntilSettled;

constexpr const char* kPath = "Localization/words";
constexpr const char* kWords = R"({
  "menu": {"play": {"en": "Play", "fr": "Jouer"}, "quit": {"en": "Quit"}},
  "outer": {"inner": {"word": {"en": "Deep"}}},
  "level": {"en": "Level {0}", "fr": "Niveau {0}"},
  "nowhere": {"de": "Nur Deutsch"}
})";

// The words are set before a test body runs, because Init reads them by path and a path with no
// entry gives an empty table.
struct LocalizationTest : ::testing::Test {
    engine::testing::Harness h;
    LocalizationTest() {
        Velkor::Tools::MainThreadExecutor::initMainThread();
        Velkor::Services::ShellStaticData::Instance()->Set(kPath, kWords);
    }
};

TEST_F(LocalizationTest, DeviceLanguagesMapToTheBackEndAndLocalCodes) {
    struct Case {
        const char* language;
        const char* back;
        const char* local;
    };
    // The two codes fall back separately: German is "de" locally but "en" for the back end, while
    // French is "fr" for both. Hebrew uses the older code "iw", and a language without a mapping
    // gives "en" twice.
    for (const Case& c : {Case{"German", "en", "de"}, Case{"French", "fr", "fr"}, Case{"ChineseTraditional", "en", "en"},
                          Case{"Hebrew", "en", "iw"}, Case{"Unknown", "en", "en"}}) {
        engine::Application::SetSystemLanguage(c.language);
        EXPECT_EQ(LanguageConverter::GetSystemLanguageFormatedForBack(), c.back) << c.language;
        EXPECT_EQ(LanguageConverter::GetSystemLanguageFormated(), c.local) << c.language;
    }
}

TEST_F(LocalizationTest, TheBakedTableAnswersBySectionWithFallbacks) {
    // With neither address nor path no table is made, and a lookup then throws instead of
    // returning the key.
    EXPECT_EQ(LocalizedTranslate::Init(std::nullopt, std::nullopt), nullptr);
    EXPECT_THROW(LocalizedTranslate::GetLocalized("menu_play"), std::logic_error);
    LocalizedTranslate* table = LocalizedTranslate::Init("http://unused.invalid/translations", kPath);
    ASSERT_NE(table, nullptr);
    // Once a table exists, Init hands it back and does not load the new path.
    EXPECT_EQ(LocalizedTranslate::Init(std::nullopt, "other"), table);
    struct Case {
        const char* key;
        const char* language;
        const char* expected;
    };
    // A key joins the word's name to the section directly around it, so outer/inner/word is
    // "inner_word", and a top-level word has no prefix. A lookup tries the asked language, then
    // "en", then returns the key itself: "nowhere" has only "de", so asking for "fr" gives
    // "nowhere".
    for (const Case& c : {Case{"menu_play", "fr", "Jouer"}, Case{"menu_play", "de", "Play"},
                          Case{"menu_quit", "fr", "Quit"}, Case{"inner_word", "en", "Deep"},
                          Case{"missing", "en", "missing"}, Case{"nowhere", "fr", "nowhere"},
                          Case{"nowhere", "de", "Nur Deutsch"}}) {
        EXPECT_EQ(LocalizedTranslate::GetLocalized(c.key, c.language), c.expected) << c.key << " " << c.language;
    }
    engine::Application::SetSystemLanguage("French");
    EXPECT_EQ(LocalizedTranslate::GetLocalized("menu_play"), "Jouer");
}

TEST_F(LocalizationTest, AMissingBakedEntryIsLoggedAndLeavesAnEmptyTable) {
    LocalizedTranslate* table = LocalizedTranslate::Init(std::nullopt, "Localization/none");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Count(), 0u);
    EXPECT_TRUE(h.ConsoleHas("Invalid Content.", engine::LogLevel::Error));
    EXPECT_EQ(LocalizedTranslate::GetLocalized("menu_play", "fr"), "menu_play");
}

TEST_F(LocalizationTest, AReloadReplacesTheTableOnlyWhenTheReplyIsGood) {
    BackendServer server;
    LocalizedTranslate* table = LocalizedTranslate::Init(std::nullopt, kPath);
    server.SetReply(200, R"({"status":1,"data":{"hello":{"en":"Hello","fr":"Bonjour"}}})");
    auto loaded = table->LoadBack(server.Base() + "/translations");
    ASSERT_TRUE(StepUntilSettled(h, loaded));
    ASSERT_TRUE(loaded.IsResolved()) << backend_test::RejectionText(loaded);
    EXPECT_TRUE(loaded.Value());
    EXPECT_EQ(LocalizedTranslate::GetLocalized("hello", "fr"), "Bonjour");
    // A good reply replaces the whole table and is not merged into it, so the baked word is gone
    // and its key comes back.
    EXPECT_EQ(LocalizedTranslate::GetLocalized("menu_play", "fr"), "menu_play");
    EXPECT_EQ(server.Requests().at(0).fields.at(0), (std::pair<std::string, std::string>{"Fill", "Empty"}));

    // One reply fails by its status, the other by its shape, an array where the good reply was an
    // object. Neither may touch the words already loaded.
    for (const auto& [status, body] : std::vector<std::pair<int, std::string>>{{500, "down"}, {200, "[1,2]"}}) {
        server.SetReply(status, body);
        auto failed = table->LoadBack(server.Base() + "/translations");
        ASSERT_TRUE(StepUntilSettled(h, failed));
        EXPECT_TRUE(failed.IsRejected()) << body;
        EXPECT_EQ(LocalizedTranslate::GetLocalized("hello", "fr"), "Bonjour") << body;
    }

    backend_test::SilentServer silent;
    auto timedOut = table->LoadBack(silent.Base() + "/translations");
    // Moves one second past the limit, so the request to the silent server is rejected without a
    // real wait of that length.
    h.Advance(LocalizedTranslate::kBackTimeoutSeconds + 1);
    ASSERT_TRUE(StepUntilSettled(h, timedOut, 3));
    EXPECT_TRUE(timedOut.IsRejected());
    EXPECT_EQ(table->Count(), 1u);
}

TEST_F(LocalizationTest, ALabelShowsItsTranslatedFormatInTheAskedCase) {
    // No table exists yet for the first label, so its step must leave the text alone. The labels
    // after Init set their key and options before the step, since that is when the text is filled
    // in.
    engine::Application::SetSystemLanguage("English");
    auto& untranslated = engine::SceneObject::Create("Before").AddComponent<engine::Text>();
    untranslated.text = "as set";
    auto& plain = untranslated.GetSceneObject().AddComponent<LocalizedTextBehaviour>();
    plain.LocalizedKey = "level";
    h.Step();
    EXPECT_EQ(untranslated.text, "as set");

    LocalizedTranslate::Init(std::nullopt, kPath);
    auto& label = engine::SceneObject::Create("Label").AddComponent<engine::Text>();
    auto& localized = label.GetSceneObject().AddComponent<LocalizedTextBehaviour>();
    localized.LocalizedKey = "level";
    // Before a value is given, {0} is replaced by nothing, which leaves "Level " with its trailing
    // space.
    localized.UsesEndedValue = true;
    h.Step();
    EXPECT_EQ(label.text, "Level ");
    localized.SetValue(12);
    EXPECT_EQ(label.text, "Level 12");
    // The case applies to the finished text, not just the value, and shows here once SetValue
    // builds the text again.
    localized.CaseType = TEXTCASE_TYPE::UPPER_CASE;
    localized.SetValue(12);
    EXPECT_EQ(label.text, "LEVEL 12");

    auto& mesh = engine::SceneObject::Create("Mesh").AddComponent<engine::TextMesh>();
    auto& onMesh = mesh.GetSceneObject().AddComponent<LocalizedTextBehaviour>();
    onMesh.LocalizedKey = "menu_play";
    onMesh.TextMeshSortingLayer = "Front";
    onMesh.CaseType = TEXTCASE_TYPE::LOWER_CASE;
    h.Step();
    EXPECT_FALSE(onMesh.IsText());
    EXPECT_EQ(mesh.text, "play");
    EXPECT_EQ(mesh.sortingLayerName, "Front");

    // With neither a Text nor a TextMesh beside it, the behaviour logs an error on the step and
    // does not throw.
    engine::SceneObject::Create("Bare").AddComponent<LocalizedTextBehaviour>();
    h.Step();
    EXPECT_TRUE(h.ConsoleHas("LocalizedText need a Text or TextMesh component !"));
}

}  // namespace
}  // namespace Velkor::Services::Localization
