#include "engine/assets/JsonReader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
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
        // numbers near the largest double: few digits but a large exponent, or the reverse
        "[" + std::string(300, '9') + "e300]", "[" + std::string(300, '9') + "e-300]", "[0.5e308, 1e308, 2e308]",
        "[" + std::string(200, '9') + ".5e108, -" + std::string(9, '9') + "e300, 1e0001, 1E-0]",
        // many digits or a far exponent, which an exact conversion by table gets wrong or crashes on
        "[9999999999e299, 19999.3333333333e-339, 99999.33333e-330]", "[0." + std::string(40, '0') + "1e-300]",
        "[0." + std::string(400, '0') + "1]", "[1" + std::string(305, '0') + ".5]", "[123456789012345678, 0.5e-99]",
        "{\"a\": \"12345678901234567890 e123\", \"b\": 1e-320, \"c\": 4.5e99}",
        "[0e54, 0.0E-70, -0.0e96, 0e1, 0.000E+5]", "[199999999999.3333333333e-25]", "[0.30000000000000004e1]",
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
        {R"({"obj\u0065cts": []})", false},            // so is a key spelt with escapes
        {R"({"objectsX": [], "object": [], "objects\"": []})", false},
        {R"({"a": {"objects": []}, "b": [{"objects": []}]})", false},
        {R"({"a": {"b": 1}, "objects": [], "c": [[]]})", true},
        {R"({"objects": [1e5, -2.5E-7, 0.5e300, 12.5e+99]})", true},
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

bool LibraryTemplate(const std::string& text) {
    Verdict v = Library(text);
    return v.error.empty() && v.tree.is_object() && v.tree.contains("objects");
}

std::string Shown(const std::string& text) {
    std::string shown;
    for (unsigned char c : text) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        shown += c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c)) : hex;
    }
    return shown;
}

// The check reads strings and space a block of bytes at a time and leans on the NUL after
// the text; every byte that ends a plain run is put at each offset of a block (a string's
// blocks start at its first byte), inside a key and a value, near the text's end and far
// from it. None of these texts has a number, so the check owes the library's own verdict.
TEST(JsonReader, TellsTemplatesAsTheLibraryWhereverInABlockAStringEnds) {
    const std::vector<std::string> insides = {
        "\"", "\\\"", "\\\\", "\\/", "\\u00e9", "\\ud83d\\ude00", "\\udc00", "\\ud800x", "\\ud800\\u0041",
        "\\x", "\\u12G4", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF",  // one to four bytes
        "\xC3\x28", "\xE2\x82", "\xC0\xAF", "\xC1\xBF", "\xE0\x80\xAF", "\xF0\x80\x80\xAF",  // cut short, overlong
        "\xED\xA0\x80", "\xED\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\x80", "\xFF",  // surrogates, too big
        std::string(1, '\0'), "\x01", "\x1F", "\t", "\n", "\x7F", " ", "!", "#", "[", "]", "{", ":",
    };
    int templates = 0;
    for (const std::string& inside : insides) {
        for (std::size_t at = 0; at < 40; ++at) {
            const std::string pad(at, 'a');
            for (const std::string& tail : {std::string(), std::string(40, ' ')}) {
                for (const std::string& text : {"{\"objects\": [\"" + pad + inside + "bc\"]}" + tail,
                                                "{\"" + pad + inside + "\": 1, \"objects\": []}" + tail}) {
                    const bool isTemplate = LibraryTemplate(text);
                    EXPECT_EQ(JsonReader::IsTemplateText(text), isTemplate) << Shown(text);
                    templates += isTemplate;
                }
            }
        }
    }
    EXPECT_GT(templates, 1000);
}

