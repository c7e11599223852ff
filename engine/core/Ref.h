/*
 * Stores a target's slot and generation instead of its address, and asks the object table again on
 * each access. Null is slot 0, which the table never resolves.
 */
#pragma once
#include <cstddef>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

// A weak handle to an Object. It compares equal to null once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Assign(target); }
    Ref(T& target) { Assign(&target); }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& other) {
        // Goes through Get, so a handle whose target is gone converts to a plain null one.
        Assign(other.Get());
    }

    // A checked conversion for references set from data.
    static Ref FromObject(Object* object) { return Ref(dynamic_cast<T*>(object)); }

    T* Get() const {
        Object* o = Object::Find(slot_, generation_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    // Does a table lookup per use and does not check for null; test the handle first.
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* other) const { return Get() == other; }
    // Compares resolved targets, so two handles to different destroyed objects are equal: both
    // read null.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return Get() == other.Get();
    }
    void Reset() { slot_ = generation_ = 0; }

private:
    void Assign(T* target) {
        if (target) {
            slot_ = target->Slot();
            generation_ = target->Generation();
        }
    }
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace engine
