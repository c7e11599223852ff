// Paths inside data files are read below the assets folder and never lead out of it, by
// "..", an absolute path or a link; the refusal names the data file, the place in it and
// the path.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/assets/AssetPaths.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneManager.h"
#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Shader.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace pathtest {

// Gives the scenes written by LoadScene a component whose field is filled from a path, so the path
// is judged while the scene loads.
class Holder : public Behaviour {
public:
    Ref<TextAsset> note;
};

// Holds the same kind of reference in an asset instead of a component, so the refusal has to name
// the asset's own data file and not a scene.
class Bundle : public Asset {
public:
    Ref<TextAsset> note;
};

// Both registrations run before main, and their strings must match the "type" and "fields" keys in
// the JSON the tests write.
const auto holderReg = reflect::Register<Holder, Behaviour>("pathtest.Holder").Field("note", &Holder::note);
const auto bundleReg = reflect::Register<Bundle, Asset>("pathtest.Bundle").Field("note", &Bundle::note);

}  // namespace pathtest

namespace {
namespace fs = std::filesystem;

// Replaces whatever the file held. The temporary stream closes at the end of the statement, so the
// text can be read back by the next line. A link on the way is followed, so writing through one
// changes its target.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Valid as a template and identical inside and outside, so only where the file lies can make a
// load fail.
constexpr const char* kTemplate = R"({"objects": [{"id": 1, "name": "Piece"}]})";

// An assets folder with a note and a template inside, the same outside it, and links from
// inside to outside: a file, a template and a whole folder.
class AssetPathTest : public ::testing::Test {
protected:
    AssetPathTest() {
        top_ = fs::temp_directory_path() / ("golf-asset-paths-" + std::to_string(::getpid()));
        // Creating a link throws when its name is taken, so a tree left by an earlier process with
        // the same id has to go first.
        fs::remove_all(top_);
        Write(Assets() / "Resources" / "Note.txt", "inside");
        Write(Assets() / "Prefabs" / "Piece.json", kTemplate);
        Write(Outside() / "Secret.txt", "outside");
        Write(Outside() / "Piece.json", kTemplate);
        Write(Outside() / "Shaders" / "evil.vert", "void main() {}");
        Write(Outside() / "Shaders" / "evil.frag", "void main() {}");
        fs::create_symlink(Outside() / "Secret.txt", Assets() / "Resources" / "Linked.txt");
        fs::create_symlink(Outside() / "Piece.json", Assets() / "Prefabs" / "Linked.json");
        // "Elsewhere/Secret" has no ".." in it and reads as a path below the assets; only
        // following the link shows that it leaves them.
        fs::create_directory_symlink(Outside(), Assets() / "Elsewhere");
        // Creating a link does not create its parent folder, and nothing has been written to this
        // one yet.
        fs::create_directories(Assets() / "Shaders");
        fs::create_symlink(Outside() / "Shaders" / "evil.vert", Assets() / "Shaders" / "linked.vert");
        fs::create_symlink(Outside() / "Shaders" / "evil.frag", Assets() / "Shaders" / "linked.frag");
        fs::create_directories(Assets() / "Scenes");
        fs::create_symlink(Outside() / "Piece.json", Assets() / "Scenes" / "Linked.json");
        h_.SetAssetsRoot(Assets().string());
    }
    // Links are removed as links and not followed, so their order among the files does not matter.
    ~AssetPathTest() override { fs::remove_all(top_); }

    fs::path Assets() const { return top_ / "assets"; }
    fs::path Outside() const { return top_ / "outside"; }

