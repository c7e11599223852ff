// A scene load leaves image decoding and template checks to the workers and joins them
// before the scene is activated; these tests hold it to what a load of each asset in turn
// gives: the same assets, the first damaged one failing the load, nothing left behind.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/SceneManager.h"
#include "engine/assets/Template.h"
#include "engine/async/Workers.h"
#include "engine/core/Files.h"
#include "engine/core/Find.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace enginetest {

// A data asset that names others, as a shop's items name their sprites and skins.
class Chain : public Asset {
public:
    int value = 0;
    Ref<Chain> next;
    Ref<Texture2D> image;
    Ref<Template> level;
};

class AssetHolder : public Behaviour {
public:
    Ref<Texture2D> image;
    Ref<Template> level;
    Ref<TextAsset> probe;
    Ref<Chain> chain;
};

const auto chainReg = reflect::Register<Chain, Asset>("enginetest.Chain")
                          .Field("value", &Chain::value)
                          .Field("next", &Chain::next)
                          .Field("image", &Chain::image)
                          .Field("level", &Chain::level);
const auto assetHolderReg = reflect::Register<AssetHolder, Behaviour>("enginetest.AssetHolder")
                                .Field("image", &AssetHolder::image)
                                .Field("level", &AssetHolder::level)
                                .Field("probe", &AssetHolder::probe)
                                .Field("chain", &AssetHolder::chain);

// A ".probe" file names an image; loading it reads that image's first pixel, as an asset
// made from another's pixels (a sprite sheet, a font) does while the scene still loads.
const bool probeLoader = [] {
    Resources::RegisterLoader(".probe", [](const std::filesystem::path& file, const reflect::TypeInfo*) {
        std::string image = ReadFile(file).value_or("");
        auto* t = dynamic_cast<Texture2D*>(Resources::LoadAsset(image, reflect::Of<Texture2D>()));
        auto probe = std::make_unique<TextAsset>();
        if (t) {
            Color32 c = Color32::From(t->GetPixel(0, 0));
            probe->text = std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
        }
        return std::unique_ptr<Asset>(std::move(probe));
    });
    return true;
}();

}  // namespace enginetest

namespace {
namespace fs = std::filesystem;
using enginetest::AssetHolder;
using enginetest::Chain;

const char* kGoodLevel = R"({"objects": [{"id": 1, "name": "Hole"}]})";
const char* kBadLevel = R"({"objects": [{"id": 1, "name": )";

std::string Png(Color c) {
    Texture2D t(2, 2);
    t.SetPixel(0, 0, c);
    auto bytes = t.EncodeToPNG();
    return std::string(bytes.begin(), bytes.end());
}

// The header (size) reads, the pixels do not.
std::string DamagedPng() { return Png(Color(1, 0, 0, 1)).substr(0, 40); }

size_t SceneObjects() {
    size_t n = 0;
    Runtime::ForEachObject([&](SceneObject&) { ++n; });
    return n;
}

bool Cached(const std::string& path) {
    for (Asset* a : Resources::Loaded())
        if (a->Path() == path) return true;
    return false;
}

struct SceneAssetJoinTest : ::testing::Test {
    engine::testing::Harness h;
    fs::path root = fs::temp_directory_path() / ("golf-scene-join-" + std::to_string(::getpid()));

    SceneAssetJoinTest() {
        for (const char* dir : {"Scenes", "Images", "Prefabs", "Probes", "Chains"}) fs::create_directories(root / dir);
        Write("Images/Red.png", Png(Color(1, 0, 0, 1)));
        Write("Images/Blue.png", Png(Color(0, 0, 1, 1)));
        Write("Images/Broken.png", DamagedPng());
        Write("Prefabs/Good.json", kGoodLevel);
        Write("Prefabs/Broken.json", kBadLevel);
        h.SetAssetsRoot(root.string());
        Workers::SetCount(2);
    }
    ~SceneAssetJoinTest() override { fs::remove_all(root); }

