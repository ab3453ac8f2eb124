#pragma once

#include "diagram/diagram_graph.h"
#include "diagram/diagram_layout.h"

#include <QObject>
#include <QSizeF>

#include <functional>
#include <optional>
#include <vector>

template<typename T>
class QFutureWatcher;

namespace diagram {

// Lays out a graph with each node's size.
using LayoutEngine = std::function<Layout(const Graph &, const std::vector<QSizeF> &)>;

// Lays out graphs on a thread of the pool, so the window that asks keeps
// answering. Graphviz is not known to be safe from several threads, so the
// whole program runs one layout at a time. Only the latest request counts: a
// request made while another runs supersedes it, whose result is dropped, and
// replaces any still waiting. A layout that has begun runs to its end, since
// Graphviz cannot be stopped; one asked for after it waits.
class BackgroundLayout : public QObject
{
    Q_OBJECT

public:
    explicit BackgroundLayout(QObject *parent = nullptr);
    ~BackgroundLayout() override;

    // Called on the pool's thread, never two at once in the program.
    void setEngine(LayoutEngine chosen) { engine = std::move(chosen); }
    bool hasEngine() const { return bool(engine); }

    // Lays `graph` out in the background; laidOut follows unless a later
    // request or a cancel comes first.
    void request(Graph graph, std::vector<QSizeF> sizes);
    // Drops the result of what runs and whatever waits.
    void cancel();
    // Whether a requested layout has not been delivered yet.
    bool isBusy() const { return pending; }

signals:
    // On this object's thread: the latest request's graph and its layout.
    void laidOut(const diagram::Graph &graph, const diagram::Layout &layout);

private:
    struct Job
    {
        Graph graph;
        std::vector<QSizeF> sizes;
    };
    void start(Job job);
    void finished();

    LayoutEngine engine;
    QFutureWatcher<Layout> *watcher;
    Graph running;              // the graph being laid out
    std::optional<Job> waiting; // the latest request made while one ran
    bool running_current = false; // whether what runs is still wanted
    bool pending = false;
};

// A layout made at once, for a large graph's first picture while its real
// layout runs: nodes also in `previous` stay where `previous_layout` put
// them, the others go in rows below; an edge between nodes that stay as they
// were keeps its old path, the others are straight, ending on their head
// node's border.
Layout quickLayout(const Graph &graph, const std::vector<QSizeF> &sizes, const Graph &previous,
                   const Layout &previous_layout);

} // namespace diagram