    // Loads a scene whose one object refers to `note` by a field and builds `tmpl` as an
    // instance when given; false (with the error in the console) when the scene fails.
    bool LoadScene(const std::string& note, const std::optional<std::string>& tmpl = std::nullopt) {
        nlohmann::json objects = nlohmann::json::array();
        // The outermost braces after "components" make an array of one object, which is why the
        // expected pointer reads /objects/0/components/0/fields/note/asset.
        objects.push_back(
            {{"id", 1}, {"components", {{{"type", "pathtest.Holder"}, {"fields", {{"note", {{"asset", note}}}}}}}}});
        // Becomes the second element of the array whatever its id, so its errors are expected at
        // /objects/1/template.
        if (tmpl) objects.push_back({{"id", 3}, {"template", *tmpl}});
        Write(Assets() / "Scenes" / "Refs.json", nlohmann::json{{"objects", objects}}.dump());
        // Drops messages of earlier loads, so a refusal found afterwards comes from this one.
        h_.ClearConsole();
        return h_.Load("Refs");
    }

    // Builds the whole expected message, with the path as the scene spells it and not as resolved:
    // "/objects/1/template" and "../outside/Piece" end in ("../outside/Piece" leads outside it).
    static std::string Refusal(const std::string& pointer, const std::string& path) {
        return "Scenes/Refs.json: " + pointer + ": expected a path inside the assets folder (\"" + path +
               "\" leads outside it)";
    }

    std::string LastError() const { return h_.Console().empty() ? "" : h_.Console().back().text; }

