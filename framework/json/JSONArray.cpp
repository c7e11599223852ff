/*
 * Implements the array node over a vector of child handles. Every write drops null-like items
 * first, reads outside the range return a placeholder bound to this array, and string keys are
 * ignored, so keyed writes append. Text output and teardown are delegated to TreeAccess.
 */
#include "framework/json/JSONArray.h"

#include "framework/json/JSONLazyCreator.h"
#include "framework/json/JSONTree.h"

namespace Velkor::Libs::JSON {

JSONArray::~JSONArray() { detail::TreeAccess::Unnest(m_List); }

const JSONArray::Storage& JSONArray::EmptyStorage() {
    static const Storage empty;
    return empty;
}

JSONNodePtr JSONArray::Get(int aIndex) {
    if (aIndex >= 0 && aIndex < Count()) {
        return m_List[std::size_t(aIndex)];
    }
    return JSONNodePtr(MakeNode<JSONLazyCreator>(Self(), std::nullopt));
}

void JSONArray::Set(int aIndex, const JSONNodePtr& aItem) {
    // A null-like item changes nothing; it does not clear the slot.
    if (IsNullLike(aItem.get())) {
        return;
    }
    if (aIndex >= 0 && aIndex < Count()) {
        m_List[std::size_t(aIndex)] = aItem;
    } else {
        // An index outside the range, negative ones included, appends: Set(7, x) on two items puts
        // x at index 2.
        m_List.push_back(aItem);
    }
}

JSONNodePtr JSONArray::Get(std::string_view) {
    return JSONNodePtr(MakeNode<JSONLazyCreator>(Self(), std::nullopt));
}

void JSONArray::Set(std::string_view, const JSONNodePtr& aItem) {
    if (!IsNullLike(aItem.get())) {
        m_List.push_back(aItem);
    }
}

void JSONArray::Add(std::string_view, const JSONNodePtr& aItem) {
    if (!IsNullLike(aItem.get())) {
        m_List.push_back(aItem);
    }
}

JSONNodePtr JSONArray::Remove(int aIndex) {
    if (aIndex < 0 || aIndex >= Count()) {
        return {};
    }
    // Moved out before the erase, which would otherwise drop the handle to be returned.
    JSONNodePtr tmp = std::move(m_List[std::size_t(aIndex)]);
    m_List.erase(m_List.begin() + aIndex);
    return tmp;
}

JSONNodePtr JSONArray::Remove(const JSONNodePtr& aNode) {
    for (auto it = m_List.begin(); it != m_List.end(); ++it) {
        // Matches with Equals and removes the first match only. The argument is returned whether
        // or not anything matched.
        if (aNode.get() && (*it)->Equals(*aNode)) {
            m_List.erase(it);
            break;
        }
    }
    return aNode;
}

bool JSONArray::Contains(const JSONNodePtr& aNode) const {
    if (!aNode.get()) {
        return false;  // children are never absent
    }
    for (const auto& c : m_List) {
        if (c->Equals(*aNode)) {
            return true;
        }
    }
    return false;
}

void JSONArray::WriteToStringBuilder(std::string& aSB, int aIndent, int aIndentInc, JSONTextMode aMode) const {
    detail::TreeAccess::WriteText(*this, aSB, aIndent, aIndentInc, aMode);
}

}  // namespace Velkor::Libs::JSON
