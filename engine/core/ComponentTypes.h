#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class Component;

// Which component classes convert to which class asked for. A dynamic_cast walks the class
// hierarchy (comparing type names on the way) and lookups by type run it for every
// component of every object they visit, a quarter of a frame; the answer depends only on
// the component's concrete class and the class asked for, so it is worked out once per
// pair and kept. The table holds facts about the program's classes, never about scenes,
// so nothing has to reset it between runs. Main thread only, like every scene lookup.
class ComponentTypes {
public:
    // Like dynamic_cast<T*>(&component).
    template <class T>
    static T* Cast(Component& component);

private:
    enum Answer : int8_t { kUnknown = -1, kNo = 0, kYes = 1 };

    // One id per class asked for, handed out on its first lookup.
    template <class T>
    static int QueryOf() {
        static const int id = NewQuery();
        return id;
    }
    static int NewQuery();
    // The kept answer for the component's class and the query (kUnknown the first time).
    // The reference is good until the next call.
    static int8_t& Known(const Component& component, int query);
    static int ClassIdOf(const Component& component);
    // The answer when it is already known (kUnknown otherwise) without a call: lookups ask
    // for every component they pass. A template only so that it reads Component where
    // that is complete.
    template <class C>
    static int8_t Quick(const C& component, int query) {
        const int id = component.classId_;
        if (id < 0) return kUnknown;
        const std::vector<int8_t>& row = (*answers_)[static_cast<size_t>(id)];
        if (static_cast<size_t>(query) >= row.size()) return kUnknown;
        return row[static_cast<size_t>(query)];
    }

    // [concrete class][query], in a table that is never destroyed (components owned by
    // other statics may be looked up during exit). Set before any class gets an id.
    static inline std::vector<std::vector<int8_t>>* answers_ = nullptr;
};

template <class T>
T* ComponentTypes::Cast(Component& component) {
    const int query = QueryOf<std::remove_cv_t<T>>();
    int8_t known = Quick(component, query);
    if (known == kUnknown) {
        int8_t& kept = Known(component, query);
        if (kept == kUnknown) kept = dynamic_cast<T*>(&component) ? kYes : kNo;
        known = kept;
    }
    if (known == kNo) return nullptr;
    // Components derive from Component without virtual bases, so a known yes needs no
    // second walk; interfaces beside Component still need the cross cast.
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<T*>(&component);
    else
        return dynamic_cast<T*>(&component);
}

}  // namespace engine