    fs::path top_;
    engine::testing::Harness h_;
};

TEST(AssetPathRule, PathsAreWorkedOutBelowTheirFolderAndRefusedWhenTheyClimbOut) {
    // No folder is set up here, so the paths need not exist. "a/../../x" steps back out of a and
    // then above the start, so it is refused; "a/.." climbs no higher than the start but names
    // nothing below it, and is refused too.
    struct Case {
        const char* path;
        const char* below;  // null: refused
    } cases[] = {
        {"Prefabs/Piece", "Prefabs/Piece"},
        {"Prefabs/./Piece", "Prefabs/Piece"},
        {"Prefabs//Piece", "Prefabs/Piece"},
        {"Prefabs/../Resources/Note", "Resources/Note"},
        {"..", nullptr},
        {"../x", nullptr},
        {"a/../../x", nullptr},
        {"Prefabs/../..", nullptr},
        {"/etc/passwd", nullptr},
        {"//server/share", nullptr},
        {"..\\x", nullptr},
        {"", nullptr},
        {".", nullptr},
        {"a/..", nullptr},
        {"Prefabs/", nullptr},
        {"Prefabs/.", nullptr},
        {"Prefabs/Piece/..", nullptr},
        {"./Prefabs/Piece", "Prefabs/Piece"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AssetPaths::IsBelow(c.path), c.below != nullptr) << c.path;
        auto below = AssetPaths::Below(c.path);
        if (c.below) {
            // Stops the test before an empty optional is dereferenced on the next line.
            ASSERT_TRUE(below) << c.path;
            EXPECT_EQ(below->generic_string(), c.below) << c.path;
        } else {
            // The message is only built when the expectation fails, which is when there is a value
            // to show.
            EXPECT_FALSE(below) << c.path << " read as " << below->generic_string();
        }
    }
    // The length is given because a string made from the bare literal would stop at the NUL and
    // hold just "a", an acceptable path.
    EXPECT_FALSE(AssetPaths::Below(std::string("a\0b", 3))) << "a NUL ends the name early for the system";
}

TEST_F(AssetPathTest, AssetReferencesThatLeadOutsideTheAssetsFolderFailTheSceneAndNameFileAndPath) {
    const std::string absolute = (Outside() / "Secret").string();
    // "Linked" and "Resources/Linked" reach the same link, once by its short name and once from
    // the assets folder.
    for (const std::string& path :
         {std::string("../outside/Secret"), std::string("Resources/../../outside/Secret"), absolute,
          std::string("Linked"), std::string("Resources/Linked"), std::string("Elsewhere/Secret"), std::string("..")}) {
        EXPECT_FALSE(LoadScene(path)) << path;
        EXPECT_TRUE(h_.ConsoleHas(Refusal("/objects/0/components/0/fields/note/asset", path), LogLevel::Error))
            << path << "\n got: " << LastError();
        // A refused path must not turn up among the loaded assets either, as it would had the file
        // been read before the refusal.
        for (Asset* loaded : Resources::Loaded()) EXPECT_NE(loaded->Path(), path) << "read anyway";
    }
    // Climbing and coming back in stays inside.
    ASSERT_TRUE(LoadScene("Resources/../Resources/Note")) << LastError();
    ASSERT_TRUE(LoadScene("Note", "Prefabs/../Prefabs/Piece")) << LastError();
}

TEST_F(AssetPathTest, TemplatePathsThatLeadOutsideTheAssetsFolderFailTheScene) {
    for (const std::string& path : {std::string("../outside/Piece"), (Outside() / "Piece").string(),
                                    std::string("Prefabs/Linked"), std::string("Elsewhere/Piece")}) {
        // The note is a good one, so the template is the only thing that can fail the scene.
        EXPECT_FALSE(LoadScene("Note", path)) << path;
        EXPECT_TRUE(h_.ConsoleHas(Refusal("/objects/1/template", path), LogLevel::Error))
            << path << "\n got: " << LastError();
    }
}

TEST_F(AssetPathTest, AnAssetFileReferringOutsideIsMalformedAndCodeAskingOutsideGetsNothing) {
    // The pointer starts at /fields because the asset is the root of its own file. Its path counts
    // from the assets folder, so a single ".." is enough to leave it.
    Write(Assets() / "Resources" / "Bundle.json",
          R"({"type": "pathtest.Bundle", "fields": {"note": {"asset": "../outside/Secret"}}})");
    try {
        Resources::Load<pathtest::Bundle>("Bundle");
        ADD_FAILURE() << "the bundle loaded";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("Resources/Bundle.json: /fields/note/asset: expected a path inside the "
                                             "assets folder (\"../outside/Secret\" leads outside it)"),
                  std::string::npos)
            << e.what();
    }
    // These count from Resources, so it takes two ".." to get out: the first reaches the assets
    // folder, the second its parent. Unlike a malformed file, such a request returns null and logs
    // an error instead of throwing.
    for (const char* path : {"../../outside/Secret", "Linked"}) {
        h_.ClearConsole();
        EXPECT_EQ(Resources::Load<TextAsset>(path), nullptr) << path;
        EXPECT_TRUE(h_.ConsoleHas(std::string("\"") + path + "\" leads outside it", LogLevel::Error)) << LastError();
    }
    ASSERT_NE(Resources::Load<TextAsset>("Note"), nullptr);
    EXPECT_EQ(Resources::Load<TextAsset>("Note")->text, "inside");
}

TEST_F(AssetPathTest, ShadersAndScenesOutsideTheAssetsFolderAreNotRead) {
    // Two steps up from Shaders lead out by spelling; "linked" is well spelt, but both its stages
    // are links.
    for (const char* name : {"../../outside/Shaders/evil", "linked"}) {
        EXPECT_EQ(Shader::Find(name), nullptr) << name;
        EXPECT_TRUE(
            h_.ConsoleHas(std::string("Shader '") + name + "' is not loaded: it leads outside", LogLevel::Error))
            << LastError();
    }
    // The name alone is acceptable, so the refusals below come from where the file really lies.
    EXPECT_TRUE(SceneManager::IsSceneName("Linked"));
    EXPECT_FALSE(SceneManager::SceneExists("Linked")) << "a scene file linked from outside";
    try {
        SceneManager::LoadSceneNow("Linked");
        ADD_FAILURE() << "the linked scene loaded";
    } catch (const AssetError& e) {
        EXPECT_STREQ(e.what(), "Scenes/Linked.json: leads outside the assets folder");
    }
}

}  // namespace

