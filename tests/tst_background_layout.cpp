#include "diagram/background_layout.h"
#include "diagram/diagram_panel.h"
#include "diagram/diagram_scene.h"
#include "edit/model_editor.h"
#include "model/model.h"

#include <QGraphicsItem>
#include <QPolygonF>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <tuple>

// The diagram laid out in the background: the panel keeps its drawing until
// the latest model's layout ends, drops a superseded one, never waits for a
// layout on the main thread, runs one layout at a time in the program, and
// draws a large model at once before its layout ends.
namespace {

// A layout stand-in that waits for the test to let it end, and counts.
struct Gate
{
    QSemaphore open;    // one release lets one layout end
    QSemaphore entered; // released as each layout begins
    std::atomic<int> calls{0};
    std::atomic<int> running{0};
    std::atomic<int> most_at_once{0};
    std::atomic<bool> on_main_thread{false};
    std::atomic<int> last_nodes{-1};
};

// Node i at (100 i, 50), straight edges: positions known without the code.
constexpr double kStep = 100.0;

diagram::LayoutEngine gatedEngine(std::shared_ptr<Gate> gate)
{
    return [gate](const diagram::Graph &graph, const std::vector<QSizeF> &) {
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            gate->on_main_thread = true;
        ++gate->calls;
        const int now = ++gate->running;
        int most = gate->most_at_once;
        while (now > most && !gate->most_at_once.compare_exchange_weak(most, now)) {
        }
        gate->last_nodes = int(graph.nodes.size());
        gate->entered.release();
        gate->open.acquire();
        diagram::Layout layout;
        for (size_t i = 0; i < graph.nodes.size(); ++i)
            layout.centres.push_back(QPointF(kStep * double(i), 50));
        for (const diagram::Edge &edge : graph.edges)
            layout.edges.push_back(
                {{layout.centres[size_t(edge.from)], layout.centres[size_t(edge.from)],
                  layout.centres[size_t(edge.to)], layout.centres[size_t(edge.to)]}});
        layout.bounds = QRectF(0, 0, kStep * double(graph.nodes.size()), 100);
        --gate->running;
        return layout;
    };
}

Model speciesModel(int count)
{
    Model model;
    for (int i = 0; i < count; ++i)
        model.addSpecies("S" + std::to_string(i), 1.0f);
    return model;
}

QStringList drawnNames(diagram::Panel &panel)
{
    QStringList names;
    for (const diagram::Node &node : panel.scene().graph().nodes)
        names << node.name;
    return names;
}

QStringList speciesNames(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("S%1").arg(i);
    return names;
}

// Whether `p` lies on the border of the box of `size` centred at `centre`.
bool onBoxBorder(QPointF p, QPointF centre, QSizeF size)
{
    const double x = std::abs(p.x() - centre.x()) / (size.width() / 2);
    const double y = std::abs(p.y() - centre.y()) / (size.height() / 2);
    return std::abs(std::max(x, y) - 1.0) < 1e-6;
}

bool onEllipse(QPointF p, QPointF centre, QSizeF size)
{
    const double x = (p.x() - centre.x()) / (size.width() / 2);
    const double y = (p.y() - centre.y()) / (size.height() / 2);
    return std::abs(x * x + y * y - 1.0) < 1e-6;
}

} // namespace

class TestBackgroundLayout : public QObject
{
    Q_OBJECT

private slots:
    void keepsTheOldDrawingUntilTheNewIsReady();
    void aSupersededLayoutIsDropped();
    void layoutsRunOneAtATimeOffTheMainThread();
    void aLargeModelIsDrawnAtOnce();
    void aSelectionWaitsForItsNode();
    void quickLayoutKeepsOldPlacesAndOverlapsNothing_data();
    void quickLayoutKeepsOldPlacesAndOverlapsNothing();
    void quickLayoutKeepsThePathsOfEdgesThatStay_data();
    void quickLayoutKeepsThePathsOfEdgesThatStay();

private:
    // Waits, answering events, for a layout to begin.
    static bool hasBegun(Gate &gate)
    {
        QDeadlineTimer deadline(5000);
        while (!gate.entered.tryAcquire()) {
            if (deadline.hasExpired())
                return false;
            QTest::qWait(1);
        }
        return true;
    }
    // Lets the layout begun end and waits for the panel to draw it.
    static void letOneEnd(Gate &gate, QSignalSpy &drawn, int drawings)
    {
        gate.open.release();
        QTRY_COMPARE(drawn.count(), drawings);
    }
};

