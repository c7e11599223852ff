/*
 * Builds a graph of nodes joined through ports and converts it to and from JSON. Loading takes two
 * passes: the nodes are created first and linked afterwards, so a link may name a node that comes
 * later in the file. A link is a pair of raw pointers, one in each port, and Connect and
 * Disconnect change both sides before they call the nodes' hooks. Errors raised while reading gain
 * a piece of path at each level they pass through, so the final message points at the failing
 * element.
 */
#include "game/flow/NodeGraph.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace Velkor::GameFlow {

namespace {
const auto reg = engine::reflect::Register<NodeGraph, engine::Asset>("Velkor.GameFlow.NodeGraph")
                     .Field("nodes", &NodeGraph::nodes);
}  // namespace

// Inputs and outputs share one list and the first match wins, so a later port with a name already
// in use cannot be reached by name.
NodePort* Node::GetPort(const std::string& name) const {
    for (auto& port : ports_)
        if (port->Name() == name) return port.get();
    return nullptr;
}

Node* Node::GetValue(const NodePort&) const { return nullptr; }
void Node::OnCreateConnection(NodePort&, NodePort&) {}
void Node::OnRemoveConnection(NodePort&) {}

// Ports are held by pointer, so the returned reference and the links to a port stay valid while
// the list grows.
NodePort& Node::AddPort(const std::string& name, bool isOutput) {
    ports_.push_back(std::make_unique<NodePort>(*this, name, isOutput));
    return *ports_.back();
}

std::vector<NodePort*> Node::PortsWhere(bool isOutput) const {
    std::vector<NodePort*> out;
    for (auto& port : ports_)
        if (port->IsOutput() == isOutput) out.push_back(port.get());
    return out;
}

Node& NodeGraph::AddNode(std::unique_ptr<Node> node) {
    node->graph_ = this;
    nodes_.push_back(std::move(node));
    return *nodes_.back();
}

Node* NodeGraph::FindNode(const std::string& name) const {
    for (auto& node : nodes_)
        if (node->Name() == name) return node.get();
    return nullptr;
}

void NodeGraph::Connect(NodePort& from, NodePort& to) {
    from.connections_.push_back(&to);
    to.connections_.push_back(&from);
    from.GetNode().OnCreateConnection(from, to);
    to.GetNode().OnCreateConnection(from, to);
}

// Removes one link per call: if a pair was connected twice, the first entry goes from each side
// and the second stays. When the output side holds no such link, nothing changes and no hook runs.
void NodeGraph::Disconnect(NodePort& from, NodePort& to) {
    auto drop = [](NodePort& port, NodePort* other) {
        auto it = std::find(port.connections_.begin(), port.connections_.end(), other);
        if (it == port.connections_.end()) return false;
        port.connections_.erase(it);
        return true;
    };
    if (!drop(from, &to)) return;
    drop(to, &from);
    from.GetNode().OnRemoveConnection(from);
    to.GetNode().OnRemoveConnection(to);
}

}  // namespace Velkor::GameFlow

