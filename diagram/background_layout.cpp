#include "diagram/background_layout.h"

#include <QFutureWatcher>
#include <QHash>
#include <QPolygonF>
#include <QMutex>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace diagram {

namespace {

// Every layout of the program goes through this one lock.
QMutex &engineLock()
{
    static QMutex lock;
    return lock;
}

Layout laidOutAlone(const LayoutEngine &engine, const Graph &graph,
                    const std::vector<QSizeF> &sizes)
{
    const QMutexLocker one_at_a_time(&engineLock());
    return engine(graph, sizes);
}

constexpr double kQuickGap = 24.0;

QString keyOf(const Node &node)
{
    return QString::number(int(node.kind)) + QLatin1Char(':') + node.name;
}

// An edge by the places of its nodes and its kind.
quint64 edgeKeyOf(int from, int to, EdgeKind kind)
{
    return (quint64(quint32(from)) << 32) | (quint64(quint32(to)) << 3) | quint64(kind);
}

// Where the line from the centre towards `towards` leaves a node of `size`
// drawn as `kind`.
QPointF borderPoint(QPointF centre, QSizeF size, NodeKind kind, QPointF towards)
{
    const QPointF d = towards - centre;
    const double a = size.width() / 2, b = size.height() / 2;
    if ((d.x() == 0 && d.y() == 0) || a <= 0 || b <= 0)
        return centre;
    double t = 0;
    switch (kind) {
    case NodeKind::Binding:
        t = 1.0 / std::sqrt((d.x() / a) * (d.x() / a) + (d.y() / b) * (d.y() / b));
        break;
    case NodeKind::Species:
    case NodeKind::Gene:
    case NodeKind::Process:
        t = std::min(d.x() != 0 ? a / std::abs(d.x()) : INFINITY,
                     d.y() != 0 ? b / std::abs(d.y()) : INFINITY);
        break;
    }
    return centre + std::min(t, 1.0) * d;
}

} // namespace

BackgroundLayout::BackgroundLayout(QObject *parent)
    : QObject(parent), watcher(new QFutureWatcher<Layout>(this))
{
    connect(watcher, &QFutureWatcher<Layout>::finished, this, &BackgroundLayout::finished);
}

// The watcher goes with this object, so a layout still running ends unseen;
// its task holds its own copies of all it uses.
BackgroundLayout::~BackgroundLayout() = default;

void BackgroundLayout::request(Graph graph, std::vector<QSizeF> sizes)
{
    pending = true;
    Job job{std::move(graph), std::move(sizes)};
    if (watcher->isRunning()) {
        running_current = false;
        waiting = std::move(job);
        return;
    }
    start(std::move(job));
}

void BackgroundLayout::cancel()
{
    running_current = false;
    waiting.reset();
    pending = false;
}

void BackgroundLayout::start(Job job)
{
    running = job.graph;
    running_current = true;
    watcher->setFuture(QtConcurrent::run(
        [engine = engine, job = std::move(job)] { return laidOutAlone(engine, job.graph, job.sizes); }));
}

void BackgroundLayout::finished()
{
    if (running_current) {
        running_current = false;
        pending = false;
        const Layout layout = watcher->result();
        const Graph graph = std::move(running);
        emit laidOut(graph, layout);
        return;
    }
    if (waiting) {
        Job next = std::move(*waiting);
        waiting.reset();
        start(std::move(next));
    }
}

