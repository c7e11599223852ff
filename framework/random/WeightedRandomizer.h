#pragma once
#include <stdexcept>
#include <vector>

#include "engine/core/Random.h"
#include "framework/random/RandomUtils.h"

namespace Velkor::Tools {

// Draws one item from weighted entries. The weights need not sum to 1; an entry of weight 0
// is never drawn and ties go to the earlier entry.
template <class T>
class WeightedRandomizer {
public:
    struct Entry {
        Entry(double weight, T item) : Weight(weight), Item(std::move(item)) {}
        double Weight;
        T Item;
    };

    WeightedRandomizer() = default;
    WeightedRandomizer(double weight, T item) { Add(weight, std::move(item)); }
    explicit WeightedRandomizer(Entry entry) { Add(std::move(entry)); }

    void Add(double weight, T item) { pool.emplace_back(weight, std::move(item)); }
    void Add(Entry entry) { pool.push_back(std::move(entry)); }
    template <class Range>
    void AddRange(const Range& entries) {
        for (const Entry& e : entries) Add(e);
    }

    // Single precision on purpose: the dice is drawn against this total, so the walk below
    // may pass every entry when the double weights sum a hair below it.
    float GetWeightsSum() const {
        double sum = 0.0;
        for (const Entry& e : pool) sum += e.Weight;
        return static_cast<float>(sum);
    }

    // The caller must not normalise an all-zero pool.
    void Normalize() {
        const float sum = GetWeightsSum();
        for (Entry& e : pool) e.Weight /= sum;
    }

    double RandomDice(RandomGenerator* rng = nullptr) const {
        if (rng) return RandomUtils::NextDouble(*rng) * GetWeightsSum();
        return static_cast<double>(engine::Random::Range(0.f, GetWeightsSum()));
    }

    const T& RandomElement(RandomGenerator* rng = nullptr) const {
        if (pool.empty()) throw std::out_of_range("Cannot call next on a empty pool !");
        return Walk(RandomDice(rng));
    }

    // The walk a dice takes; public so the dice at the very total can be checked.
    const T& Walk(double dice) const {
        const Entry* lastPositive = nullptr;
        for (const Entry& e : pool) {
            if (dice < e.Weight) return e.Item;
            dice -= e.Weight;
            if (e.Weight > 0.0) lastPositive = &e;
        }
        // A dice at the single-precision total passes every entry; it belongs to the last
        // entry that could be drawn at all.
        // With no positive weight at all there is nothing that could be drawn.
        if (!lastPositive) throw std::logic_error("This code is unreachable");
        return lastPositive->Item;
    }

    auto begin() const { return pool.begin(); }
    auto end() const { return pool.end(); }
    size_t Count() const { return pool.size(); }

private:
    std::vector<Entry> pool;
};

}  // namespace Velkor::Tools
