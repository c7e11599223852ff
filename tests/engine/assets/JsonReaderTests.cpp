#include "engine/assets/JsonReader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/testing/Harness.h"

using namespace engine;
using nlohmann::json;

namespace {
namespace fs = std::filesystem;

// Equal trees of equal kinds (the library's own == calls 1u and 1 equal, and 0.0 and -0.0);
// `where` gets the pointer of the first difference. Walked with a list of its own, as the
// trees compared may nest deeper than a test's stack.
bool SameTree(const json& a, const json& b, std::string& where) {
    struct Pair {
        const json* a;
        const json* b;
        std::string step;
        std::size_t parent;
    };
    std::vector<Pair> pairs{{&a, &b, "", 0}};
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const json& x = *pairs[i].a;
        const json& y = *pairs[i].b;
        bool same = x.type() == y.type() && x.size() == y.size();
        if (same && x.is_number_float()) {
            double u = x.get<double>(), v = y.get<double>();
            same = std::memcmp(&u, &v, sizeof u) == 0;
        } else if (same && x.is_array()) {
            for (std::size_t k = 0; k < x.size(); ++k) pairs.push_back({&x[k], &y[k], std::to_string(k), i});
        } else if (same && x.is_object()) {
            for (auto ix = x.begin(), iy = y.begin(); same && ix != x.end(); ++ix, ++iy) {
                same = ix.key() == iy.key();
                pairs.push_back({&ix.value(), &iy.value(), ix.key(), i});
            }
        } else if (same) {
            same = x == y;
        }
        if (same) continue;
        for (std::size_t at = i; at != 0; at = pairs[at].parent) where = "/" + pairs[at].step + where;
        return false;
    }
    return true;
}

// What the library's parser makes of the text: its tree, or the message the reader must give.
struct Verdict {
    json tree;
    std::string error;
};

Verdict Library(const std::string& text) {
    try {
        return {json::parse(text), ""};
    } catch (const json::exception& e) {
        std::string what = e.what();
        return {nullptr, "x.json: not valid JSON (" + what.substr(0, what.find("; last read")) + ")"};
    }
}

Verdict Ours(const std::string& text) {
    try {
        return {JsonReader::Parse(text, "x.json"), ""};
    } catch (const AssetError& e) {
        return {nullptr, e.what()};
    }
}

void ExpectSameAsLibrary(const std::string& text, const std::string& label) {
    Verdict want = Library(text), got = Ours(text);
    EXPECT_EQ(got.error, want.error) << label;
    std::string where;
    EXPECT_TRUE(SameTree(got.tree, want.tree, where)) << label << " differs at " << where;
}

// Texts where a reader may part from the library's parser.
std::vector<std::string> TrickyTexts() {
    return {
        // integers keep the library's kinds: unsigned from 0 up, signed below, doubles past 64 bits
        "[0, -0, 1, -1, 4294967295, 4294967296, -2147483648, -2147483649]",
        "[18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809]",
        // doubles rounded exactly, the hard ones included
        "[0.1, 0.30000000000000004, 1e-45, 4.9406564584124654e-324, 2.2250738585072011e-308]",
        "[1.7976931348623157e308, 3.14159265358979323846264338327950288, 1E+2, -0.0, 1e-400, 0.5e1]",
        "[123456789012345678901234567890, 7.038531e-26, 9007199254740993, 2.4703282292062328e-324]",
        "1e309", "[2e308]", "[" + std::string(400, '9') + "]",
        // strings: escapes, pairs, embedded NUL; lone surrogates, bad bytes and raw controls refused
        R"(["a\u00e9\ud83d\ude00", "\u0000x", "tab\t\/\"\\", "gr\u00fcn"])",
        R"(["\udc00"])", R"(["\ud800"])", R"(["\ud800\u0041"])", R"(["\u12G4"])", R"(["\x"])",
        "[\"\xED\xA0\x80\"]", "[\"\xC3\x28\"]", "[\"\xE0\x80\xAF\"]", "[\"\xF4\x90\x80\x80\"]", "[\"\x01\"]",
        "[\"\x7F\"]", R"({"\udc00": 1})",
        // objects and arrays: a repeated key keeps its last value, members sorted as the library keeps them
        R"({"b": 1, "a": {"z": [], "y": {}}, "b": 3})", "{}", "[]", "[[], {}, [{}]]",
        std::string(20000, '[') + std::string(20000, ']'), std::string(20000, '[') + std::string(19999, ']'),
        // what only the library accepts, and plain faults
        "\xEF\xBB\xBF{\"a\": 1}", "{} x", "", "   ", std::string("{\"a\": 1}\0x", 10), "[1,]", "nul", "[1 2]",
        R"({"a" 1})", R"({"a": 1,})", R"({1: 2})", "{\"objects\": [", "-", "01", "1.", ".5", "+1", "NaN", "[1e]",
        "[-]", "[1e+]", "[truex]", "[tru]",
    };
}

