#pragma once
#include <cstdint>
#include <type_traits>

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
};

template <class T>
T* ComponentTypes::Cast(Component& component) {
    int8_t& known = Known(component, QueryOf<std::remove_cv_t<T>>());
    if (known == kUnknown) known = dynamic_cast<T*>(&component) ? kYes : kNo;
    if (known == kNo) return nullptr;
    // Components derive from Component without virtual bases, so a known yes needs no
    // second walk; interfaces beside Component still need the cross cast.
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<T*>(&component);
    else
        return dynamic_cast<T*>(&component);
}

}  // namespace engine
