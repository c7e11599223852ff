/*
 * Picks, shuffles, prints and filters elements of vectors. The classes differ mainly on empty
 * input: element access in ListExtension throws, while ArrayExtension and IEnumerableExtensions
 * fall back to T{} or index 0. Randomness comes from a generator the caller passes, a new one made
 * for the call, or SharedRandom; passing one lets a caller control the sequence of draws.
 */
#pragma once
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "framework/extensions/SharedRandom.h"
#include "framework/extensions/TextOf.h"

// Helpers on lists and arrays. C++ has one sequence type for both, so
// ListExtension and ArrayExtension both work on std::vector; absent lists are pointers.
namespace Velkor::Tools::Extensions {

namespace detail {
// Two items a and b give "[2]:", then a tab and "a,", then a tab and "b" on separate lines. The
// last item gets no comma or line break, and an empty list gives the "[0]:" line alone.
template <class T>
std::string SequenceText(const std::vector<T>& list) {
    std::string s = "[" + std::to_string(list.size()) + "]:\n";
    for (std::size_t i = 0; i < list.size(); ++i) {
        s += "\t" + TextOf(list[i]);
        if (i + 1 < list.size()) s += ",\n";
    }
    return s;
}

// Fisher-Yates: while n > 1, draw j in [0, n), decrease n, swap j and n.
template <class T>
void Shuffle(std::vector<T>& list, RandomGenerator& random) {
    std::size_t n = list.size();
    while (n > 1) {
        // Both bounds are inclusive, hence n - 1. The last open position can be drawn too, which
        // lets an element stay where it is; without that, some orders could never come up.
        std::size_t j = std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
        --n;
        using std::swap;
        // n has just been lowered, so it is the index of the last open position. With three
        // elements the swaps fill index 2, then index 1, and the one left over stays at 0.
        swap(list[j], list[n]);
    }
}

inline void RequireElements(std::size_t count) {
    if (count == 0) throw std::out_of_range("Index was out of range: the list is empty.");
}
// Needed before an index is cast to size_t: a negative one would wrap to a huge number and its
// remainder would pick an unrelated element.
inline void RequireNonNegative(int index) {
    if (index < 0) throw std::out_of_range("Index was out of range: negative index.");
}
}  // namespace detail

class ListExtension {
public:
    template <class T>
    static const T& RandomElement(const std::vector<T>& list, RandomGenerator* random = nullptr) {
        detail::RequireElements(list.size());
        // A generator from NewGenerator is made only when the caller passes none; otherwise own is
        // a default-constructed filler that is never drawn from.
        RandomGenerator own = random ? RandomGenerator() : NewGenerator();
        RandomGenerator& r = random ? *random : own;
        // The result refers into the list, so it is valid only while the list lives and its
        // elements are not moved. The same holds for the three methods below.
        return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(r)];
    }
    template <class T>
    static const T& ClampElement(const std::vector<T>& list, int index) {
        detail::RequireElements(list.size());
        // With three elements, index -2 gives the first and 9 the last. The empty check has to
        // come first, since std::clamp is undefined when its upper bound is -1 and its lower bound
        // 0.
        return list[std::size_t(std::clamp(index, 0, int(list.size()) - 1))];
    }
    template <class T>
    static const T& LoopElement(const std::vector<T>& list, int index) {
        detail::RequireElements(list.size());
        detail::RequireNonNegative(index);
        // With three elements, index 7 gives position 1.
        return list[std::size_t(index) % list.size()];
    }
    template <class T>
    static const T& PingPongElement(const std::vector<T>& list, int index) {
        detail::RequireElements(list.size());
        detail::RequireNonNegative(index);
        // q counts full passes and r is the place within the current one; odd passes run
        // backwards. With three elements, indices 0 to 5 give positions 0, 1, 2, 2, 1, 0, so each
        // end comes up twice in a row. Index 4 has q = 1 and r = 1, giving 3 - 1 - 1 = 1.
        std::size_t count = list.size(), r = std::size_t(index) % count, q = std::size_t(index) / count;
        return list[q % 2 == 0 ? r : count - 1 - r];
    }
    template <class T>
    static bool IsInRange(const std::vector<T>& list, int index) {
        // The sign is tested first because the cast would turn a negative index into a large
        // positive one.
        return index >= 0 && std::size_t(index) < list.size();
    }
    template <class T>
    static std::string GetString(const std::vector<T>& list) {
        return detail::SequenceText(list);
    }
    template <class T>
    static std::optional<std::string> GetString(const std::vector<T>* list) {
        return list ? std::optional<std::string>(detail::SequenceText(*list)) : std::nullopt;
    }
    template <class T>
    static void Print(const std::vector<T>& list) {
        engine::Debug::Log(GetString(list));
    }
    template <class T>
    static void Shuffle(std::vector<T>& list, RandomGenerator* random = nullptr) {
        if (random) {
            detail::Shuffle(list, *random);
        } else {
            RandomGenerator own = NewGenerator();
            detail::Shuffle(list, own);
        }
    }
    template <class T>
    static std::vector<T> Shuffled(const std::vector<T>& list, RandomGenerator* random = nullptr) {
        // The shuffle runs on a copy, so the caller's list keeps its order.
        std::vector<T> copy = list;
        Shuffle(copy, random);
        return copy;
    }
    template <class T>
    static std::vector<T> GetFirstXItem(const std::vector<T>& list, int count) {
        // A negative count gives an empty list, and one beyond the end gives the whole list. The
        // result is a copy in each case.
        if (count < 0) return {};
        if (std::size_t(count) >= list.size()) return list;
        return std::vector<T>(list.begin(), list.begin() + count);
    }
};

