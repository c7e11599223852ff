/*
 * Implements the JSON object as a vector of key and child pairs, with a hash index beside it once
 * there are enough keys. Key lookups go through the private Find, which yields a position or -1,
 * and the mutators build on that position. When m_Index exists it must map each key to its current
 * place in m_Dict, so appending extends it and removal rebuilds it. Setters and adders skip
 * unsuitable values silently rather than throwing.
 */
#include "framework/json/JSONObject.h"

#include "framework/json/JSONLazyCreator.h"
#include "framework/json/JSONString.h"
#include "framework/json/JSONTree.h"

namespace Velkor::Libs::JSON {

JSONObject::~JSONObject() { detail::TreeAccess::Unnest(m_Dict); }

const JSONObject::Storage& JSONObject::EmptyStorage() {
    static const Storage empty;
    return empty;
}

std::ptrdiff_t JSONObject::Find(std::string_view aKey) const {
    if (m_Index) {
        auto it = m_Index->find(aKey);
        return it == m_Index->end() ? -1 : std::ptrdiff_t(it->second);
    }
    for (std::size_t i = 0; i < m_Dict.size(); ++i) {
        if (m_Dict[i].first == aKey) {
            return std::ptrdiff_t(i);
        }
    }
    return -1;
}

JSONNodePtr JSONObject::Find(std::string_view aKey, std::nothrow_t) const {
    std::ptrdiff_t i = Find(aKey);
    return i < 0 ? JSONNodePtr() : m_Dict[std::size_t(i)].second;
}

// The index is built and kept up to date by writers only, so concurrent readers of one
// tree never race on it.
void JSONObject::Put(std::string_view aKey, const JSONNodePtr& aItem) {
    std::ptrdiff_t i = Find(aKey);
    if (i >= 0) {
        // Replacing only the node leaves key and position alone, so the index stays valid.
        m_Dict[std::size_t(i)].second = aItem;
        return;
    }
    m_Dict.emplace_back(std::string(aKey), aItem);
    IndexLast();
}

void JSONObject::Put(std::string_view aKey, JSONNodePtr&& aItem) {
    std::ptrdiff_t i = Find(aKey);
    if (i >= 0) {
        m_Dict[std::size_t(i)].second = std::move(aItem);
        return;
    }
    m_Dict.emplace_back(std::piecewise_construct, std::forward_as_tuple(aKey), std::forward_as_tuple(std::move(aItem)));
    IndexLast();
}

// Call this right after appending, since it reads the last pair. With kIndexFrom at 12, the
// thirteenth key builds the whole index and later keys add one entry each.
void JSONObject::IndexLast() {
    if (m_Index) {
        m_Index->emplace(m_Dict.back().first, m_Dict.size() - 1);
    } else if (m_Dict.size() > kIndexFrom) {
        RebuildIndex();
    }
}

void JSONObject::RebuildIndex() {
    // Also drops an index no longer wanted: going from 13 keys to 12 returns lookups to the scan.
    if (m_Dict.size() <= kIndexFrom) {
        m_Index.reset();
        return;
    }
    m_Index = std::make_unique<Index>();
    m_Index->reserve(m_Dict.size() * 2);
    for (std::size_t i = 0; i < m_Dict.size(); ++i) {
        m_Index->emplace(m_Dict[i].first, i);
    }
}

JSONNodePtr JSONObject::Get(std::string_view aKey) {
    std::ptrdiff_t i = Find(aKey);
    if (i >= 0) {
        return m_Dict[std::size_t(i)].second;
    }
    // A missing key leaves the object unchanged; the placeholder carries this object and the key.
    return JSONNodePtr(MakeNode<JSONLazyCreator>(Self(), std::string(aKey)));
}

void JSONObject::Set(std::string_view aKey, const JSONNodePtr& aItem) {
    if (!IsNullLike(aItem.get())) {
        Put(aKey, aItem);
    }
}

JSONNodePtr JSONObject::Get(int aIndex) {
    if (aIndex < 0 || aIndex >= Count()) {
        return {};
    }
    return m_Dict[std::size_t(aIndex)].second;
}

void JSONObject::Set(int aIndex, const JSONNodePtr& aItem) {
    if (IsNullLike(aItem.get()) || aIndex < 0 || aIndex >= Count()) {
        return;
    }
    m_Dict[std::size_t(aIndex)].second = aItem;
}

void JSONObject::Add(std::string_view aKey, const JSONNodePtr& aItem) {
    const JSONNode* n = aItem.get();
    // The null-like test must stay first because the later ones dereference n. A rejected value
    // leaves an existing entry under the key as it was.
    if (IsNullLike(n) || n->IsNull() || aKey.empty() || n->TextIsEmpty()) {
        return;
    }
    Put(aKey, aItem);
}

void JSONObject::AddStringified(std::string_view aKey, const JSONNodePtr& aItem) {
    if (IsNullLike(aItem.get())) {
        return;
    }
    Add(aKey, JSONNodePtr(MakeNode<JSONString>(aItem->Stringified())));
}

bool JSONObject::GetBool(std::string_view aKey, bool defaultValue) {
    std::ptrdiff_t i = Find(aKey);
    return i >= 0 ? ToBool(m_Dict[std::size_t(i)].second) : defaultValue;
}

JSONNodePtr JSONObject::Remove(int aIndex) {
    if (aIndex < 0 || aIndex >= Count()) {
        return {};
    }
    // Take the child out before erase destroys its pair.
    JSONNodePtr tmp = std::move(m_Dict[std::size_t(aIndex)].second);
    m_Dict.erase(m_Dict.begin() + aIndex);
    if (m_Index) {
        // Erasing shifts later pairs down, so their indexed positions go stale: with position 2
        // removed, the key at 5 is now at 4.
        RebuildIndex();
    }
    return tmp;
}

JSONNodePtr JSONObject::Remove(std::string_view aKey) {
    std::ptrdiff_t i = Find(aKey);
    return i < 0 ? JSONNodePtr() : Remove(int(i));
}

JSONNodePtr JSONObject::Remove(const JSONNodePtr& aNode) {
    for (std::size_t i = 0; i < m_Dict.size(); ++i) {
        // Compares with Equal and removes just the first match; the caller gets its own argument
        // back, which may be a different node from the stored one.
        if (Equal(m_Dict[i].second.get(), aNode.get())) {
            Remove(int(i));
            return aNode;
        }
    }
    return {};
}

std::vector<std::string> JSONObject::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(m_Dict.size());
    for (const auto& p : m_Dict) keys.push_back(p.first);
    return keys;
}

std::vector<JSONNodePtr> JSONObject::Children() const {
    std::vector<JSONNodePtr> values;
    values.reserve(m_Dict.size());
    for (const auto& p : m_Dict) values.push_back(p.second);
    return values;
}

void JSONObject::WriteToStringBuilder(std::string& aSB, int aIndent, int aIndentInc, JSONTextMode aMode) const {
    detail::TreeAccess::WriteText(*this, aSB, aIndent, aIndentInc, aMode);
}

}  // namespace Velkor::Libs::JSON