void TestBackgroundLayout::keepsTheOldDrawingUntilTheNewIsReady()
{
    auto gate = std::make_shared<Gate>();
    diagram::Panel panel;
    panel.setLayoutEngine(gatedEngine(gate));
    ModelEditor editor;
    connect(&editor, &ModelEditor::modelChanged, &panel,
            [&] { panel.showModel(editor.model()); });
    QSignalSpy drawn(&panel, &diagram::Panel::drawn);

    QVERIFY(editor.addSpecies("S0", 1.0f).empty());
    QVERIFY(hasBegun(*gate));
    letOneEnd(*gate, drawn, 1);
    QCOMPARE(drawnNames(panel), speciesNames(1));

    // The edit returns while its layout is still held back.
    QVERIFY(editor.addSpecies("S1", 1.0f).empty());
    QVERIFY(hasBegun(*gate));
    QVERIFY(panel.isLayingOut());
    QCOMPARE(drawnNames(panel), speciesNames(1));
    QVERIFY(panel.scene().nodeItem(0));
    QCOMPARE(drawn.count(), 1);

    letOneEnd(*gate, drawn, 2);
    QVERIFY(!panel.isLayingOut());
    QCOMPARE(drawnNames(panel), speciesNames(2));
    QCOMPARE(panel.scene().nodeItem(1)->pos(), QPointF(kStep, 50));
    QVERIFY(!gate->on_main_thread);
}

// Three edits while the first layout runs: the second never gets laid out,
// the first's result is never drawn, the third is.
void TestBackgroundLayout::aSupersededLayoutIsDropped()
{
    auto gate = std::make_shared<Gate>();
    diagram::Panel panel;
    panel.setLayoutEngine(gatedEngine(gate));
    QSignalSpy drawn(&panel, &diagram::Panel::drawn);

    panel.showModel(speciesModel(1));
    QVERIFY(hasBegun(*gate));
    panel.showModel(speciesModel(2));
    panel.showModel(speciesModel(3));
    QCOMPARE(drawn.count(), 0);

    gate->open.release(); // the first ends unseen; the third begins
    QVERIFY(hasBegun(*gate));
    QCOMPARE(gate->last_nodes.load(), 3);
    QTest::qWait(20);
    QCOMPARE(drawn.count(), 0);
    QVERIFY(drawnNames(panel).isEmpty());

    letOneEnd(*gate, drawn, 1);
    QCOMPARE(drawnNames(panel), speciesNames(3));
    QCOMPARE(gate->calls.load(), 2);

    // An empty model clears at once, and drops a layout still running.
    panel.showModel(speciesModel(4));
    QVERIFY(hasBegun(*gate));
    panel.showModel(Model());
    QCOMPARE(drawn.count(), 2);
    QVERIFY(drawnNames(panel).isEmpty());
    gate->open.release();
    QTRY_COMPARE(gate->running.load(), 0);
    QTest::qWait(20);
    QCOMPARE(drawn.count(), 2);
    QVERIFY(!panel.isLayingOut());
}

void TestBackgroundLayout::layoutsRunOneAtATimeOffTheMainThread()
{
    auto gate = std::make_shared<Gate>();
    // Every layout may end at once: only the lock keeps them apart.
    gate->open.release(1000);
    std::vector<std::unique_ptr<diagram::Panel>> panels;
    for (int i = 0; i < 4; ++i) {
        panels.push_back(std::make_unique<diagram::Panel>());
        panels.back()->setLayoutEngine(gatedEngine(gate));
    }
    for (int round = 1; round <= 5; ++round)
        for (auto &panel : panels)
            panel->showModel(speciesModel(round));
    for (auto &panel : panels)
        QTRY_VERIFY(!panel->isLayingOut());
    for (auto &panel : panels)
        QCOMPARE(drawnNames(*panel), speciesNames(5));
    QCOMPARE(gate->most_at_once.load(), 1);
    QVERIFY(!gate->on_main_thread);
}

void TestBackgroundLayout::aLargeModelIsDrawnAtOnce()
{
    const int count = int(diagram::kLargestGraphWithoutQuickDrawing) + 1;
    auto gate = std::make_shared<Gate>();
    diagram::Panel panel;
    panel.setLayoutEngine(gatedEngine(gate));
    QSignalSpy drawn(&panel, &diagram::Panel::drawn);
    panel.showModel(speciesModel(count));
    QCOMPARE(drawn.count(), 1);
    QCOMPARE(drawnNames(panel), speciesNames(count));
    QVERIFY(panel.isLayingOut());
    QVERIFY(hasBegun(*gate));
    letOneEnd(*gate, drawn, 2);
    QCOMPARE(panel.scene().nodeItem(count - 1)->pos(), QPointF(kStep * (count - 1), 50));
}