    void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel, std::ios::binary) << text; }

    // A scene of one holder per reference, in the order given: {field, asset path}.
    void WriteScene(const std::string& name, const std::vector<std::pair<std::string, std::string>>& refs) {
        std::string objects;
        int id = 1;
        for (const auto& [field, path] : refs) {
            if (!objects.empty()) objects += ",";
            objects += "{\"id\": " + std::to_string(id) + ", \"name\": \"" + path + "\", \"components\": [{\"type\": " +
                       "\"enginetest.AssetHolder\", \"id\": " + std::to_string(id + 1) + ", \"fields\": {\"" + field +
                       "\": {\"asset\": \"" + path + "\"}}}]}";
            id += 2;
        }
        Write("Scenes/" + name + ".json", "{\"objects\": [" + objects + "]}");
    }

    // The load's error, or "" when it loaded.
    std::string LoadError(const std::string& scene) {
        try {
            SceneManager::LoadSceneNow(scene);
            return "";
        } catch (const AssetError& e) {
            return e.what();
        }
    }

    AssetHolder* Holder(const std::string& objectName) {
        for (auto* holder : FindObjectsOfType<AssetHolder>(true))
            if (holder->GetSceneObject().Name() == objectName) return holder;
        return nullptr;
    }
};

TEST_F(SceneAssetJoinTest, TheFirstDamagedAssetInLoadOrderFailsTheLoadAndLeavesNothingBehind) {
    const std::string brokenImage = (root / "Images/Broken.png").string() + ": not a readable PNG or JPEG image";
    const std::string brokenLevel = "Prefabs/Broken.json: not valid JSON";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> refs;
        std::string error;
        std::vector<std::string> cachedBefore;  // loaded in full before the failure: kept, as ever
        std::vector<std::string> notCached;     // the failed asset and everything after it
    } cases[] = {
        {"image first",
         {{"image", "Images/Red"}, {"image", "Images/Broken"}, {"level", "Prefabs/Good"}, {"level", "Prefabs/Broken"}},
         brokenImage,
         {"Images/Red"},
         {"Images/Broken", "Prefabs/Good", "Prefabs/Broken"}},
        {"level first",
         {{"level", "Prefabs/Good"}, {"level", "Prefabs/Broken"}, {"image", "Images/Blue"}, {"image", "Images/Broken"}},
         brokenLevel,
         {"Prefabs/Good"},
         {"Prefabs/Broken", "Images/Blue", "Images/Broken"}},
        {"a later asset that throws at once does not overtake an earlier damaged image",
         {{"image", "Images/Broken"}, {"level", "Prefabs/Missing/../../../x"}},
         brokenImage,
         {},
         {"Images/Broken"}},
    };
    for (const auto& c : cases) {
        Resources::SetRoot(root);  // an empty cache for each case
        WriteScene("Mixed", c.refs);
        const size_t before = SceneObjects();
        EXPECT_NE(LoadError("Mixed").find(c.error), std::string::npos) << c.what << ": " << LoadError("Mixed");
        EXPECT_EQ(SceneObjects(), before) << c.what;
        EXPECT_EQ(SceneManager::GetSceneByName("Mixed"), nullptr) << c.what;
        for (const auto& path : c.cachedBefore) EXPECT_TRUE(Cached(path)) << c.what << ": " << path;
        for (const auto& path : c.notCached) EXPECT_FALSE(Cached(path)) << c.what << ": " << path;
    }

    // Mended files load on the next try: nothing of the failures stuck.
    Write("Images/Broken.png", Png(Color(0, 1, 0, 1)));
    Write("Prefabs/Broken.json", kGoodLevel);
    WriteScene("Mixed", {{"image", "Images/Red"}, {"image", "Images/Broken"}, {"level", "Prefabs/Broken"}});
    ASSERT_EQ(LoadError("Mixed"), "");
    EXPECT_EQ(Holder("Images/Broken")->image->GetPixel(0, 0), Color(0, 1, 0, 1));
    ASSERT_TRUE(Holder("Prefabs/Broken")->level);
    EXPECT_EQ(Holder("Prefabs/Broken")->level->data.Get()["objects"][0]["name"], "Hole");
}

