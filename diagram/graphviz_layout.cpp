#include "diagram/graphviz_layout.h"

#include "diagram/part_packing.h"

#include <QCoreApplication>
#include <QMutex>

#include <gvc.h>

#include <memory>

namespace diagram {

namespace {

const char *const kNoLayout =
    QT_TRANSLATE_NOOP("diagram", "Graphviz could not lay out the diagram.");

constexpr double kPointsPerInch = 72.0;

QByteArray number(double value)
{
    return QByteArray::number(value, 'f', 3);
}

// Graphviz's context, made once: it reads its plugin list when made.
GVC_t *context()
{
    static GVC_t *const made = gvContext();
    return made;
}

struct GraphCloser
{
    void operator()(Agraph_t *graph) const
    {
        gvFreeLayout(context(), graph);
        agclose(graph);
    }
};

// A node's drawn size, or a box of the usual size where none is given.
QSizeF sizeAt(const std::vector<QSizeF> &sizes, size_t node)
{
    return node < sizes.size() ? sizes[node] : QSizeF(54, 36);
}

QPointF pointOf(pointf p, double top)
{
    return {p.x, top - p.y};
}

} // namespace

const char *engineFor(const Graph &graph)
{
    return graph.nodes.size() <= kLargestRankedGraph ? "dot" : "sfdp";
}

QByteArray dotSource(const Graph &graph, const std::vector<QSizeF> &sizes)
{
    // Left to right suits the wide panel; edges end on the node's border,
    // where the scene draws its own marks. A large graph's nodes are spread
    // apart until none overlaps.
    QByteArray dot = "digraph d {\n";
    dot += graph.nodes.size() <= kLargestRankedGraph
               ? "rankdir=LR; nodesep=0.15; ranksep=0.35;\n"
               : "splines=line; overlap=prism;\n";
    dot += "node [fixedsize=true, label=\"\"];\nedge [dir=none];\n";
    for (size_t i = 0; i < graph.nodes.size(); ++i) {
        const QSizeF size = sizeAt(sizes, i);
        dot += "n" + QByteArray::number(qulonglong(i)) + " [shape="
               + (graph.nodes[i].kind == NodeKind::Binding ? "ellipse" : "box")
               + ", width=" + number(size.width() / kPointsPerInch)
               + ", height=" + number(size.height() / kPointsPerInch) + "];\n";
    }
    for (size_t i = 0; i < graph.edges.size(); ++i) {
        const Edge &edge = graph.edges[i];
        dot += "n" + QByteArray::number(edge.from) + " -> n" + QByteArray::number(edge.to)
               + " [id=" + QByteArray::number(qulonglong(i)) + "];\n";
    }
    return dot + "}\n";
}

namespace {

Layout layOutConnected(const Graph &graph, const std::vector<QSizeF> &sizes)
{
    Layout layout;
    const QByteArray dot = dotSource(graph, sizes);
    std::unique_ptr<Agraph_t, GraphCloser> laid(agmemread(dot.constData()));
    if (!laid || gvLayout(context(), laid.get(), engineFor(graph)) != 0) {
        layout.error = QCoreApplication::translate("diagram", kNoLayout);
        return layout;
    }
    Agraph_t *g = laid.get();
    const boxf box = GD_bb(g);
    const double top = box.UR.y;
    layout.bounds = QRectF(QPointF(box.LL.x, 0), QPointF(box.UR.x, top - box.LL.y));
    layout.centres.resize(graph.nodes.size());
    layout.edges.resize(graph.edges.size());
    for (Agnode_t *n = agfstnode(g); n; n = agnxtnode(g, n)) {
        const qulonglong index = QByteArray(agnameof(n)).mid(1).toULongLong();
        if (index < layout.centres.size())
            layout.centres[index] = pointOf(ND_coord(n), top);
        for (Agedge_t *e = agfstout(g, n); e; e = agnxtout(g, e)) {
            bool read = false;
            const qulonglong edge = QByteArray(agget(e, const_cast<char *>("id"))).toULongLong(&read);
            const splines *spl = ED_spl(e);
            if (!read || edge >= layout.edges.size() || !spl)
                continue;
            QVector<QPointF> &points = layout.edges[edge].points;
            for (size_t b = 0; b < size_t(spl->size); ++b)
                for (size_t p = 0; p < size_t(spl->list[b].size); ++p)
                    // Joined pieces repeat their meeting point; a path starts once.
                    if (b == 0 || p > 0)
                        points << pointOf(spl->list[b].list[p], top);
        }
    }
    return layout;
}

// A part as a graph of its own: its nodes renumbered in order, the edges
// between them, and each edge's index in the whole graph.
struct PartGraph
{
    Graph graph;
    std::vector<QSizeF> sizes;
    std::vector<size_t> edges;
};

std::vector<PartGraph> partGraphs(const Graph &graph, const std::vector<QSizeF> &sizes,
                                  const std::vector<std::vector<int>> &parts)
{
    std::vector<PartGraph> out(parts.size());
    std::vector<size_t> part_of(graph.nodes.size());
    std::vector<int> local(graph.nodes.size());
    for (size_t p = 0; p < parts.size(); ++p)
        for (const int node : parts[p]) {
            part_of[size_t(node)] = p;
            local[size_t(node)] = int(out[p].graph.nodes.size());
            out[p].graph.nodes.push_back(graph.nodes[size_t(node)]);
            out[p].sizes.push_back(sizeAt(sizes, size_t(node)));
        }
    for (size_t i = 0; i < graph.edges.size(); ++i) {
        const Edge &edge = graph.edges[i];
        if (edge.from < 0 || size_t(edge.from) >= graph.nodes.size() || edge.to < 0
            || size_t(edge.to) >= graph.nodes.size())
            continue;
        PartGraph &part = out[part_of[size_t(edge.from)]];
        part.graph.edges.push_back(
            {local[size_t(edge.from)], local[size_t(edge.to)], edge.kind, edge.stoichiometry,
             edge.both_ways});
        part.edges.push_back(i);
    }
    return out;
}

// A node without edges needs no engine: its box is the drawing.
Layout layOutAlone(const QSizeF &size)
{
    Layout layout;
    layout.bounds = QRectF(QPointF(), size);
    layout.centres = {layout.bounds.center()};
    return layout;
}

} // namespace

Layout layOut(const Graph &graph, const std::vector<QSizeF> &sizes)
{
    // Graphviz is not known to be safe from several threads; the panel's
    // layouts and an export's may run at once.
    static QMutex one_at_a_time;
    const QMutexLocker locked(&one_at_a_time);
    const std::vector<std::vector<int>> parts = connectedParts(graph);
    if (parts.size() <= 1)
        return layOutConnected(graph, sizes);
    // Each part is laid out alone and the parts packed side by side: the
    // engines' cost of keeping unconnected nodes apart grows much faster
    // than their number.
    const std::vector<PartGraph> part_graphs = partGraphs(graph, sizes, parts);
    std::vector<Layout> laid;
    std::vector<PartBox> boxes;
    laid.reserve(parts.size());
    boxes.reserve(parts.size());
    for (const PartGraph &part : part_graphs) {
        const bool alone = part.graph.nodes.size() == 1 && part.graph.edges.empty();
        laid.push_back(alone ? layOutAlone(part.sizes.front())
                             : layOutConnected(part.graph, part.sizes));
        if (!laid.back().ok())
            return laid.back();
        boxes.push_back({laid.back().bounds.size(), alone});
    }
    const std::vector<QPointF> corners = packParts(boxes);
    Layout layout;
    layout.centres.resize(graph.nodes.size());
    layout.edges.resize(graph.edges.size());
    for (size_t p = 0; p < parts.size(); ++p) {
        const QPointF shift = corners[p] - laid[p].bounds.topLeft();
        for (size_t k = 0; k < parts[p].size(); ++k)
            layout.centres[size_t(parts[p][k])] = laid[p].centres[k] + shift;
        for (size_t k = 0; k < part_graphs[p].edges.size(); ++k) {
            QVector<QPointF> points = laid[p].edges[k].points;
            for (QPointF &point : points)
                point += shift;
            layout.edges[part_graphs[p].edges[k]].points = points;
        }
        layout.bounds |= laid[p].bounds.translated(shift);
    }
    return layout;
}

} // namespace diagram
