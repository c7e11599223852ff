#include "framework/json/JSONTree.h"

#include <cstdint>
#include <vector>

#include "framework/json/JSONBinary.h"
#include "framework/json/JSONWriting.h"

namespace Velkor::Libs::JSON::detail {

// Teardown is bound by memory latency: a large document does not fit in the caches and
// each node is a pointer away from its parent. Asking for all children of a container
// before looking at the first lets those loads overlap.
namespace {
void Prefetch(const JSONNodePtr& n) { __builtin_prefetch(n.get()); }
}  // namespace

NodeMaker::NodeMaker(std::size_t sizeHint) : m_Arena(&NodeArena::Open(sizeHint)) {}

NodeMaker::~NodeMaker() { m_Arena->Seal(); }

JSONArrayPtr NodeMaker::Array() { return Make<JSONArray>(*m_Arena); }

JSONObjectPtr NodeMaker::Object() { return Make<JSONObject>(*m_Arena); }

// ---- Text --------------------------------------------------------------------------

void TreeAccess::WriteText(const JSONNode& root, std::string& out, int indent, int indentInc, JSONTextMode mode) {
    struct Frame {
        const JSONNode* node;
        std::size_t next;
        std::size_t count;
        int indent;
        JSONTextMode mode;
        bool object;
    };
    std::vector<Frame> stack;
    // Opens a container (pushing its frame) or writes a leaf whole.
    auto visit = [&](const JSONNode& n, int at, JSONTextMode m) {
        if (n.m_Shape == JSONNode::Shape::Leaf) {
            n.WriteToStringBuilder(out, at, indentInc, m);
            return;
        }
        bool object = n.m_Shape == JSONNode::Shape::Object;
        const auto* a = object ? nullptr : static_cast<const JSONArray*>(&n);
        const auto* o = object ? static_cast<const JSONObject*>(&n) : nullptr;
        bool compact = object ? o->inline_ : a->inline_;
        std::size_t count = object ? o->m_Dict.size() : a->m_List.size();
        out.push_back(object ? '{' : '[');
        stack.push_back({&n, 0, count, at, compact ? JSONTextMode::Compact : m, object});
    };
    visit(root, indent, mode);
    while (!stack.empty()) {
        Frame& f = stack.back();
        bool indented = f.mode == JSONTextMode::Indent;
        if (f.next == f.count) {
            if (indented) {
                NewLine(out, f.indent);
            }
            out.push_back(f.object ? '}' : ']');
            stack.pop_back();
            continue;
        }
        std::size_t i = f.next++;
        if (i > 0) {
            out.push_back(',');
        }
        int at = f.indent + indentInc;
        if (indented) {
            NewLine(out, at);
        }
        JSONTextMode m = f.mode;
        const JSONNode* child;
        if (f.object) {
            const auto& [key, value] = static_cast<const JSONObject*>(f.node)->m_Dict[i];
            out.push_back('"');
            JSONNode::Escape(out, key);
            out.push_back('"');
            if (indented) {
                out += " : ";
            } else {
                out.push_back(':');
            }
            child = value.get();
        } else {
            child = static_cast<const JSONArray*>(f.node)->m_List[i].get();
        }
        visit(*child, at, m);  // may grow the stack: `f` is not used past this point
    }
}

// ---- Binary ------------------------------------------------------------------------

void TreeAccess::WriteBinary(const JSONNode& root, BinaryWriter& out) {
    struct Frame {
        const JSONNode* node;
        std::size_t next;
        std::size_t count;
        bool object;
    };
    std::vector<Frame> stack;
    auto visit = [&](const JSONNode& n) {
        if (n.m_Shape == JSONNode::Shape::Leaf) {
            n.Serialize(out);
            return;
        }
        bool object = n.m_Shape == JSONNode::Shape::Object;
        std::size_t count = object ? static_cast<const JSONObject&>(n).m_Dict.size()
                                   : static_cast<const JSONArray&>(n).m_List.size();
        out.WriteByte(uint8_t(object ? JSONNodeType::Object : JSONNodeType::Array));
        out.WriteInt32(int32_t(count));
        stack.push_back({&n, 0, count, object});
    };
    visit(root);
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next == f.count) {
            stack.pop_back();
            continue;
        }
        std::size_t i = f.next++;
        const JSONNode* child;
        if (f.object) {
            const auto& [key, value] = static_cast<const JSONObject*>(f.node)->m_Dict[i];
            out.WriteString(key);
            child = value.get();
        } else {
            child = static_cast<const JSONArray*>(f.node)->m_List[i].get();
        }
        visit(*child);
    }
}