// Elements are returned by value, so they outlive the array, and an empty array gives T{}. A
// caller who must tell that from a stored default value has to check for emptiness first.
class ArrayExtension {
public:
    template <class T>
    static T First(const std::vector<T>& array) {
        return array.empty() ? T{} : array.front();
    }
    template <class T>
    static T Last(const std::vector<T>& array) {
        return array.empty() ? T{} : array.back();
    }
    template <class T>
    static T Random(const std::vector<T>& array) {
        return array.empty() ? T{} : array[std::size_t(SharedRandom::Range(int(array.size())))];
    }
    template <class T>
    static std::string GetString(const std::vector<T>& array) {
        return detail::SequenceText(array);
    }
    template <class T>
    static std::optional<std::string> GetString(const std::vector<T>* array) {
        return array ? std::optional<std::string>(detail::SequenceText(*array)) : std::nullopt;
    }
    template <class T>
    static void Print(const std::vector<T>& array) {
        engine::Debug::Log(GetString(array));
    }
    template <class T>
    static void Shuffle(std::vector<T>& array) {
        RandomGenerator own = NewGenerator();
        detail::Shuffle(array, own);
    }
    template <class T>
    static std::vector<T> Shuffled(const std::vector<T>& array) {
        std::vector<T> copy = array;
        Shuffle(copy);
        return copy;
    }
    template <class T>
    static int IndexOf(const std::vector<T>& array, const T& elt) {
        // Gives the first equal element's position, so later duplicates are not reported; -1 means
        // none is equal.
        auto it = std::find(array.begin(), array.end(), elt);
        return it == array.end() ? -1 : int(it - array.begin());
    }
};

class IEnumerableExtensions {
public:
    template <class T>
    static std::vector<T> Add(const std::vector<T>& bas, const T& newElem) {
        std::vector<T> out = bas;
        out.push_back(newElem);
        return out;
    }
    template <class T>
    static int GetRandomIndex(const std::vector<T>* list) {
        // An absent or empty list also gives 0, which is then not a valid position, so check the
        // list before indexing with it.
        return (!list || list->empty()) ? 0 : SharedRandom::Range(int(list->size()));
    }
    template <class T>
    static int GetRandomIndex(const std::vector<T>& list) {
        return GetRandomIndex(&list);
    }
    template <class T>
    static T GetRandomElement(const std::vector<T>* list) {
        // Emptiness is tested here as well, so the fallback index 0 is never used on a list
        // without elements.
        return (!list || list->empty()) ? T{} : (*list)[std::size_t(GetRandomIndex(list))];
    }
    template <class T>
    static T GetRandomElement(const std::vector<T>& list) {
        return GetRandomElement(&list);
    }
    // From the last position to the first: an accepted element removes the first equal one.
    template <class T, class F>
    static std::vector<T>& RemoveFilter(std::vector<T>& list, F filter) {
        // Going backwards keeps untested positions valid after an erase. In [2,2,3] with a filter
        // for 2, position 1 passes and the first 2 goes, leaving [2,3]; position 0 then removes
        // the other, leaving [3].
        for (int i = int(list.size()) - 1; i >= 0; --i) {
            // Each step erases at most one element and lowers i by one, so this matters only if
            // the filter itself shrinks the list.
            if (std::size_t(i) >= list.size()) continue;
            if (filter(list[std::size_t(i)])) {
                T elem = list[std::size_t(i)];
                list.erase(std::find(list.begin(), list.end(), elem));
            }
        }
        return list;
    }
    template <class T, class F>
    static std::vector<T>& ReplaceFilter(std::vector<T>& list, const T& newElement, F filter) {
        // The replacement goes to the end, not into the freed place: replacing 2 by 9 in [1,2,3]
        // gives [1,3,9]. The size stays the same, and since i moves down, an appended element is
        // not tested even if the filter would accept it.
        for (int i = int(list.size()) - 1; i >= 0; --i) {
            if (filter(list[std::size_t(i)])) {
                T elem = list[std::size_t(i)];
                list.erase(std::find(list.begin(), list.end(), elem));
                list.push_back(newElement);
            }
        }
        return list;
    }
};

}  // namespace Velkor::Tools::Extensions