void TestBackgroundLayout::aSelectionWaitsForItsNode()
{
    auto gate = std::make_shared<Gate>();
    diagram::Panel panel;
    panel.setLayoutEngine(gatedEngine(gate));
    QSignalSpy drawn(&panel, &diagram::Panel::drawn);
    panel.showModel(speciesModel(1));
    QVERIFY(hasBegun(*gate));
    letOneEnd(*gate, drawn, 1);

    panel.showModel(speciesModel(2));
    panel.selectSpecies("S1"); // the list's new row, not drawn yet
    QCOMPARE(panel.scene().selectedNode(), -1);
    QVERIFY(hasBegun(*gate));
    letOneEnd(*gate, drawn, 2);
    QCOMPARE(panel.scene().selectedNode(), 1);
}

void TestBackgroundLayout::quickLayoutKeepsOldPlacesAndOverlapsNothing_data()
{
    QTest::addColumn<int>("seed");
    for (int seed = 1; seed <= 12; ++seed)
        QTest::newRow(qPrintable(QStringLiteral("random %1").arg(seed))) << seed;
}

void TestBackgroundLayout::quickLayoutKeepsOldPlacesAndOverlapsNothing()
{
    QFETCH(int, seed);
    QRandomGenerator random{quint32(seed)};
    const auto kindOf = [](quint32 k) {
        return k == 0 ? diagram::NodeKind::Species
                      : k == 1 ? diagram::NodeKind::Gene : diagram::NodeKind::Binding;
    };
    // An old drawing of nodes spread apart by hand-made positions, and a new
    // graph that keeps some of them and adds others.
    diagram::Graph old_graph, graph;
    diagram::Layout old_layout;
    const int old_count = random.bounded(0, 40);
    for (int i = 0; i < old_count; ++i) {
        old_graph.nodes.push_back({kindOf(random.bounded(3)), QStringLiteral("N%1").arg(i), {}});
        old_layout.centres.push_back(QPointF(200.0 * i, 150.0 * (i % 3)));
    }
    std::vector<QPointF> expected;
    for (int i = 0; i < old_count; ++i)
        if (random.bounded(2)) {
            graph.nodes.push_back(old_graph.nodes[size_t(i)]);
            expected.push_back(old_layout.centres[size_t(i)]);
        }
    const size_t kept = graph.nodes.size();
    const int added = random.bounded(1, 60);
    for (int i = 0; i < added; ++i)
        graph.nodes.push_back({kindOf(random.bounded(3)), QStringLiteral("New%1").arg(i), {}});
    std::vector<QSizeF> sizes;
    for (size_t i = 0; i < graph.nodes.size(); ++i)
        sizes.push_back(QSizeF(random.bounded(40, 160), random.bounded(20, 60)));
    const int edges = random.bounded(0, 80);
    for (int e = 0; e < edges; ++e) {
        const int from = random.bounded(int(graph.nodes.size()));
        int to = random.bounded(int(graph.nodes.size()));
        if (to == from)
            to = (to + 1) % int(graph.nodes.size());
        graph.edges.push_back({from, to, diagram::EdgeKind::Activates});
    }

    const diagram::Layout layout = diagram::quickLayout(graph, sizes, old_graph, old_layout);
    QVERIFY(layout.ok());
    QCOMPARE(layout.centres.size(), graph.nodes.size());
    QCOMPARE(layout.edges.size(), graph.edges.size());
    for (size_t i = 0; i < kept; ++i)
        QCOMPARE(layout.centres[i], expected[i]);
    const auto box = [&](size_t i) {
        QRectF r(QPointF(), sizes[i]);
        r.moveCenter(layout.centres[i]);
        return r;
    };
    // A new node overlaps no other; every node lies within the bounds.
    for (size_t i = kept; i < graph.nodes.size(); ++i)
        for (size_t j = 0; j < graph.nodes.size(); ++j)
            QVERIFY2(i == j || !box(i).intersects(box(j)), qPrintable(graph.nodes[i].name));
    for (size_t i = 0; i < graph.nodes.size(); ++i)
        QVERIFY(layout.bounds.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(box(i)));
    // Each edge starts and ends on its nodes' borders.
    for (size_t e = 0; e < graph.edges.size(); ++e) {
        const diagram::Edge &edge = graph.edges[e];
        const QVector<QPointF> &points = layout.edges[e].points;
        QCOMPARE(points.size(), 4);
        for (const auto &[end, node] : {std::pair{points.back(), size_t(edge.to)},
                                        std::pair{points.front(), size_t(edge.from)}}) {
            const bool ellipse = graph.nodes[node].kind == diagram::NodeKind::Binding;
            QVERIFY(ellipse ? onEllipse(end, layout.centres[node], sizes[node])
                            : onBoxBorder(end, layout.centres[node], sizes[node]));
        }
    }
}