// Whatever the workers do, a load gives what loading each asset in turn gives; with one
// core the work runs inline. A scene with nothing to hand off loads as before.
TEST_F(SceneAssetJoinTest, ALoadGivesTheSameAssetsWithAnyNumberOfWorkers) {
    Write("Probes/RedFirst.probe", "Images/Red");
    WriteScene("Full", {{"image", "Images/Red"},
                        {"probe", "Probes/RedFirst"},
                        {"level", "Prefabs/Good"},
                        {"image", "Images/Blue"},
                        {"level", "Prefabs/Good"}});
    WriteScene("Plain", {});
    for (std::size_t workers : {0u, 1u, 3u}) {
        Workers::SetCount(workers);
        Resources::SetRoot(root);
        ASSERT_EQ(LoadError("Full"), "") << workers;
        AssetHolder* red = Holder("Images/Red");
        ASSERT_TRUE(red && red->image) << workers;
        EXPECT_EQ(red->image->Width(), 2);
        EXPECT_EQ(red->image->GetPixel(0, 0), Color(1, 0, 0, 1)) << workers;
        EXPECT_EQ(Holder("Images/Blue")->image->GetPixel(0, 0), Color(0, 0, 1, 1)) << workers;
        EXPECT_EQ(Holder("Probes/RedFirst")->probe->text, "255,0,0") << workers;
        EXPECT_EQ(Holder("Prefabs/Good")->level->file, root.filename().string() + "/Prefabs/Good.json");
        ASSERT_EQ(LoadError("Plain"), "") << workers;
        EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Plain");
    }
}

// A pixel read inside the load waits for that image alone; when the image is damaged the
// read fails the load with the image's own message, and neither asset stays cached.
TEST_F(SceneAssetJoinTest, PixelsReadBeforeTheJoinWaitForTheirImage) {
    Write("Probes/Red.probe", "Images/Red");
    Write("Probes/Broken.probe", "Images/Broken");
    WriteScene("Probing", {{"probe", "Probes/Red"}});
    ASSERT_EQ(LoadError("Probing"), "");
    EXPECT_EQ(Holder("Probes/Red")->probe->text, "255,0,0");

    WriteScene("Probing", {{"image", "Images/Blue"}, {"probe", "Probes/Broken"}});
    EXPECT_NE(LoadError("Probing").find("Broken.png: not a readable PNG or JPEG image"), std::string::npos);
    EXPECT_TRUE(Cached("Images/Blue"));
    EXPECT_FALSE(Cached("Images/Broken"));
    EXPECT_FALSE(Cached("Probes/Broken"));
}

// Outside a scene load nothing is left for later: a damaged asset fails its own load.
TEST_F(SceneAssetJoinTest, LoadsOutsideASceneLoadFailAtOnce) {
    EXPECT_THROW(Resources::LoadAsset("Images/Broken", reflect::Of<Texture2D>()), AssetError);
    EXPECT_THROW(Resources::LoadAsset("Prefabs/Broken", reflect::Of<Template>()), AssetError);
    EXPECT_FALSE(Cached("Images/Broken"));
    auto* red = dynamic_cast<Texture2D*>(Resources::LoadAsset("Images/Red", reflect::Of<Texture2D>()));
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->GetPixel(0, 0), Color(1, 0, 0, 1));
}

// A scene's instances have their templates' trees built ahead, beside the objects before
// them; what they build, and how a damaged or unusual template fails or loads, is as if
// each were read when its turn came.
TEST_F(SceneAssetJoinTest, InstancesBuildFromTreesMadeAheadAsFromTreesMadeInTurn) {
    // Past the quick check's reach (a number of 400 digits) but valid: the load reads it itself.
    Write("Prefabs/Long.json",
          R"({"objects": [{"id": 1, "name": "Long", "weight": 0.)" + std::string(400, '0') + "}]}");
    auto instances = [&](const std::vector<std::string>& templates) {
        std::string objects;
        for (size_t i = 0; i < templates.size(); ++i)
            objects += (i ? "," : "") + std::string("{\"id\": ") + std::to_string(i + 1) + ", \"template\": \"" +
                       templates[i] + "\"}";
        Write("Scenes/Instances.json", "{\"objects\": [" + objects + "]}");
    };
    for (std::size_t workers : {0u, 1u, 3u}) {
        Workers::SetCount(workers);
        Resources::SetRoot(root);
        instances({"Prefabs/Good", "Prefabs/Long", "Prefabs/Good"});
        ASSERT_EQ(LoadError("Instances"), "") << workers;
        std::vector<std::string> names;
        for (auto* root : SceneManager::GetActiveScene().RootObjects()) names.push_back(root->Name());
        EXPECT_EQ(names, (std::vector<std::string>{"Hole", "Long", "Hole"})) << workers;

        instances({"Prefabs/Good", "Prefabs/Broken", "Prefabs/Long"});
        EXPECT_NE(LoadError("Instances").find("Prefabs/Broken.json: not valid JSON"), std::string::npos) << workers;
        EXPECT_EQ(SceneObjects(), 0u) << workers;
        EXPECT_EQ(SceneManager::GetSceneByName("Instances"), nullptr) << workers;
        EXPECT_FALSE(Cached("Prefabs/Broken")) << workers;
    }
    Write("Prefabs/Broken.json", kGoodLevel);
    ASSERT_EQ(LoadError("Instances"), "");
}