namespace engine::reflect {

namespace {
using Velkor::GameFlow::Node;
using Velkor::GameFlow::NodeGraph;
using Velkor::GameFlow::NodePort;

std::unique_ptr<Node> ReadNode(const Json& j, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) Fail("a node with a \"type\"");
    const TypeInfo* type = Find(j["type"].get<std::string>());
    const TypeInfo* base = Of<Node>();
    // The cast below is unchecked, so it relies on this test having refused unknown types, types
    // that cannot be created and types that are not nodes.
    if (!type || !type->IsConcrete() || !type->IsSubclassOf(*base))
        throw DataError("/type", "a registered node type");
    std::unique_ptr<Node> node(static_cast<Node*>(type->Create().release()));
    node->SetName(j.value("name", ""));
    if (auto fields = j.find("fields"); fields != j.end()) {
        if (!fields->is_object()) throw DataError("/fields", "an object");
        for (auto it = fields->begin(); it != fields->end(); ++it) {
            const FieldInfo* field = type->FindField(it.key());
            if (!field) throw DataError("/fields/" + it.key(), "a field of " + type->fullName);
            field->read(*node, it.value(), ctx);
        }
    }
    // Runs after the name and fields are set, so a kind can use them here, and before the links
    // are read, so ports it adds here can be linked. Graph() is still null at this point, because
    // AddNode sets it later.
    node->Init();
    return node;
}

NodePort& TargetPort(NodeGraph& graph, const Json& link) {
    std::string name = link.is_string() ? link.get<std::string>() : link.value("node", "");
    Node* target = graph.FindNode(name);
    if (!target) Fail("the name of a node of this graph (got \"" + name + "\")");
    // A plain string, or an object without "port", picks the first input; a node without inputs
    // gives null and is refused below, as is a named port that turns out to be an output.
    NodePort* port = link.is_object() && link.contains("port") ? target->GetPort(link["port"].get<std::string>())
                                                             : (target->Inputs().empty() ? nullptr : target->Inputs().front());
    if (!port || port->IsOutput()) Fail("an input port of node \"" + name + "\"");
    return *port;
}

void ReadLinks(NodeGraph& graph, Node& node, const Json& entry) {
    auto links = entry.find("links");
    if (links == entry.end()) return;
    if (!links->is_object()) throw DataError("", "an object of output ports");
    for (auto it = links->begin(); it != links->end(); ++it) {
        const std::string& portName = it.key();
        const Json& targets = it.value();
        if (!targets.is_array()) throw DataError("/" + portName, "an array of links");
        NodePort* from = node.GetPort(portName);
        if (!from || !from->IsOutput()) throw DataError("/" + portName, "an output port of " + node.Name());
        for (size_t i = 0; i < targets.size(); ++i) {
            try {
                graph.Connect(*from, TargetPort(graph, targets[i]));
            } catch (DataError& e) {
                // For the second link of port "output" in the third node, this adds "/output/1"
                // and the list reader then puts "/2/links" in front, giving "/2/links/output/1".
                throw DataError("/" + portName + "/" + std::to_string(i) + e.pointer, e.expected);
            }
        }
    }
}
}  // namespace

void Codec<Velkor::GameFlow::NodeList>::Read(const Json& j, Velkor::GameFlow::NodeList& out, LoadContext& ctx) {
    if (!j.is_array()) Fail("an array of nodes");
    NodeGraph& graph = out.Owner();
    for (size_t i = 0; i < j.size(); ++i) {
        try {
            graph.AddNode(ReadNode(j[i], ctx));
        } catch (DataError& e) {
            throw DataError("/" + std::to_string(i) + e.pointer, e.expected);
        }
    }
    // Entry i is taken to be node i of the graph, which holds because the first pass adds one node
    // per entry in order, provided the graph was empty before the read.
    for (size_t i = 0; i < j.size(); ++i) {
        try {
            ReadLinks(graph, *graph.Nodes()[i], j[i]);
        } catch (DataError& e) {
            throw DataError("/" + std::to_string(i) + "/links" + e.pointer, e.expected);
        }
    }
}

void Codec<Velkor::GameFlow::NodeList>::Write(const Velkor::GameFlow::NodeList& list, Json& out, SaveContext&) {
    out = Json::array();
    // Each link is written with its port name, so it reads back to the same input even when that
    // is not the node's first. An output without links gets no key, since the array appears with
    // its first entry.
    for (auto& node : list.Owner().Nodes()) {
        Json links = Json::object();
        for (NodePort* port : node->Outputs())
            for (NodePort* to : port->Connections())
                links[port->Name()].push_back({{"node", to->GetNode().Name()}, {"port", to->Name()}});
        const TypeInfo* type = Of(*node);
        out.push_back({{"type", type ? type->fullName : ""}, {"name", node->Name()}, {"links", links}});
    }
}

}  // namespace engine::reflect

namespace Velkor::GameFlow {
namespace {
const auto regNode = engine::reflect::Register<Node, engine::Object>("Velkor.GameFlow.Node");
}
}  // namespace Velkor::GameFlow
