#pragma once

#include "diagram/diagram_graph.h"
#include "diagram/diagram_layout.h"

#include <QByteArray>
#include <QSizeF>

#include <vector>

// The layout of a graph by Graphviz's dot, called through its library. Only
// sizes and node numbers reach Graphviz: no name of the model does.
namespace diagram {

// `sizes` holds each node's drawn size in points, in the graph's order.
Layout layOut(const Graph &graph, const std::vector<QSizeF> &sizes);

// The same graph as dot source, for timing Graphviz on its own.
QByteArray dotSource(const Graph &graph, const std::vector<QSizeF> &sizes);

} // namespace diagram
