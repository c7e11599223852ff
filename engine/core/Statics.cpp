/*
 * Collects reset functions and runs them on demand, keeping the list so that it can be run again.
 */
#include "engine/core/Statics.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

struct Entry {
    int order;
    std::function<void()> reset;
};

// Built on first use, since static initialisers elsewhere may register before this file's globals
// exist.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace

void Statics::OnReset(std::function<void()> reset, int order) { Entries().push_back({order, std::move(reset)}); }

void Statics::ResetAll() {
    // Works on a copy, so a reset may register another without breaking the loop; equal orders
    // keep their registration order.
    auto entries = Entries();
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    for (auto& e : entries) e.reset();
}

}  // namespace engine