// Whatever a scene names, directly or through its instances' templates and the data files
// those name, is read on the workers ahead of its load; each load still gives what reading
// the file in its turn gives, and a damaged or refused file fails the load as it would have.
TEST_F(SceneAssetJoinTest, FilesNamedInWhatTheSceneNamesLoadAsIfReadInTurn) {
    auto chain = [](int value, const std::string& fields) {
        return "{\"type\": \"enginetest.Chain\", \"fields\": {\"value\": " + std::to_string(value) +
               (fields.empty() ? "" : ", " + fields) + "}}";
    };
    Write("Chains/A.json", chain(1, R"("next": {"asset": "Chains/B"}, "image": {"asset": "Images/Red"})"));
    Write("Chains/B.json", chain(2, R"("next": {"asset": "Chains/C"}, "level": {"asset": "Prefabs/Good"})"));
    Write("Chains/C.json", chain(3, ""));
    Write("Prefabs/Holding.json", R"({"objects": [{"id": 1, "name": "Held", "components": [
        {"type": "enginetest.AssetHolder", "id": 2, "fields": {"chain": {"asset": "Chains/A"}}}]}]})");
    // The instance's chain first, then one holder naming the middle of it.
    auto scene = [&] {
        Write("Scenes/Chained.json", R"({"objects": [{"id": 1, "template": "Prefabs/Holding"},
            {"id": 2, "name": "Direct", "components": [{"type": "enginetest.AssetHolder", "id": 3,
             "fields": {"chain": {"asset": "Chains/B"}}}]}]})");
    };
    scene();
    const fs::path outside = root.parent_path() / (root.filename().string() + "-outside.json");
    std::ofstream(outside) << chain(9, "");
    struct Damage {
        const char* what;
        std::string text;  // for Chains/C.json; empty: a link to a file outside the assets
        std::string error;
    } damages[] = {
        {"not JSON", R"({"type": "enginetest.Chain", "fields": )", "Chains/C.json: not valid JSON"},
        {"a wrong value", chain(3, "").replace(chain(3, "").find("3"), 1, "\"three\""),
         "Chains/C.json: /fields/value: expected"},
        {"a link out of the assets", "", "\"Chains/C\" leads outside it"},
    };
    for (std::size_t workers : {0u, 1u, 3u}) {
        Workers::SetCount(workers);
        Resources::SetRoot(root);
        ASSERT_EQ(LoadError("Chained"), "") << workers;
        Chain* a = Holder("Held")->chain.Get();
        ASSERT_TRUE(a) << workers;
        EXPECT_EQ(a->value, 1);
        ASSERT_TRUE(a->image) << workers;
        EXPECT_EQ(a->image->GetPixel(0, 0), Color(1, 0, 0, 1)) << workers;
        ASSERT_TRUE(a->next) << workers;
        EXPECT_EQ(a->next.Get(), Holder("Direct")->chain.Get()) << workers;  // one asset per file
        EXPECT_EQ(a->next->value, 2);
        ASSERT_TRUE(a->next->level) << workers;
        EXPECT_EQ(a->next->level->data.Get()["objects"][0]["name"], "Hole") << workers;
        ASSERT_TRUE(a->next->next) << workers;
        EXPECT_EQ(a->next->next->value, 3) << workers;

        for (const auto& d : damages) {
            Resources::SetRoot(root);
            fs::remove(root / "Chains/C.json");
            if (d.text.empty()) fs::create_symlink(outside, root / "Chains/C.json");
            else Write("Chains/C.json", d.text);
            EXPECT_NE(LoadError("Chained").find(d.error), std::string::npos)
                << workers << ", " << d.what << ": " << LoadError("Chained");
            EXPECT_EQ(SceneManager::GetSceneByName("Chained"), nullptr) << workers << ", " << d.what;
            EXPECT_FALSE(Cached("Chains/C")) << workers << ", " << d.what;
            EXPECT_FALSE(Cached("Chains/B")) << workers << ", " << d.what;  // it held the failed one
        }
        fs::remove(root / "Chains/C.json");
        Write("Chains/C.json", chain(3, ""));
    }
    fs::remove(outside);
}

}  // namespace
