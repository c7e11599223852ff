#pragma once
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/json/JSONArray.h"
#include "framework/json/JSONBool.h"
#include "framework/json/JSONNode.h"
#include "framework/json/JSONNumber.h"
#include "framework/json/JSONObject.h"
#include "framework/json/JSONString.h"
#include "framework/json/NodeArena.h"

// The library's own access to the containers' storage: the walks that must not recurse
// and the fills of the text parser and the binary reader. Not for callers.
namespace Velkor::Libs::JSON::detail {

struct TreeAccess {
    // The text and binary forms of a container, walked with an explicit stack so any
    // depth fits; leaves and records write themselves.
    static void WriteText(const JSONNode& root, std::string& out, int indent, int indentInc, JSONTextMode mode);
    static void WriteBinary(const JSONNode& root, BinaryWriter& out);

    // Called by a dying container on its children. Near the top of a tree they end by
    // recursion; deeper down, subtrees nobody else holds are taken apart with a work
    // list, so a deep tree never exhausts the stack.
    static void Unnest(JSONArray::Storage& items);
    static void Unnest(JSONObject::Storage& members);

    // Add with the containers' rules, moving the key and the node in.
    static void AddItem(JSONArray& array, JSONNodePtr&& item);
    static void AddMember(JSONObject& object, std::string&& key, JSONNodePtr&& item);
    // The same without the checks, for a reader that already applied the rules.
    static void AppendItem(JSONArray& array, JSONNodePtr&& item) { array.m_List.push_back(std::move(item)); }
    static void PutMember(JSONObject& object, std::string_view key, JSONNodePtr&& item) {
        object.Put(key, std::move(item));
    }
    // Appends a member the reader knows is new, to an object small enough to need no index.
    static void AppendMember(JSONObject& object, std::string_view key, JSONNodePtr&& item) {
        object.m_Dict.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                                   std::forward_as_tuple(std::move(item)));
    }
    static constexpr std::size_t kUnindexedMembers = JSONObject::kIndexFrom;

private:
    template <class Storage, class Child>
    static void UnnestStorage(Storage& storage, Child child);
    static bool HoldsSubtree(const JSONNodePtr& child);
    static void TakeNested(JSONNode& container, std::vector<JSONNodePtr>& work);
    static void Drain(std::vector<JSONNodePtr>& work);
};

// Makes the nodes of one document in its arena.
class NodeMaker {
public:
    explicit NodeMaker(std::size_t sizeHint);

    JSONNodePtr String(std::string_view text) { return JSONNodePtr(Make<JSONString>(text, *m_Arena)); }
    JSONNodePtr Number(double value) { return JSONNodePtr(Make<JSONNumber>(value)); }
    JSONNodePtr Bool(bool value) { return JSONNodePtr(Make<JSONBool>(value)); }
    JSONArrayPtr Array();
    JSONObjectPtr Object();
    // A copy of `text` that lives as long as the document.
    std::string_view Keep(std::string_view text) {
        auto* at = static_cast<char*>(m_Arena->Allocate(text.size(), 1));
        std::memcpy(at, text.data(), text.size());
        return {at, text.size()};
    }

    NodeMaker(const NodeMaker&) = delete;
    NodeMaker& operator=(const NodeMaker&) = delete;
    // The document is complete once its maker goes: the arena is sealed.
    ~NodeMaker();

private:
    // A node in the arena with its one reference, which the caller's handle takes.
    template <class T, class... Args>
    JSONPtr<T> Make(Args&&... args) {
        void* at = m_Arena->AllocateNode(sizeof(T), alignof(T));
        T* node = ::new (at) T(std::forward<Args>(args)...);
        node->m_Arena = m_Arena;
        node->m_Refs.store(1, std::memory_order_relaxed);
        // Numbers, truth values and texts read into the arena own nothing: their end there
        // is only counted.
        node->m_NothingToEnd =
            std::is_same_v<T, JSONNumber> || std::is_same_v<T, JSONBool> || std::is_same_v<T, JSONString>;
        return JSONPtr<T>::Adopt(node);
    }

    NodeArena* m_Arena;
};

}  // namespace Velkor::Libs::JSON::detail
