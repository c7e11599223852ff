/*
 * Keeps the table through which handles and instance ids find live objects. The constructor takes
 * a slot, reusing a freed one first, and the destructor clears it and raises its generation.
 * Lookups skip objects marked destroyed even while their memory still exists.
 */
#include "engine/core/Object.h"

#include <unordered_map>
#include <vector>

namespace engine {
namespace {

struct Entry {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct Table {
    std::vector<Entry> entries{Entry{}};  // slot 0 is the null slot
    std::vector<uint32_t> free;
    std::unordered_map<int, Object*> byId;
    int nextId = 1;
    uint64_t names = 1;
};

// Never destroyed: objects owned by other statics may outlive any order of destruction.
Table& T() {
    static Table* table = new Table;
    return *table;
}

}  // namespace

Object::Object() {
    auto& t = T();
    if (!t.free.empty()) {
        slot_ = t.free.back();
        t.free.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(t.entries.size());
        t.entries.push_back({});
    }
    auto& e = t.entries[slot_];
    e.object = this;
    generation_ = e.generation;
    instanceId_ = t.nextId++;
    t.byId[instanceId_] = this;
}

Object::~Object() {
    auto& t = T();
    auto& e = t.entries[slot_];
    e.object = nullptr;
    // Outdates old handles before the slot is reused: after the object at slot 3, generation 1
    // dies, the next one there has generation 2, and a handle (3, 1) finds nothing.
    ++e.generation;
    t.free.push_back(slot_);
    t.byId.erase(instanceId_);
}

void Object::SetName(std::string name) {
    name_ = std::move(name);
    ++T().names;
}

uint64_t Object::NamesVersion() { return T().names; }

Object* Object::Find(uint32_t slot, uint32_t generation) {
    auto& t = T();
    if (slot == 0 || slot >= t.entries.size()) return nullptr;
    const auto& e = t.entries[slot];
    if (e.generation != generation || !e.object || e.object->destroyed_) return nullptr;
    return e.object;
}

Object* Object::FindByInstanceId(int instanceId) {
    auto& t = T();
    auto it = t.byId.find(instanceId);
    if (it == t.byId.end() || it->second->destroyed_) return nullptr;
    return it->second;
}

// Counts objects until their destructor runs, including those already marked destroyed.
size_t Object::LiveCount() { return T().byId.size(); }

}  // namespace engine