void TestBackgroundLayout::quickLayoutKeepsThePathsOfEdgesThatStay_data()
{
    quickLayoutKeepsOldPlacesAndOverlapsNothing_data();
}

void TestBackgroundLayout::quickLayoutKeepsThePathsOfEdgesThatStay()
{
    QFETCH(int, seed);
    QRandomGenerator random{quint32(seed)};
    // An old drawing with curved edges (control points off the line), and a
    // new graph with the old nodes, some with a new second line, in another
    // order, some new nodes, and edges old and new.
    diagram::Graph old_graph;
    diagram::Layout old_layout;
    const int old_count = random.bounded(2, 30);
    for (int i = 0; i < old_count; ++i) {
        old_graph.nodes.push_back({diagram::NodeKind::Species, QStringLiteral("S%1").arg(i),
                                   QStringLiteral("1")});
        old_layout.centres.push_back(QPointF(200.0 * i, 150.0 * (i % 3)));
    }
    std::map<std::tuple<QString, QString, int>, QVector<QPointF>> old_paths;
    const int old_edges = random.bounded(1, 60);
    for (int e = 0; e < old_edges; ++e) {
        const int from = random.bounded(old_count);
        const int to = (from + 1 + random.bounded(old_count - 1)) % old_count;
        const auto kind = random.bounded(2) ? diagram::EdgeKind::Activates
                                            : diagram::EdgeKind::Represses;
        const QVector<QPointF> path{QPointF(e, 0), QPointF(e, 40), QPointF(e + 30, 40),
                                    QPointF(e + 30, 80)};
        const auto key = std::tuple{old_graph.nodes[size_t(from)].name,
                                    old_graph.nodes[size_t(to)].name, int(kind)};
        if (old_paths.count(key))
            continue;
        old_paths[key] = path;
        old_graph.edges.push_back({from, to, kind});
        old_layout.edges.push_back({path});
    }
    old_layout.bounds = QRectF(0, 0, 200.0 * old_count, 400);

    diagram::Graph graph;
    std::vector<int> order(static_cast<size_t>(old_count));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(quint32(seed)));
    std::set<QString> changed;
    for (int i : order) {
        diagram::Node node = old_graph.nodes[size_t(i)];
        if (random.bounded(4) == 0) {
            node.detail = QStringLiteral("2");
            changed.insert(node.name);
        }
        graph.nodes.push_back(node);
    }
    const int added = random.bounded(0, 10);
    for (int i = 0; i < added; ++i)
        graph.nodes.push_back({diagram::NodeKind::Gene, QStringLiteral("G%1").arg(i), {}});
    const int count = int(graph.nodes.size());
    // Every old edge again, by its ends' names, and new ones.
    for (const diagram::Edge &old : old_graph.edges) {
        const auto at = [&](int node) {
            return graph.find(diagram::NodeKind::Species, old_graph.nodes[size_t(node)].name);
        };
        graph.edges.push_back({at(old.from), at(old.to), old.kind});
    }
    const int new_edges = random.bounded(0, 20);
    for (int e = 0; e < new_edges; ++e) {
        const int from = random.bounded(count);
        graph.edges.push_back({from, (from + 1 + random.bounded(count - 1)) % count,
                               diagram::EdgeKind::Produces});
    }
    std::vector<QSizeF> sizes(graph.nodes.size(), QSizeF(60, 30));

    const diagram::Layout layout = diagram::quickLayout(graph, sizes, old_graph, old_layout);
    QCOMPARE(layout.edges.size(), graph.edges.size());
    for (size_t e = 0; e < graph.edges.size(); ++e) {
        const diagram::Edge &edge = graph.edges[e];
        const diagram::Node &from = graph.nodes[size_t(edge.from)];
        const diagram::Node &to = graph.nodes[size_t(edge.to)];
        const auto old = old_paths.find({from.name, to.name, int(edge.kind)});
        const QVector<QPointF> &points = layout.edges[e].points;
        if (old != old_paths.end() && !changed.count(from.name) && !changed.count(to.name)) {
            QCOMPARE(points, old->second);
            QVERIFY(layout.bounds.contains(QPolygonF(points).boundingRect()));
            continue;
        }
        // Anything else is straight, from border to border.
        QCOMPARE(points.size(), 4);
        QVERIFY(onBoxBorder(points.front(), layout.centres[size_t(edge.from)],
                            sizes[size_t(edge.from)]));
        const double cross = (points[1].x() - points[0].x()) * (points[3].y() - points[0].y())
                             - (points[1].y() - points[0].y()) * (points[3].x() - points[0].x());
        QVERIFY(std::abs(cross) < 1e-6 * (1 + QLineF(points[0], points[3]).length() * 100));
    }
}

QTEST_MAIN(TestBackgroundLayout)
#include "tst_background_layout.moc"
