#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflect.h"

namespace Velkor::GameFlow {

class Node;
class NodeGraph;

// A named input or output of a node, with its links in the order they were made.
class NodePort {
public:
    NodePort(Node& node, std::string name, bool isOutput) : node_(node), name_(std::move(name)), isOutput_(isOutput) {}
    const std::string& Name() const { return name_; }
    Node& GetNode() const { return node_; }
    bool IsOutput() const { return isOutput_; }
    const std::vector<NodePort*>& Connections() const { return connections_; }
    NodePort* Connection() const { return connections_.empty() ? nullptr : connections_.front(); }

private:
    friend class NodeGraph;
    Node& node_;
    std::string name_;
    bool isOutput_;
    // Ports live as long as their graph; links never leave it.
    std::vector<NodePort*> connections_;
};

// A node of an editor-made graph. Kinds register with the reflection registry so graph
// files can name them and set their fields.
class Node : public engine::Object {
public:
    NodeGraph* Graph() const { return graph_; }
    NodePort* GetPort(const std::string& name) const;
    std::vector<NodePort*> Outputs() const { return PortsWhere(true); }
    std::vector<NodePort*> Inputs() const { return PortsWhere(false); }

    virtual void Init() {}
    // What a port hands on; kinds decide.
    virtual Node* GetValue(const NodePort& port) const;
    virtual void OnCreateConnection(NodePort& from, NodePort& to);
    virtual void OnRemoveConnection(NodePort& port);

protected:
    NodePort& AddInput(const std::string& name) { return AddPort(name, false); }
    NodePort& AddOutput(const std::string& name) { return AddPort(name, true); }

private:
    friend class NodeGraph;
    NodePort& AddPort(const std::string& name, bool isOutput);
    std::vector<NodePort*> PortsWhere(bool isOutput) const;
    NodeGraph* graph_ = nullptr;
    std::vector<std::unique_ptr<NodePort>> ports_;
};

// The nodes of a graph file:
//   [{"type": "Velkor.GameFlow.GameState", "name": "Home", "fields": {"id": 1},
//     "links": {"output": ["Home to InGame", {"node": "X", "port": "input"}]}}, ...]
// A link names the node it goes to, and that node's port (its first input by default).
// Links are made in file order, which is the order the machine tries them.
class NodeList {
public:
    explicit NodeList(NodeGraph& owner) : owner_(owner) {}
    NodeGraph& Owner() const { return owner_; }

private:
    NodeGraph& owner_;
};

class NodeGraph : public engine::Asset {
public:
    NodeGraph() : nodes(*this) {}
    Node& AddNode(std::unique_ptr<Node> node);
    Node* FindNode(const std::string& name) const;
    const std::vector<std::unique_ptr<Node>>& Nodes() const { return nodes_; }
    // Both ends learn of the link, then both nodes' hooks run (which may undo it).
    void Connect(NodePort& from, NodePort& to);
    void Disconnect(NodePort& from, NodePort& to);

    NodeList nodes;

private:
    std::vector<std::unique_ptr<Node>> nodes_;
};

}  // namespace Velkor::GameFlow

namespace engine::reflect {
template <>
struct Codec<Velkor::GameFlow::NodeList> {
    static void Read(const Json& j, Velkor::GameFlow::NodeList& out, LoadContext& ctx);
    static void Write(const Velkor::GameFlow::NodeList& list, Json& out, SaveContext& ctx);
};
}  // namespace engine::reflect
