/*
 * Stores pairs in a vector and, for hashable keys, an optional table from key to vector position.
 * Lookups by key go through IndexOf, which trusts the table whenever it exists, so a change to the
 * keys or their order must update, rebuild or drop it. Insertion may reallocate the pairs and
 * removal shifts them, so pointers, references and iterators into the map should not be kept
 * across either.
 */
#pragma once
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Velkor::Tools {

template <class K>
concept HashableKey = requires(const K& k) {
    { std::hash<K>()(k) } -> std::convertible_to<std::size_t>;
};

// The platform's dictionary as the system uses it: enumeration in insertion order.
// Pairs live in a vector; hashable keys also get an index once the map grows past a
// handful of pairs (a linear scan is faster below that, and keys such as scene-object
// references or colours have no hash at all).
template <class K, class V>
class OrderedMap {
public:
    using value_type = std::pair<K, V>;
    using Storage = std::vector<value_type>;

    OrderedMap() = default;
    // Goes through Set, so a repeated key keeps its first place and takes the last value: {a,1},
    // {b,2}, {a,3} enumerates as a=3, b=2.
    OrderedMap(std::initializer_list<value_type> pairs) {
        for (const auto& p : pairs) Set(p.first, p.second);
    }
    OrderedMap(const OrderedMap& o) : m_Pairs(o.m_Pairs) { Reindex(); }
    OrderedMap& operator=(const OrderedMap& o) {
        m_Pairs = o.m_Pairs;
        Reindex();
        return *this;
    }
    // The table holds positions, not pointers, so it stays valid when moved along with the vector.
    OrderedMap(OrderedMap&&) noexcept = default;
    OrderedMap& operator=(OrderedMap&&) noexcept = default;

    std::size_t size() const { return m_Pairs.size(); }
    int Count() const { return int(m_Pairs.size()); }
    bool empty() const { return m_Pairs.empty(); }
    // Values may be changed through this, but not keys: the table would still file the pair under
    // its old key.
    auto begin() { return m_Pairs.begin(); }
    auto end() { return m_Pairs.end(); }
    auto begin() const { return m_Pairs.begin(); }
    auto end() const { return m_Pairs.end(); }

    bool ContainsKey(const K& key) const { return IndexOf(key) >= 0; }
    V* Find(const K& key) {
        auto i = IndexOf(key);
        return i < 0 ? nullptr : &m_Pairs[std::size_t(i)].second;
    }
    const V* Find(const K& key) const {
        auto i = IndexOf(key);
        return i < 0 ? nullptr : &m_Pairs[std::size_t(i)].second;
    }
    bool TryGetValue(const K& key, V& out) const {
        const V* v = Find(key);
        // On a missing key, out keeps whatever it held before.
        if (v) out = *v;
        return v != nullptr;
    }
    // Reads the value; a missing key fails, as the platform's indexer does.
    const V& At(const K& key) const {
        const V* v = Find(key);
        if (!v) throw std::out_of_range("The given key was not present in the dictionary.");
        return *v;
    }
    V& operator[](const K& key) {
        auto i = IndexOf(key);
        if (i >= 0) return m_Pairs[std::size_t(i)].second;
        // A missing key is inserted with a default value, so even reading through [] can grow the
        // map.
        Append(key, V{});
        return m_Pairs.back().second;
    }
    // Adds a new pair; an existing key fails, as the platform's Add does.
    void Add(const K& key, V value) {
        if (IndexOf(key) >= 0) throw std::invalid_argument("An item with the same key has already been added.");
        Append(key, std::move(value));
    }
    void Set(const K& key, V value) {
        auto i = IndexOf(key);
        if (i >= 0) {
            m_Pairs[std::size_t(i)].second = std::move(value);
        } else {
            Append(key, std::move(value));
        }
    }
    bool Remove(const K& key) {
        auto i = IndexOf(key);
        if (i < 0) return false;
        // Later pairs move down one place, so their stored positions are wrong until Reindex has
        // run; removal therefore takes time linear in the size.
        m_Pairs.erase(m_Pairs.begin() + i);
        Reindex();
        return true;
    }
    void clear() {
        m_Pairs.clear();
        // A table left behind would report positions in the now empty vector.
        m_Index.reset();
    }
    std::vector<K> Keys() const {
        std::vector<K> keys;
        for (const auto& p : m_Pairs) keys.push_back(p.first);
        return keys;
    }

private:
    // The table exists only above this size: the ninth pair builds it, and removing back to eight
    // drops it.
    static constexpr std::size_t kIndexFrom = 8;
    using Index = std::conditional_t<HashableKey<K>, std::unordered_map<K, std::size_t>, int>;

    std::ptrdiff_t IndexOf(const K& key) const {
        if constexpr (HashableKey<K>) {
            if (m_Index) {
                auto it = m_Index->find(key);
                return it == m_Index->end() ? -1 : std::ptrdiff_t(it->second);
            }
        }
        for (std::size_t i = 0; i < m_Pairs.size(); ++i) {
            if (m_Pairs[i].first == key) return std::ptrdiff_t(i);
        }
        return -1;
    }
    // Callers must have checked that the key is absent; nothing here looks for duplicates.
    void Append(const K& key, V value) {
        m_Pairs.emplace_back(key, std::move(value));
        if constexpr (HashableKey<K>) {
            if (m_Index) {
                m_Index->emplace(m_Pairs.back().first, m_Pairs.size() - 1);
            } else if (m_Pairs.size() > kIndexFrom) {
                Reindex();
            }
        }
    }
    void Reindex() {
        if constexpr (HashableKey<K>) {
            m_Index.reset();
            if (m_Pairs.size() > kIndexFrom) {
                m_Index = std::make_unique<Index>();
                for (std::size_t i = 0; i < m_Pairs.size(); ++i) m_Index->emplace(m_Pairs[i].first, i);
            }
        }
    }

    Storage m_Pairs;
    std::unique_ptr<Index> m_Index;
};

}  // namespace Velkor::Tools
