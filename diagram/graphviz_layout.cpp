#include "diagram/graphviz_layout.h"

#include <QCoreApplication>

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
        const QSizeF size = i < sizes.size() ? sizes[i] : QSizeF(54, 36);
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

Layout layOut(const Graph &graph, const std::vector<QSizeF> &sizes)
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

} // namespace diagram
