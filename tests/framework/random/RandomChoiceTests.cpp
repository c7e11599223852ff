/*
 * Checks random choices by their distribution where chance decides and by exact rules where it
 * does not. Fixed seeds make the counted draws repeatable, and the tolerances are wide compared
 * with the expected spread. The weighted randomizer turns a dice value into an entry by walking
 * the weights, which the tests also call directly to reach its boundaries. The shuffler deals its
 * items in cycles and holds back the item that ended the previous cycle, so later cycles are one
 * draw shorter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "framework/random/RandomUtils.h"
#include "framework/random/Shuffler.h"
#include "framework/random/WeightedRandomizer.h"

namespace {

using Velkor::Tools::RandomGenerator;
using Velkor::Tools::RandomUtils;
using Velkor::Tools::Shuffler;
using Velkor::Tools::WeightedRandomizer;

// The bool results are summed as 0 or 1. A rate of 0 may still hit once in 2000 draws, while a
// negative rate must not hit at all. At 0.5 the standard deviation is about 22, so 120 leaves more
// than five of them.
TEST(RandomUtils, RandomBoolFollowsTheRateAtItsBounds) {
    engine::Random::InitState(7);
    int always = 0, never = 0, above = 0, below = 0, half = 0;
    for (int i = 0; i < 2000; ++i) {
        always += RandomUtils::RandomBool(1.f);
        never += RandomUtils::RandomBool(0.f);
        above += RandomUtils::RandomBool(1.5f);
        below += RandomUtils::RandomBool(-0.1f);
        half += RandomUtils::RandomBool(0.5f);
    }
    EXPECT_EQ(always, 2000);
    EXPECT_EQ(above, 2000);
    EXPECT_EQ(below, 0);
    EXPECT_LE(never, 1);
    EXPECT_NEAR(half, 1000, 120);
}

TEST(WeightedRandomizer, DrawsFollowTheWeightsOnAFixedSeed) {
    WeightedRandomizer<std::string> dice;
    dice.Add(1.0, "a");
    dice.Add(0.0, "never");
    dice.Add(3.0, "c");
    RandomGenerator seeded(1234);
    std::map<std::string, int> counts;
    for (int i = 0; i < 8000; ++i) ++counts[dice.RandomElement(&seeded)];
    // Uses count because indexing the map would insert the missing key. The weights total 4, so
    // 8000 draws should give "a" a quarter, 2000, and "c" three quarters, 6000.
    EXPECT_EQ(counts.count("never"), 0u);
    EXPECT_NEAR(counts["a"], 2000, 150);
    EXPECT_NEAR(counts["c"], 6000, 150);

    // The same seed draws the same sequence; the engine's source is used without one.
    RandomGenerator again(1234), other(1234);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(dice.RandomElement(&again), dice.RandomElement(&other));
    engine::Random::InitState(3);
    for (int i = 0; i < 50; ++i) EXPECT_NE(dice.RandomElement(), "never");
}

TEST(WeightedRandomizer, TheDiceAtTheTotalFallsToTheLastDrawableEntry) {
    WeightedRandomizer<int> dice;
    dice.Add(0.1, 1);
    dice.Add(0.2, 2);
    dice.Add(0.0, 3);
    // The float total rounds up past the double sum, so this dice passes every entry.
    const double atTotal = dice.GetWeightsSum();
    // Guards the premise: if the total were below the double sum, the next check would not reach
    // the fallback. The fallback skips the zero-weight 3 and returns 2.
    ASSERT_GE(atTotal, 0.1 + 0.2);
    EXPECT_EQ(dice.Walk(atTotal), 2);
    EXPECT_EQ(dice.Walk(0.0), 1);
    EXPECT_EQ(dice.Walk(0.1), 2);  // exactly at a boundary: the next entry

    WeightedRandomizer<int> empty;
    // Having no entries and having no weight are separate failures. In the standard library
    // out_of_range derives from logic_error, so a handler for the latter covers both.
    EXPECT_THROW(empty.RandomElement(), std::out_of_range);
    WeightedRandomizer<int> zeros(0.0, 9);
    EXPECT_THROW(zeros.RandomElement(), std::logic_error);
}

TEST(WeightedRandomizer, NormalizeAndEnumeration) {
    WeightedRandomizer<char> dice(2.0, 'x');
    // An entry is written weight first, then item. Normalizing divides by the total of 8, giving
    // 2/8 = 0.25 and 6/8 = 0.75, and enumeration keeps the order of insertion.
    std::vector<WeightedRandomizer<char>::Entry> more{{6.0, 'y'}};
    dice.AddRange(more);
    EXPECT_FLOAT_EQ(dice.GetWeightsSum(), 8.f);
    dice.Normalize();
    std::vector<std::pair<char, double>> seen;
    for (const auto& e : dice) seen.emplace_back(e.Item, e.Weight);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, 'x');
    EXPECT_DOUBLE_EQ(seen[0].second, 0.25);
    EXPECT_DOUBLE_EQ(seen[1].second, 0.75);
}

TEST(Shuffler, ACycleNeverStartsWithTheItemThatEndedTheLastOne) {
    RandomGenerator seeded(99);
    Shuffler<char> bag(std::vector<char>{'A', 'B', 'C', 'D'}, &seeded);
    char previous = 0;
    for (int cycle = 0; cycle < 200; ++cycle) {
        std::set<char> drawn;
        // The first cycle has nothing to hold back and deals all four. Each later one leaves out
        // the item just dealt, so three draws must empty the pool. The initial previous of 0
        // matches no item.
        const int size = cycle == 0 ? 4 : 3;
        for (int i = 0; i < size; ++i) {
            const char item = bag.GetNext();
            ASSERT_NE(item, previous) << "cycle " << cycle << " draw " << i;
            EXPECT_TRUE(drawn.insert(item).second) << "repeated within cycle " << cycle;
            previous = item;
        }
        EXPECT_TRUE(bag.IsPoolEmpty());
    }
}

TEST(Shuffler, SmallBagsAndLateAdditions) {
    // A lone item has to repeat, since holding it back would leave nothing to draw.
    Shuffler<int> single(std::vector<int>{5});
    for (int i = 0; i < 5; ++i) EXPECT_EQ(single.GetNext(), 5);

    Shuffler<int> empty;
    EXPECT_THROW(empty.GetNext(), std::invalid_argument);

    RandomGenerator seeded(5);
    Shuffler<int> bag(&seeded);
    bag.AddRange(std::vector<int>{1, 2, 3});
    const int first = bag.GetNext();
    bag.Add(4);  // joins from the next cycle on
    // The braces evaluate left to right, so these two draws finish the cycle that began with
    // first. The 4 is already among the possible values but not yet in the pool.
    std::set<int> rest{first, bag.GetNext(), bag.GetNext()};
    EXPECT_EQ(rest, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(bag.GetAllPossibleValues().size(), 4u);
    std::vector<int> next = bag.Enumerate();
    EXPECT_EQ(next.size(), 3u);  // four items less the one that ended the last cycle
    // The 4 was not dealt in the last cycle, so it cannot be the one held back.
    EXPECT_EQ(std::set<int>(next.begin(), next.end()).count(4), 1u);
    EXPECT_TRUE(bag.Enumerate().size() == 3u);
}

TEST(Shuffler, OnlyOneCopyOfADuplicateSitsOut) {
    RandomGenerator seeded(17);
    Shuffler<char> bag(std::vector<char>{'A', 'A', 'B'}, &seeded);
    const std::vector<char> first = bag.Enumerate();
    ASSERT_EQ(first.size(), 3u);
    std::vector<char> second = bag.Enumerate();
    ASSERT_EQ(second.size(), 2u);
    std::vector<char> expected{'A', 'A', 'B'};
    // Removes a single copy. If the first cycle ended with A, the second must hold A and B; if it
    // ended with B, it must hold both A's.
    expected.erase(std::find(expected.begin(), expected.end(), first.back()));
    std::sort(second.begin(), second.end());
    EXPECT_EQ(second, expected);
}

TEST(Shuffler, EnumeratingAFreshBagYieldsOneWholeCycle) {
    // No generator or seed is given, so the checks hold for any order.
    Shuffler<int> bag(std::vector<int>{1, 2, 3, 4, 5});
    std::vector<int> first = bag.Enumerate();
    EXPECT_EQ(std::set<int>(first.begin(), first.end()), (std::set<int>{1, 2, 3, 4, 5}));
    std::vector<int> second = bag.Enumerate();
    ASSERT_EQ(second.size(), 4u);
    EXPECT_EQ(std::count(second.begin(), second.end(), first.back()), 0);
}

}  // namespace
