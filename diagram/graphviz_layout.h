#pragma once

#include "diagram/diagram_graph.h"
#include "diagram/diagram_layout.h"

#include <QByteArray>
#include <QSizeF>

#include <vector>

// The layout of a graph by Graphviz's dot, called through its library. Only
// sizes and node numbers reach Graphviz: no name of the model does.
namespace diagram {

// The most nodes laid out in ranks by dot. dot's crossing reduction grows
// much faster than the graph (about 1.5 s for 200 nodes, minutes for 2,000;
// bench/diagram.sh), so a larger network is laid out by sfdp, Graphviz's
// force-directed engine for large graphs, with straight edges and the nodes
// pushed apart until none overlaps: 0.15 s at 200 nodes, about 6 s at 2,000.
inline constexpr size_t kLargestRankedGraph = 150;

// The Graphviz engine that lays out `graph`, when connected: "dot" or "sfdp".
const char *engineFor(const Graph &graph);

// `sizes` holds each node's drawn size in points, in the graph's order. Each
// connected part is laid out by its own engine and the parts are packed in
// rows (diagram/part_packing.h); a node without edges takes no engine, so
// the time follows the connected parts, not the lone species. One layout
// runs at a time in the program, from whichever thread.
Layout layOut(const Graph &graph, const std::vector<QSizeF> &sizes);

// The graph as the source handed to engineFor(graph); the benchmark times
// Graphviz on it alone.
QByteArray dotSource(const Graph &graph, const std::vector<QSizeF> &sizes);

} // namespace diagram
