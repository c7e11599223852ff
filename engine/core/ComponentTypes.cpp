#include "engine/core/ComponentTypes.h"

#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
namespace {

struct Table {
    int queries = 0;
    std::unordered_map<std::type_index, int> classIds;
    std::vector<std::vector<int8_t>> answers;
};

// Never destroyed, like the object table: lookups may run while other statics go away.
Table& T() {
    static Table* table = new Table;
    return *table;
}

}  // namespace

int ComponentTypes::ClassIdOf(const Component& component) {
    Table& t = T();
    answers_ = &t.answers;
    auto [it, added] = t.classIds.try_emplace(std::type_index(typeid(component)), static_cast<int>(t.answers.size()));
    if (added) t.answers.emplace_back();
    return it->second;
}

int ComponentTypes::NewQuery() { return T().queries++; }

int8_t& ComponentTypes::Known(const Component& component, int query) {
    // A component's class is looked up once; it cannot change while it sits in a list.
    if (component.classId_ < 0) component.classId_ = ClassIdOf(component);
    std::vector<int8_t>& row = T().answers[static_cast<size_t>(component.classId_)];
    if (row.size() <= static_cast<size_t>(query)) row.resize(static_cast<size_t>(query) + 1, kUnknown);
    return row[static_cast<size_t>(query)];
}

}  // namespace engine
