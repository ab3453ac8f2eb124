#pragma once

#include <QString>

#include <vector>

class Model;
struct SystemRequest;

// The regulation network as a picture sees it: species, genes and bindings as
// nodes, who acts on whom as edges. A plain value, made from the model, laid
// out by Graphviz and drawn by the scene; the window and tolvane-cli share it.
namespace diagram {

enum class NodeKind {
    Species, // a species, with its initial value
    Gene,    // a synthesis
    Binding, // a complexation
    Process, // a general reaction, its rate form as its detail
};

enum class EdgeKind {
    Activates,         // activator -> gene, an arrow
    Represses,         // repressor -> gene, a T-bar
    MicroRnaRepresses, // microRNA -> gene, a dashed T-bar
    Produces,          // gene -> product
    Binds,             // bound species -> binding
    FormsComplex,      // binding -> complex
    Consumes,          // reactant -> process, its stoichiometry on the edge
    Yields,            // process -> product, its stoichiometry on the edge
    Modifies,          // modifier -> process, dashed
};

struct Node
{
    NodeKind kind = NodeKind::Species;
    QString name;   // the species' or the reaction's name, as the lists show it
    QString detail; // a species' initial value as text; empty otherwise
    bool operator==(const Node &other) const
    {
        return kind == other.kind && name == other.name && detail == other.detail;
    }
};

struct Edge
{
    int from = 0; // indices into Graph::nodes
    int to = 0;
    EdgeKind kind = EdgeKind::Activates;
    // A general reaction's reactant or product: how many of it the reaction
    // uses or makes; 1 for every other edge.
    int stoichiometry = 1;
    // A reactant's edge of a reversible reaction: its head at both ends.
    bool both_ways = false;
    bool operator==(const Edge &other) const
    {
        return from == other.from && to == other.to && kind == other.kind
               && stoichiometry == other.stoichiometry && both_ways == other.both_ways;
    }
};

struct Graph
{
    // The species in the model's order, then a node per reaction in its order.
    std::vector<Node> nodes;
    std::vector<Edge> edges;

    // The index of the node of that kind and name, or -1.
    int find(NodeKind kind, const QString &name) const;
};

Graph graphOf(const Model &model);

// The graph's connected parts, whichever way the edges point: each the
// indices of its nodes in the graph's order, the parts in the order of their
// first node. A species no reaction names is a part of its own.
std::vector<std::vector<int>> connectedParts(const Graph &graph);

// Which nodes a system marks: its reactions, and the species it drives.
struct Highlight
{
    std::vector<int> reactions;
    std::vector<int> driven;
    bool isEmpty() const { return reactions.empty() && driven.empty(); }
};
Highlight highlightOf(const Graph &graph, const SystemRequest &system);

// Whether a node of that kind stands for a reaction.
bool isReaction(NodeKind kind);

} // namespace diagram
