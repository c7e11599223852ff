/*
 * Pins down the edge cases of the list, array, dictionary, enum and string helpers, mostly as
 * plain calls with literal input and expected output. Much of it concerns bad input, where
 * neighbouring helpers differ: some throw, some clamp, some return a default value. The random
 * helpers take a generator from the caller or make one per call from the engine's seed. That seed
 * is shared state, so tests that set it reset it at the end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "engine/core/Statics.h"
#include "framework/extensions/DictionnaryExtensions.h"
#include "framework/extensions/EnumUtils.h"
#include "framework/extensions/ListExtension.h"
#include "framework/extensions/StringExtensions.h"

using namespace Velkor::Tools::Extensions;
using Velkor::Tools::OrderedMap;

// Declared neither in numeric order nor without gaps, so declaration order, sorted position and
// value can be told apart.
enum class Env { LOCAL = 1, PRODUCTION = 0, STAGING = 4 };
template <>
struct Velkor::Tools::Extensions::EnumTraits<Env> {
    // Lists the values as declared; GetValues sorts them by number, and parsing matches these
    // names without regard to case.
    static constexpr std::array<EnumEntry<Env>, 3> Entries{
        {{Env::LOCAL, "LOCAL"}, {Env::PRODUCTION, "PRODUCTION"}, {Env::STAGING, "STAGING"}}};
};

namespace {

TEST(ListExtension, PositionHelpers) {
    std::vector<int> three{0, 1, 2};
    std::vector<int> pingPong;
    for (int i = 0; i < 8; ++i) pingPong.push_back(ListExtension::PingPongElement(three, i));
    // Both ends are repeated, so the cycle is six long for three elements: index 3 gives 2 again,
    // and index 7 is the same as index 1.
    EXPECT_EQ(pingPong, (std::vector<int>{0, 1, 2, 2, 1, 0, 0, 1}));
    // Elements equal their positions here, so the result shows the index used: 7 % 3 = 1.
    EXPECT_EQ(ListExtension::LoopElement(three, 7), 1);
    EXPECT_EQ(ListExtension::ClampElement(three, 7), 2);
    EXPECT_EQ(ListExtension::ClampElement(three, -4), 0);
    EXPECT_TRUE(ListExtension::IsInRange(three, 2));
    EXPECT_FALSE(ListExtension::IsInRange(three, 3));
    // Looping wraps only upwards; a negative index is an error, whereas ClampElement moves -4 to
    // the first element.
    EXPECT_THROW(ListExtension::LoopElement(three, -1), std::out_of_range);
    // An empty list has no nearest element to clamp to, so this throws too.
    EXPECT_THROW(ListExtension::ClampElement(std::vector<int>{}, 0), std::out_of_range);
    std::vector<int> five{1, 2, 3, 4, 5};
    EXPECT_EQ(ListExtension::GetFirstXItem(five, 2), (std::vector<int>{1, 2}));
    // A count past the end gives the whole list, and a negative one gives nothing; neither throws.
    EXPECT_EQ(ListExtension::GetFirstXItem(five, 9), five);
    EXPECT_TRUE(ListExtension::GetFirstXItem(five, -1).empty());
}

TEST(ListExtension, TextForm) {
    // The count comes first, then each element on its own tabbed line with commas between. An
    // empty list keeps the line break after the colon.
    EXPECT_EQ(ListExtension::GetString(std::vector<int>{}), "[0]:\n");
    EXPECT_EQ(ListExtension::GetString(std::vector<std::string>{"a", "b"}), "[2]:\n\ta,\n\tb");
    EXPECT_EQ(ArrayExtension::GetString(std::vector<bool>{true}), "[1]:\n\tTrue");
    // A null list gives no text at all, which differs from the text of an empty one. The cast
    // supplies the element type, which a bare nullptr could not.
    EXPECT_FALSE(ListExtension::GetString(static_cast<const std::vector<int>*>(nullptr)).has_value());
    std::vector<std::shared_ptr<int>> withAbsent{nullptr, std::make_shared<int>(3)};
    // A null element keeps its place as an empty entry, and a pointer prints the value it points
    // to.
    EXPECT_EQ(ListExtension::GetString(withAbsent), "[2]:\n\t,\n\t3");
}

TEST(ListExtension, ShuffleIsAPermutationAndSeedable) {
    std::vector<int> v(20);
    for (int i = 0; i < 20; ++i) v[std::size_t(i)] = i;
    // Two generators with one seed are needed because a shuffle advances the generator it uses.
    RandomGenerator r1(42), r2(42);
    auto a = ListExtension::Shuffled(v, &r1);
    auto b = ListExtension::Shuffled(v, &r2);
    EXPECT_EQ(a, b);
    // Multisets ignore order but keep counts, so a lost or doubled element would show.
    EXPECT_EQ(std::multiset<int>(a.begin(), a.end()), std::multiset<int>(v.begin(), v.end()));
    EXPECT_NE(a, v);
    // Every permutation of three shows up.
    std::set<std::vector<int>> seen;
    RandomGenerator r(7);
    // One generator runs through all 200 shuffles; reseeding inside the loop would repeat a single
    // permutation. Three elements have 3! = 6 orders.
    for (int i = 0; i < 200; ++i) seen.insert(ListExtension::Shuffled(std::vector<int>{1, 2, 3}, &r));
    EXPECT_EQ(seen.size(), 6u);
    std::vector<int> one{1};
    // A list of one has nothing to swap and must come back unchanged.
    ListExtension::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{1});
}

TEST(ListExtension, GeneratorsMadePerCallDiffer) {
    std::vector<int> v(30);
    for (int i = 0; i < 30; ++i) v[std::size_t(i)] = i;
    // Back to back (within one clock tick) the per-call generators still differ.
    EXPECT_NE(ListExtension::Shuffled(v), ListExtension::Shuffled(v));
    // The first pair of brackets makes a generator, the second draws from it, so this compares the
    // first draws of two new ones.
    EXPECT_NE(NewGenerator()(), NewGenerator()());
}

// The shop's random unlocks draw from these: one engine seed must give one sequence, and
// drawing must leave the engine's own sequence where it was.
TEST(ListExtension, PerCallGeneratorsFollowTheEngineSeedWithoutMovingIt) {
    std::vector<int> v(30);
    for (int i = 0; i < 30; ++i) v[std::size_t(i)] = i;
    // Returns three shuffles if draw is set, then always one number from the engine's own sequence
    // as the last entry.
    auto run = [&](uint32_t seed, bool draw) {
        // Reset before seeding, so that nothing left by the previous run shifts the sequence.
        engine::Statics::ResetAll();
        SharedRandom::SetSeed(seed);
        std::vector<std::vector<int>> drawn;
        if (draw)
            for (int i = 0; i < 3; ++i) drawn.push_back(ListExtension::Shuffled(v));
        // Wrapped in a list of its own so that it can be compared along with the shuffles.
        drawn.push_back({SharedRandom::Range(1000000)});
        return drawn;
    };
    auto a = run(11, true), b = run(11, true), other = run(12, true), quiet = run(11, false);
    EXPECT_EQ(a, b);
    EXPECT_NE(a[0], other[0]);
    // Successive calls under one seed still differ from each other; only the sequence as a whole
    // repeats.
    EXPECT_NE(a[0], a[1]);
    // The shared number is the same whether or not three shuffles came before it, so they took
    // nothing from the engine's sequence.
    EXPECT_EQ(a.back(), quiet.back());
    engine::Statics::ResetAll();
}

TEST(ArrayExtension, DefaultsAndIndexOf) {
    std::vector<int> empty;
    // An empty array gives the element type's default, so a caller cannot tell it from a stored 0.
    // ClampElement throws in the same situation.
    EXPECT_EQ(ArrayExtension::First(empty), 0);
    EXPECT_EQ(ArrayExtension::Last(empty), 0);
    EXPECT_EQ(ArrayExtension::Random(empty), 0);
    EXPECT_EQ(ArrayExtension::Last(std::vector<std::string>{"a", "z"}), "z");
    // The first of several equal elements is the one reported.
    EXPECT_EQ(ArrayExtension::IndexOf(std::vector<int>{4, 5, 5}, 5), 1);
    EXPECT_EQ(ArrayExtension::IndexOf(std::vector<int>{4}, 6), -1);
    SharedRandom::SetSeed(3);
    int r = ArrayExtension::Random(std::vector<int>{7, 8, 9});
    EXPECT_TRUE(r >= 7 && r <= 9);
    // Leaves no fixed seed behind for the tests that follow.
    SharedRandom::Reset();
}

TEST(IEnumerableExtensions, FiltersAndAdd) {
    std::vector<std::string> abA{"a", "b", "a"};
    // Matches are taken out and one replacement for each is added at the end, so a, b, a becomes
    // b, c, c rather than c, b, c.
    IEnumerableExtensions::ReplaceFilter(abA, std::string("c"), [](const std::string& s) { return s == "a"; });
    EXPECT_EQ(abA, (std::vector<std::string>{"b", "c", "c"}));
    std::vector<int> nums{1, 2, 3, 2, 4};
    IEnumerableExtensions::RemoveFilter(nums, [](int x) { return x % 2 == 0; });
    EXPECT_EQ(nums, (std::vector<int>{1, 3}));
    std::vector<int> base{1};
    // Returns a new list and leaves base alone, while the two filters above change the list they
    // are given.
    EXPECT_EQ(IEnumerableExtensions::Add(base, 2), (std::vector<int>{1, 2}));
    EXPECT_EQ(base, std::vector<int>{1});
    // Null gives index 0 instead of an exception, so the result alone does not prove that an
    // element exists.
    EXPECT_EQ(IEnumerableExtensions::GetRandomIndex(static_cast<const std::vector<int>*>(nullptr)), 0);
    EXPECT_EQ(IEnumerableExtensions::GetRandomElement(std::vector<int>{}), 0);
}

TEST(DictionnaryExtensions, FuseAddAndText) {
    using M = OrderedMap<std::string, int>;
    // The first map to hold a key wins, so k stays 1, and keys keep the order in which they were
    // first seen.
    M fused = DictionnaryExtensions::Fuse(std::vector<M>{M{{"k", 1}}, M{{"k", 2}, {"m", 3}}});
    EXPECT_EQ(fused.Keys(), (std::vector<std::string>{"k", "m"}));
    EXPECT_EQ(fused.At("k"), 1);
    M dict{{"k", 1}};
    // The flag decides whether an existing key is overwritten: false keeps 1, true stores 2.
    DictionnaryExtensions::Add(dict, M{{"k", 2}}, false);
    EXPECT_EQ(dict.At("k"), 1);
    DictionnaryExtensions::Add(dict, M{{"k", 2}}, true);
    EXPECT_EQ(dict.At("k"), 2);
    EXPECT_THROW(DictionnaryExtensions::Add(dict, static_cast<const M*>(nullptr), true), std::invalid_argument);
    EXPECT_EQ(DictionnaryExtensions::GetString(M{{"a", 1}, {"b", 2}}),
              "Directory<String, Int32> :\nKey : a - Value : 1\nKey : b - Value : 2");
    OrderedMap<std::string, std::vector<int>> lists{{"x", {1, 2}}, {"y", {3}}};
    // Empties the lists but keeps their keys, so the size stays 2.
    DictionnaryExtensions::DeepClear(lists);
    EXPECT_EQ(lists.size(), 2u);
    EXPECT_TRUE(lists.At("x").empty());
}

TEST(EnumUtils, ValuesInAscendingOrder) {
    EXPECT_EQ(EnumUtils::GetValues<Env>(), (std::vector<Env>{Env::PRODUCTION, Env::LOCAL, Env::STAGING}));
    EXPECT_EQ(EnumUtils::GetEnumValues(Env::LOCAL), EnumUtils::GetValuesAsList<Env>());
    // The number is a position in the sorted values, not an enum value: 4 % 3 = 1, which is LOCAL,
    // although STAGING has the value 4.
    EXPECT_EQ(EnumUtils::LoopElement<Env>(4), Env::LOCAL);
    EXPECT_THROW(EnumUtils::LoopElement<Env>(-1), std::out_of_range);
    EXPECT_TRUE(EnumUtils::HasFlag(6, 2));
    // Every bit of the flag must be set: 6 is 110 and 3 is 011, so the lowest bit is missing. A
    // flag of 0 asks for nothing and is therefore present.
    EXPECT_FALSE(EnumUtils::HasFlag(6, 3));
    EXPECT_TRUE(EnumUtils::HasFlag(123, 0));
}

TEST(StringExtensions, TryParseTable) {
    int32_t i = 5;
    // A number too large or too small still counts as parsed and is held at the limit of the type;
    // Parse below throws for it.
    EXPECT_TRUE(StringExtensions::TryParse("99999999999", i));
    EXPECT_EQ(i, INT32_MAX);
    EXPECT_TRUE(StringExtensions::TryParse("-99999999999", i));
    EXPECT_EQ(i, INT32_MIN);
    // On failure the target is reset, not left as it was: i held INT32_MIN before this call.
    EXPECT_FALSE(StringExtensions::TryParse("12x", i));
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(StringExtensions::TryParse(" 42 ", i));
    EXPECT_EQ(i, 42);
    EXPECT_TRUE(StringExtensions::TryParse("0x1F", i));
    EXPECT_EQ(i, 31);
    uint8_t b = 0;
    // The limit is that of the target type, so 300 becomes 255 and does not wrap to 44.
    EXPECT_TRUE(StringExtensions::TryParse("300", b));
    EXPECT_EQ(b, 255);
    double d = 0;
    EXPECT_TRUE(StringExtensions::TryParse("1,000.5", d));
    EXPECT_EQ(d, 1000.5);
    bool flag = false;
    EXPECT_TRUE(StringExtensions::TryParse(" TRUE ", flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(StringExtensions::TryParse("yes", flag));
    Env e = Env::LOCAL;
    EXPECT_TRUE(StringExtensions::TryParse("staging", e));
    EXPECT_EQ(e, Env::STAGING);
    // Enums can be read from their number as well as their name.
    EXPECT_TRUE(StringExtensions::TryParse("1", e));
    EXPECT_EQ(e, Env::LOCAL);
    EXPECT_FALSE(StringExtensions::TryParse("nope", e));
    struct NoConversion {
        int x = 9;
    } nc;
    nc.x = 1;
    EXPECT_FALSE(StringExtensions::TryParse("1", nc));
    // A type with no conversion fails and goes back to its member defaults, overwriting the 1 set
    // above.
    EXPECT_EQ(nc.x, 9);  // reset to T's default
}

TEST(StringExtensions, ParsePassesErrors) {
    EXPECT_EQ(StringExtensions::Parse<int>("17"), 17);
    EXPECT_EQ(StringExtensions::Parse<std::string>("t x"), "t x");
    EXPECT_THROW(StringExtensions::Parse<int>("x"), ConversionFormatError);
    // Parse reports overflow with its own exception type, apart from malformed text.
    EXPECT_THROW(StringExtensions::Parse<int>("99999999999"), ConversionOverflow);
    struct NoConversion {
        int x = 0;
    };
    // Without a conversion Parse does not throw but returns a default value.
    EXPECT_EQ(StringExtensions::Parse<NoConversion>("1").x, 0);
}

}  // namespace