// ---- Teardown ----------------------------------------------------------------------

// Only a container that is the last owner's and has children would recurse when released.
bool TreeAccess::HoldsSubtree(const JSONNodePtr& child) {
    const JSONNode* n = child.get();
    if (!n || n->m_Shape == JSONNode::Shape::Leaf || n->RefCount() != 1) {
        return false;
    }
    if (n->m_Shape == JSONNode::Shape::Array) {
        const auto& items = static_cast<const JSONArray*>(n)->m_List;
        __builtin_prefetch(items.data());
        return !items.empty();
    }
    const auto& members = static_cast<const JSONObject*>(n)->m_Dict;
    __builtin_prefetch(members.data());
    return !members.empty();
}

namespace {
template <class Storage, class Child>
void TakeFrom(Storage& storage, std::vector<JSONNodePtr>& work, Child child, bool (*holds)(const JSONNodePtr&)) {
    for (auto& e : storage) {
        if (child(e).get()) Prefetch(child(e));
    }
    for (auto& e : storage) {
        if (holds(child(e))) work.push_back(std::move(child(e)));
    }
}

JSONNodePtr& ItemOf(JSONNodePtr& item) { return item; }
JSONNodePtr& ValueOf(JSONObject::Pair& member) { return member.second; }

// The storage of the container Drain is releasing: its nested children are in the work
// list already, so its destructor need not walk its children a second time.
thread_local const void* t_Drained = nullptr;

// Containers end their children by plain recursion down to this many levels: a work list
// makes every node be looked at twice, and a usual document never gets that deep. Below,
// the work list takes over, so no depth of tree overflows a thread's stack.
constexpr int kRecursiveEnds = 64;
thread_local int t_EndDepth = 0;

template <class Storage, class Child>
bool EndRecursively(Storage& storage, Child child) {
    if (t_EndDepth >= kRecursiveEnds) {
        return false;
    }
    ++t_EndDepth;
    // The children are asked for all at once, so their cache misses overlap.
    for (auto& e : storage) {
        __builtin_prefetch(child(e).get());
    }
    storage.clear();
    --t_EndDepth;
    return true;
}

}  // namespace

void TreeAccess::TakeNested(JSONNode& container, std::vector<JSONNodePtr>& work) {
    if (container.m_Shape == JSONNode::Shape::Array) {
        TakeFrom(static_cast<JSONArray&>(container).m_List, work, ItemOf, &HoldsSubtree);
    } else if (container.m_Shape == JSONNode::Shape::Object) {
        TakeFrom(static_cast<JSONObject&>(container).m_Dict, work, ValueOf, &HoldsSubtree);
    }
}

// Each container released here has already lost its nested children to the list, so its
// own destructor finds nothing to take apart and the depth of calls stays two.
void TreeAccess::Drain(std::vector<JSONNodePtr>& work) {
    while (!work.empty()) {
        JSONNodePtr n = std::move(work.back());
        work.pop_back();
        TakeNested(*n, work);
        t_Drained = n->m_Shape == JSONNode::Shape::Array ? static_cast<const void*>(&static_cast<JSONArray&>(*n).m_List)
                                                          : static_cast<const void*>(&static_cast<JSONObject&>(*n).m_Dict);
        n.reset();
        t_Drained = nullptr;
    }
}

template <class Storage, class Child>
void TreeAccess::UnnestStorage(Storage& storage, Child child) {
    if (t_Drained == &storage) {
        t_Drained = nullptr;
        return;
    }
    ReleaseBatch batch;
    if (EndRecursively(storage, child)) {
        return;
    }
    std::vector<JSONNodePtr> work;
    TakeFrom(storage, work, child, &HoldsSubtree);
    Drain(work);
}

void TreeAccess::Unnest(JSONArray::Storage& items) { UnnestStorage(items, ItemOf); }
void TreeAccess::Unnest(JSONObject::Storage& members) { UnnestStorage(members, ValueOf); }

// ---- Fills -------------------------------------------------------------------------

void TreeAccess::AddItem(JSONArray& array, JSONNodePtr&& item) {
    if (!JSONNode::IsNullLike(item.get())) {
        array.m_List.push_back(std::move(item));
    }
}

// The rules of JSONObject::Add: no null-like value, no empty key, no empty text.
void TreeAccess::AddMember(JSONObject& object, std::string&& key, JSONNodePtr&& item) {
    const JSONNode* n = item.get();
    if (JSONNode::IsNullLike(n) || n->IsNull() || key.empty() || n->TextIsEmpty()) {
        return;
    }
    object.Put(std::move(key), std::move(item));
}

}  // namespace Velkor::Libs::JSON::detail
