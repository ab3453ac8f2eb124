#include "diagram/diagram_graph.h"

#include "model/model.h"
#include "model/number_text.h"

#include <algorithm>
#include <unordered_map>

namespace diagram {

int Graph::find(NodeKind kind, const QString &name) const
{
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].kind == kind && nodes[i].name == name)
            return int(i);
    return -1;
}

bool isReaction(NodeKind kind)
{
    return kind != NodeKind::Species;
}

namespace {

// The species' node by name; the model keeps a reaction's species in its
// store, so every name is found.
class SpeciesNodes
{
public:
    explicit SpeciesNodes(const Graph &graph)
    {
        for (size_t i = 0; i < graph.nodes.size(); ++i)
            index.emplace(narrow(graph.nodes[i].name), int(i));
    }
    int of(const Species &species) const
    {
        const auto found = index.find(species.getName());
        return found == index.end() ? -1 : found->second;
    }

private:
    std::unordered_map<std::string, int> index;
};

void addEdges(Graph &graph, const std::vector<Species> &species, const SpeciesNodes &nodes,
              int reaction, EdgeKind kind)
{
    for (const Species &s : species) {
        const int from = nodes.of(s);
        if (from >= 0)
            graph.edges.push_back({from, reaction, kind});
    }
}

// A general reaction: a process node, its reactants and products on edges
// marked with their stoichiometry, its modifiers on dashed edges.
void addProcess(Graph &graph, const Reaction &reaction, const SpeciesNodes &nodes)
{
    const int node = int(graph.nodes.size());
    graph.nodes.push_back({NodeKind::Process, widen(reaction.name),
                           QString::fromLatin1(rateFormTag(reaction.form)).replace(QLatin1Char('_'), QLatin1Char(' '))});
    for (const Participant &p : reaction.reactants)
        if (const int from = nodes.of(p.species); from >= 0)
            graph.edges.push_back({from, node, EdgeKind::Consumes, p.stoichiometry,
                                   reaction.reversible});
    for (const Participant &p : reaction.products)
        if (const int to = nodes.of(p.species); to >= 0)
            graph.edges.push_back({node, to, EdgeKind::Yields, p.stoichiometry});
    addEdges(graph, reaction.modifiers, nodes, node, EdgeKind::Modifies);
}

} // namespace

Graph graphOf(const Model &model)
{
    Graph graph;
    const auto &species = model.speciesStore();
    const auto &reactions = model.reactionStore();
    graph.nodes.reserve(species.size() + reactions.size());
    for (const Species &s : species)
        graph.nodes.push_back(
            {NodeKind::Species, widen(s.getName()), numberText(double(s.getInitialValue()))});
    const SpeciesNodes species_nodes(graph);
    for (const Reaction &reaction : reactions) {
        if (traitsOf(reaction.type).general) {
            addProcess(graph, reaction, species_nodes);
            continue;
        }
        const bool binds = traitsOf(reaction.type).binds;
        const int node = int(graph.nodes.size());
        graph.nodes.push_back({binds ? NodeKind::Binding : NodeKind::Gene, widen(reaction.name), {}});
        addEdges(graph, reaction.inputs, species_nodes, node,
                 binds ? EdgeKind::Binds : EdgeKind::Activates);
        addEdges(graph, reaction.repressors, species_nodes, node, EdgeKind::Represses);
        addEdges(graph, reaction.microRNA, species_nodes, node, EdgeKind::MicroRnaRepresses);
        const int product = species_nodes.of(reaction.product);
        if (product >= 0)
            graph.edges.push_back(
                {node, product, binds ? EdgeKind::FormsComplex : EdgeKind::Produces});
    }
    return graph;
}

namespace {

// The representative of each node's part, with paths shortened as they are
// walked.
int rootOf(std::vector<int> &parent, int node)
{
    while (parent[size_t(node)] != node) {
        parent[size_t(node)] = parent[size_t(parent[size_t(node)])];
        node = parent[size_t(node)];
    }
    return node;
}

} // namespace

std::vector<std::vector<int>> connectedParts(const Graph &graph)
{
    const int count = int(graph.nodes.size());
    std::vector<int> parent(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        parent[size_t(i)] = i;
    for (const Edge &edge : graph.edges) {
        if (edge.from < 0 || edge.from >= count || edge.to < 0 || edge.to >= count)
            continue;
        const int a = rootOf(parent, edge.from);
        const int b = rootOf(parent, edge.to);
        // The earlier node leads, so a part is known by its first node.
        if (a != b)
            parent[size_t(std::max(a, b))] = std::min(a, b);
    }
    std::vector<std::vector<int>> parts;
    std::vector<int> part_of(static_cast<size_t>(count), -1);
    for (int i = 0; i < count; ++i) {
        const int root = rootOf(parent, i);
        if (part_of[size_t(root)] < 0) {
            part_of[size_t(root)] = int(parts.size());
            parts.emplace_back();
        }
        parts[size_t(part_of[size_t(root)])].push_back(i);
    }
    return parts;
}

Highlight highlightOf(const Graph &graph, const SystemRequest &system)
{
    Highlight marked;
    for (const string &name : system.reactions) {
        const QString wide = widen(name);
        int node = graph.find(NodeKind::Gene, wide);
        if (node < 0)
            node = graph.find(NodeKind::Binding, wide);
        if (node < 0)
            node = graph.find(NodeKind::Process, wide);
        if (node >= 0)
            marked.reactions.push_back(node);
    }
    for (const string &name : system.driven) {
        const int node = graph.find(NodeKind::Species, widen(name));
        if (node >= 0)
            marked.driven.push_back(node);
    }
    return marked;
}

} // namespace diagram