TEST(JsonReader, ReadsEveryTextAsTheLibraryDoesValuesKindsAndErrors) {
    for (const std::string& text : TrickyTexts()) ExpectSameAsLibrary(text, text.substr(0, 80));
}

TEST(JsonReader, ReadsEveryDataFileOfTheGameAsTheLibraryDoes) {
    int files = 0;
    for (auto& entry : fs::recursive_directory_iterator(GOLF_TEST_DIR "/../assets")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        ExpectSameAsLibrary(text.str(), entry.path().string());
        ++files;
    }
    EXPECT_GT(files, 50);
}

// The check at load vouches for no text the library would refuse when the template is first
// copied, and it vouches for every level of the game (else their loading would not wait).
TEST(JsonReader, TellsTemplatesFromOtherTextWithoutBuildingThem) {
    struct Case {
        const char* text;
        bool isTemplate;
    } cases[] = {
        {R"({"objects": []})", true},
        {R"({"type": "Settings", "objects": 1})", true},
        {R"({"type": "Settings", "fields": {"objects": []}})", false},
        {R"([{"objects": []}])", false},
        {R"({"objects": [)", false},
        {R"({"objects": ["\udc00"]})", false},
        {"\xEF\xBB\xBF{\"objects\": []}", false},  // left to the library's parser
    };
    for (const Case& c : cases) EXPECT_EQ(JsonReader::IsTemplateText(c.text), c.isTemplate) << c.text;
    for (const std::string& value : TrickyTexts()) {
        const std::string text = "{\"objects\": [" + value + "]}";
        if (JsonReader::IsTemplateText(text)) {
            EXPECT_EQ(Library(text).error, "") << value.substr(0, 80);
        }
    }
    int levels = 0;
    for (auto& entry : fs::recursive_directory_iterator(GOLF_TEST_DIR "/../assets/Prefabs/Levels")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        json tree = json::parse(text.str());
        bool isTemplate = tree.is_object() && tree.contains("objects");
        EXPECT_EQ(JsonReader::IsTemplateText(text.str()), isTemplate) << entry.path();
        levels += isTemplate;
    }
    EXPECT_GT(levels, 50);
}

// A template is checked when loaded, so a damaged one fails the load that names it, and
// built when first copied, from the text it had when loaded.
TEST(JsonReader, TemplatesAreCheckedAtLoadAndBuiltWhenFirstAskedFor) {
    engine::testing::Harness h;
    fs::path root = fs::temp_directory_path() / ("golf-lazy-templates-" + std::to_string(::getpid()));
    fs::create_directories(root / "Prefabs");
    std::ofstream(root / "Prefabs" / "Good.json") << R"({"objects": [{"id": 1, "name": "Good"}]})";
    std::ofstream(root / "Prefabs" / "Broken.json") << R"({"objects": [{"id": 1,)";
    h.SetAssetsRoot(root.string());

    auto* good = dynamic_cast<Template*>(Resources::LoadAsset("Prefabs/Good", reflect::Of<Template>()));
    ASSERT_NE(good, nullptr);
    std::ofstream(root / "Prefabs" / "Good.json") << R"({"objects": []})";
    ASSERT_EQ(good->data.Get()["objects"].size(), 1u);
    EXPECT_EQ(good->data.Get()["objects"][0]["name"], "Good");
    try {
        Resources::LoadAsset("Prefabs/Broken", reflect::Of<Template>());
        ADD_FAILURE() << "a damaged template loaded";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("Prefabs/Broken.json: not valid JSON"), std::string::npos) << e.what();
    }

    TemplateData unreadable;
    unreadable.Defer("{\"objects\": [", "Prefabs/Gone.json");
    EXPECT_THROW(unreadable.Get(), AssetError);
    fs::remove_all(root);
}

}  // namespace