namespace {

// Within a scene load folders' real paths are remembered between lookups; a folder swapped
// for a link (or a link for a folder) between two lookups must be judged as it is now, and
// outside a load nothing is remembered at all: a folder moved out and reached through a
// link put above it is outside.
TEST_F(AssetPathTest, AFolderSwappedForALinkBetweenLookupsIsJudgedAsItIsNow) {
    const fs::path swap = Assets() / "Swap";
    for (bool remembering : {false, true}) {
        // Engaged in the second pass only and destroyed at the end of it, so the same steps run
        // without and with remembered folders.
        std::optional<AssetPaths::RememberFolders> scope;
        if (remembering) scope.emplace();
        fs::remove_all(swap);
        Write(swap / "Secret.txt", "inside");
        // The file exists under the same name in both places, so a refusal cannot be put down to a
        // missing file.
        Write(Outside() / "Secret.txt", "outside");
        EXPECT_TRUE(AssetPaths::Inside(Assets(), swap / "Secret.txt")) << remembering;
        fs::remove_all(swap);
        fs::create_directory_symlink(Outside(), swap);
        EXPECT_FALSE(AssetPaths::Inside(Assets(), swap / "Secret.txt")) << remembering;
        // Removes the link and leaves its target alone. Were it still there, the next Write would
        // go through it and change the file outside.
        fs::remove(swap);
        Write(swap / "Secret.txt", "inside again");
        EXPECT_TRUE(AssetPaths::Inside(Assets(), swap / "Secret.txt")) << remembering;
        EXPECT_FALSE(AssetPaths::Inside(Assets(), swap / "Missing.txt")) << remembering;
        EXPECT_FALSE(AssetPaths::Inside(Assets(), Outside() / "Secret.txt")) << remembering;
        EXPECT_TRUE(AssetPaths::Inside(Assets(), swap / ".." / "Prefabs" / "Piece.json")) << remembering;
        EXPECT_FALSE(AssetPaths::Inside(Assets(), Assets() / "Elsewhere" / "Secret.txt")) << remembering;
    }

    const fs::path held = Assets() / "Held" / "Inner";
    Write(held / "Note.txt", "inside");
    EXPECT_TRUE(AssetPaths::Inside(Assets(), held / "Note.txt"));
    // The folder holding the note stays the same folder, and its old path works again once Held is
    // a link; only its parent has changed. An answer remembered from the first check would be
    // wrong here.
    fs::rename(held, Outside() / "Inner");
    fs::remove_all(Assets() / "Held");
    fs::create_directory_symlink(Outside(), Assets() / "Held");
    EXPECT_FALSE(AssetPaths::Inside(Assets(), held / "Note.txt"));
}

// A folder listed once within a scope answers for every name tried in it; outside a scope,
// and for what cannot be listed, nothing is ruled out.
TEST_F(AssetPathTest, ListedFoldersRuleOutOnlyNamesTheyDoNotHold) {
    const std::string prefabs = (Assets() / "Prefabs").string();
    EXPECT_TRUE(AssetPaths::MayExist(prefabs + "/Missing.json")) << "outside a scope";
    // Lasts to the end of the test, so the check outside a scope has to come before it.
    AssetPaths::RememberFolders scope;
    EXPECT_TRUE(AssetPaths::MayExist(prefabs + "/Piece.json"));
    EXPECT_TRUE(AssetPaths::MayExist(prefabs + "/Linked.json")) << "a link is an entry too";
    EXPECT_FALSE(AssetPaths::MayExist(prefabs + "/Missing.json"));
    // Names are matched with their extension: Piece.json does not vouch for Piece.txt.
    EXPECT_FALSE(AssetPaths::MayExist(prefabs + "/Piece.txt"));
    EXPECT_TRUE(AssetPaths::MayExist((Assets() / "NoSuchFolder" / "x.json").string())) << "left to the file system";
}

}  // namespace
