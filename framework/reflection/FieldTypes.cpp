#include "framework/reflection/FieldTypes.h"

#include <deque>
#include <map>
#include <mutex>

namespace Velkor::Tools {

namespace {
struct Table {
    std::mutex lock;
    std::map<std::type_index, std::deque<TypedField>> byOwner;  // deque: found fields keep their address
};
// Filled by static initialisers and read for the whole run; never reset, like the
// engine's registry it describes.
Table& Fields() {
    static Table table;
    return table;
}
}  // namespace

void FieldTypes::Describe(std::type_index owner, TypedField field) {
    auto& t = Fields();
    std::lock_guard guard(t.lock);
    t.byOwner[owner].push_back(std::move(field));
}

const TypedField* FieldTypes::Find(std::type_index owner, std::string_view name) {
    auto& t = Fields();
    std::lock_guard guard(t.lock);
    const auto it = t.byOwner.find(owner);
    if (it == t.byOwner.end()) return nullptr;
    for (const TypedField& f : it->second)
        if (f.name == name) return &f;
    return nullptr;
}

std::vector<const ValueType& (*)()> FieldTypes::KnownTypes() {
    auto& t = Fields();
    std::lock_guard guard(t.lock);
    std::vector<const ValueType& (*)()> out;
    for (const auto& [owner, fields] : t.byOwner)
        for (const TypedField& f : fields) out.push_back(f.type);
    return out;
}

}  // namespace Velkor::Tools