Layout quickLayout(const Graph &graph, const std::vector<QSizeF> &sizes, const Graph &previous,
                   const Layout &previous_layout)
{
    Layout layout;
    const size_t count = graph.nodes.size();
    layout.centres.resize(count);
    const auto sizeOf = [&](size_t i) { return i < sizes.size() ? sizes[i] : QSizeF(54, 36); };

    // Each node's place in the previous graph, or -1.
    std::vector<int> previous_of(count, -1);
    if (previous_layout.ok() && previous_layout.centres.size() == previous.nodes.size()) {
        QHash<QString, int> previous_index;
        previous_index.reserve(qsizetype(previous.nodes.size()));
        for (size_t i = 0; i < previous.nodes.size(); ++i)
            previous_index.insert(keyOf(previous.nodes[i]), int(i));
        for (size_t i = 0; i < count; ++i)
            previous_of[i] = previous_index.value(keyOf(graph.nodes[i]), -1);
    }
    // Edges between nodes that stay as they were keep their old paths.
    QHash<quint64, const EdgePath *> kept_paths;
    for (size_t e = 0; e < previous.edges.size() && e < previous_layout.edges.size(); ++e) {
        const Edge &edge = previous.edges[e];
        if (size_t(edge.from) < previous.nodes.size() && size_t(edge.to) < previous.nodes.size())
            kept_paths.insert(edgeKeyOf(edge.from, edge.to, edge.kind), &previous_layout.edges[e]);
    }
    const auto unchanged = [&](int node) {
        const int before = previous_of[size_t(node)];
        return before >= 0 && previous.nodes[size_t(before)] == graph.nodes[size_t(node)];
    };

    std::vector<size_t> placed_anew;
    QRectF bounds;
    for (size_t i = 0; i < count; ++i) {
        if (previous_of[i] < 0) {
            placed_anew.push_back(i);
            continue;
        }
        const QPointF centre = previous_layout.centres[size_t(previous_of[i])];
        layout.centres[i] = centre;
        QRectF box(QPointF(), sizeOf(i));
        box.moveCenter(centre);
        bounds = bounds.isNull() ? box : bounds.united(box);
    }

    // The new nodes in rows about as wide as a square holding them all.
    double area = 0, widest = 0;
    for (size_t i : placed_anew) {
        const QSizeF size = sizeOf(i);
        area += (size.width() + kQuickGap) * (size.height() + kQuickGap);
        widest = std::max(widest, size.width() + kQuickGap);
    }
    const double row_width = std::max({std::sqrt(area), widest, bounds.width()});
    double x = bounds.isNull() ? 0.0 : bounds.left();
    const double left = x;
    double y = bounds.isNull() ? 0.0 : bounds.bottom() + kQuickGap;
    double row_height = 0;
    for (size_t i : placed_anew) {
        const QSizeF size = sizeOf(i);
        if (x > left && x + size.width() > left + row_width) {
            x = left;
            y += row_height + kQuickGap;
            row_height = 0;
        }
        layout.centres[i] = QPointF(x + size.width() / 2, y + size.height() / 2);
        QRectF box(QPointF(x, y), size);
        bounds = bounds.isNull() ? box : bounds.united(box);
        x += size.width() + kQuickGap;
        row_height = std::max(row_height, size.height());
    }

    layout.edges.resize(graph.edges.size());
    for (size_t e = 0; e < graph.edges.size(); ++e) {
        const Edge &edge = graph.edges[e];
        if (size_t(edge.from) >= count || size_t(edge.to) >= count)
            continue;
        if (unchanged(edge.from) && unchanged(edge.to)) {
            const auto path = kept_paths.constFind(edgeKeyOf(previous_of[size_t(edge.from)],
                                                             previous_of[size_t(edge.to)], edge.kind));
            if (path != kept_paths.constEnd()) {
                layout.edges[e] = **path;
                const QPolygonF points((*path)->points);
                bounds = bounds.united(points.boundingRect());
                continue;
            }
        }
        const QPointF from = layout.centres[size_t(edge.from)];
        const QPointF to = layout.centres[size_t(edge.to)];
        const QPointF start = borderPoint(from, sizeOf(size_t(edge.from)),
                                          graph.nodes[size_t(edge.from)].kind, to);
        const QPointF end = borderPoint(to, sizeOf(size_t(edge.to)), graph.nodes[size_t(edge.to)].kind,
                                        from);
        layout.edges[e].points = {start, start + (end - start) / 3.0,
                                  start + (end - start) * 2.0 / 3.0, end};
    }
    layout.bounds = bounds;
    return layout;
}

} // namespace diagram
