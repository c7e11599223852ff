#pragma once
#include <optional>
#include <stdexcept>
#include <vector>

#include "framework/random/RandomUtils.h"

namespace Velkor::Tools {

// A bag that hands out its items once each per cycle, in random order. The item that ended
// one cycle sits out the next, so no item comes twice in a row across a cycle boundary.
template <class T>
class Shuffler {
public:
    explicit Shuffler(RandomGenerator* random = nullptr) : random(Extensions::NewGenerator()) { SetRandom(random); }
    template <class Range>
    explicit Shuffler(const Range& items, RandomGenerator* random = nullptr) : Shuffler(random) {
        AddRange(items);
    }

    // The bag copies the generator: it keeps drawing from its own state afterwards.
    void SetRandom(RandomGenerator* r) {
        if (r) random = *r;
    }

    void Add(T element) { allItems.push_back(std::move(element)); }
    template <class Range>
    void AddRange(const Range& items) {
        for (const T& item : items) Add(item);
    }

    const std::vector<T>& GetAllPossibleValues() const { return allItems; }
    int PoolCount() const { return static_cast<int>(pool.size()); }
    bool IsPoolEmpty() const { return pool.empty(); }

    T GetNext(RandomGenerator* rng = nullptr) {
        if (IsPoolEmpty()) PopulatePool();
        return PopRandomElement(rng);
    }

    T PopRandomElement(RandomGenerator* rng = nullptr) {
        if (pool.empty()) throw std::invalid_argument("List of elements is empty !");
        const int index = RandomUtils::NextInt(rng ? *rng : random, PoolCount());
        T item = pool[static_cast<size_t>(index)];
        pool.erase(pool.begin() + index);
        if (pool.empty()) last = item;
        return item;
    }

    void PopulatePool() {
        pool = allItems;
        if (pool.size() > 1) RemoveLastFromPool();
    }

    void RemoveLastFromPool() {
        if (last) {
            for (auto it = pool.begin(); it != pool.end(); ++it)
                if (*it == *last) {
                    pool.erase(it);
                    break;
                }
        }
        last.reset();
    }

    // The rest of the current cycle (a fresh one when the pool is empty); it does not roll
    // over into the next cycle.
    std::vector<T> Enumerate() {
        std::vector<T> out;
        if (IsPoolEmpty()) PopulatePool();
        while (!IsPoolEmpty()) out.push_back(PopRandomElement());
        return out;
    }

private:
    std::vector<T> allItems;
    std::vector<T> pool;
    std::optional<T> last;
    RandomGenerator random;
};

}  // namespace Velkor::Tools