// Space between tokens, in runs of every length with each kind of blank, and a byte that
// is not a blank (though close to one) at each place of such a run.
TEST(JsonReader, TellsTemplatesAsTheLibraryWhateverSpaceLiesBetweenTokens) {
    const std::string blanks = " \n\t\r";
    for (std::size_t n = 0; n < 40; ++n) {
        std::string run;
        for (std::size_t i = 0; i < n; ++i) run += blanks[(i * 7 + n) % blanks.size()];
        const std::string text = run + "{" + run + "\"objects\"" + run + ":" + run + "[" + run + "1" + run + "," + run +
                                 "{" + run + "}" + run + "]" + run + "}" + run;
        EXPECT_TRUE(JsonReader::IsTemplateText(text)) << Shown(text);
        for (char odd : {'\0', '\x0B', '\x0C', '\x1F', '\xA0'}) {
            for (std::size_t at = 0; at < n; ++at) {
                std::string broken = run;
                broken[at] = odd;
                const std::string bad = "{\"objects\":" + broken + "[]}";
                EXPECT_EQ(JsonReader::IsTemplateText(bad), LibraryTemplate(bad)) << Shown(bad);
            }
        }
    }
}

// No proper beginning of a template is one, nor the template with any one byte a NUL: the
// check must stop at the end of the text (or at a NUL inside it) wherever it is cut, in a
// key, an escape, a multi-byte character, a number or a literal.
TEST(JsonReader, RefusesEveryCutOfATemplateAndEveryNulInIt) {
    const std::string text = "{\"objects\": [{\"id\": 1, "
                             "\"name\": \"Gr\\u00fcn \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\\ud83d\\ude00\", "
                             "\"on\": true, \"off\": false, \"none\": null, \"at\": [-0.5, 12.25e-3, 0, 1E+2, -7], "
                             "\"marks\": \"\\t\\\"\\\\\\/\\b\\f\\n\\r\", \"deep\": [[{\"x\": {}}], []]}], \"more\": 1}";
    ASSERT_TRUE(LibraryTemplate(text));
    EXPECT_TRUE(JsonReader::IsTemplateText(text));
    for (std::size_t n = 0; n < text.size(); ++n) {
        EXPECT_FALSE(JsonReader::IsTemplateText(text.substr(0, n))) << Shown(text.substr(0, n));
        std::string withNul = text;
        withNul[n] = '\0';
        EXPECT_FALSE(JsonReader::IsTemplateText(withNul)) << n;
    }
}

// Containers are followed 63 to a machine word; closing brackets must still match their
// openings, and a key named "objects" still not count, across those words' edges.
TEST(JsonReader, FollowsDeepNestingAcrossTheWordsThatHoldIt) {
    const auto nest = [](std::size_t depth, std::size_t wrongAt, const std::string& middle) {
        std::string opens, closes;
        for (std::size_t level = 0; level < depth; ++level) {
            const bool object = level % 3 == 1;
            opens += object ? "{\"k\": " : "[";
            const char close = object ? '}' : ']';
            closes.insert(closes.begin(), level == wrongAt ? static_cast<char>(close ^ ('}' ^ ']')) : close);
        }
        return opens + middle + closes;
    };
    const std::size_t none = SIZE_MAX;
    for (std::size_t depth : {1u, 2u, 62u, 63u, 64u, 65u, 125u, 126u, 127u, 128u, 200u}) {
        EXPECT_TRUE(JsonReader::IsTemplateText("{\"objects\": " + nest(depth, none, "0") + "}")) << depth;
        for (std::size_t wrong = 0; wrong < depth; ++wrong)
            EXPECT_FALSE(JsonReader::IsTemplateText("{\"objects\": " + nest(depth, wrong, "0") + "}"))
                << depth << " " << wrong;
        EXPECT_FALSE(JsonReader::IsTemplateText("{\"x\": " + nest(depth, none, "{\"objects\": []}") + "}")) << depth;
        EXPECT_FALSE(JsonReader::IsTemplateText("{\"objects\": " + nest(depth, none, "0") + "}}")) << depth;
        EXPECT_FALSE(JsonReader::IsTemplateText("{\"objects\": " + nest(depth, none, "0"))) << depth;
    }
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
