#include "diagram/diagram_scene.h"

#include <QGraphicsPathItem>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <thread>

// The drawing follows one graph after another: whatever came before, it
// holds one item per node, where the layout puts it, and one per edge along
// the layout's path, and nothing else; a node that stays as it was keeps its
// item, so an edit does not make the whole drawing anew.
class TestDiagramScene : public QObject
{
    Q_OBJECT

private slots:
    void followsGraphAfterGraph_data();
    void followsGraphAfterGraph();
    void anUnusableLayoutDrawsNothing();
    void aDrawingWithoutSceneLooksAsTheScene_data();
    void aDrawingWithoutSceneLooksAsTheScene();
};

namespace {

diagram::NodeKind kindOf(quint32 k)
{
    return k == 0 ? diagram::NodeKind::Species
                  : k == 1 ? diagram::NodeKind::Gene : diagram::NodeKind::Binding;
}

diagram::EdgeKind edgeKindOf(quint32 k)
{
    static const diagram::EdgeKind kinds[] = {
        diagram::EdgeKind::Activates, diagram::EdgeKind::Represses,
        diagram::EdgeKind::MicroRnaRepresses, diagram::EdgeKind::Produces,
        diagram::EdgeKind::Binds, diagram::EdgeKind::FormsComplex};
    return kinds[k % 6];
}

// A graph drawn from a pool of names, some nodes with a second line that
// changes between graphs, edges between any two nodes (repeated ones too).
diagram::Graph randomGraph(QRandomGenerator &random)
{
    diagram::Graph graph;
    QSet<QString> taken;
    const int count = random.bounded(0, 30);
    for (int i = 0; i < count; ++i) {
        const diagram::NodeKind kind = kindOf(random.bounded(3));
        const QString name = QStringLiteral("N%1").arg(random.bounded(40));
        const QString key = QString::number(int(kind)) + name;
        if (taken.contains(key))
            continue;
        taken.insert(key);
        const QString detail = kind == diagram::NodeKind::Species
                                   ? QString::number(random.bounded(3))
                                   : QString();
        graph.nodes.push_back({kind, name, detail});
    }
    const int n = int(graph.nodes.size());
    const int edges = n < 2 ? 0 : random.bounded(0, 3 * n);
    for (int e = 0; e < edges; ++e) {
        const int from = random.bounded(n);
        const int to = (from + 1 + random.bounded(n - 1)) % n;
        graph.edges.push_back({from, to, edgeKindOf(random.bounded(6))});
    }
    return graph;
}

// Nodes at random places, each edge a path of its own: points known here.
diagram::Layout randomLayout(const diagram::Graph &graph, QRandomGenerator &random)
{
    diagram::Layout layout;
    const auto point = [&] {
        return QPointF(random.bounded(-500, 500), random.bounded(-500, 500));
    };
    for (size_t i = 0; i < graph.nodes.size(); ++i)
        layout.centres.push_back(point());
    for (size_t e = 0; e < graph.edges.size(); ++e)
        layout.edges.push_back({{point(), point(), point(), point()}});
    layout.bounds = QRectF(-500, -500, 1000, 1000);
    return layout;
}

// The path's start and end.
std::pair<QPointF, QPointF> endsOf(const QPainterPath &path)
{
    return {path.elementAt(0), path.currentPosition()};
}

} // namespace

void TestDiagramScene::followsGraphAfterGraph_data()
{
    QTest::addColumn<int>("seed");
    for (int seed = 1; seed <= 10; ++seed)
        QTest::newRow(qPrintable(QStringLiteral("random %1").arg(seed))) << seed;
}

void TestDiagramScene::followsGraphAfterGraph()
{
    QFETCH(int, seed);
    QRandomGenerator random{quint32(seed)};
    diagram::Scene scene;
    diagram::Graph previous;
    std::map<std::pair<int, QString>, std::pair<diagram::Node, const QGraphicsItem *>> drawn;
    for (int round = 0; round < 8; ++round) {
        const diagram::Graph graph = randomGraph(random);
        // Half the time the same graph laid out anew: every item moves.
        const diagram::Graph &shown = round % 2 ? graph : previous;
        const diagram::Layout layout = randomLayout(shown, random);
        scene.show(shown, layout);

        QCOMPARE(scene.items().size(), qsizetype(shown.nodes.size() + shown.edges.size()));
        QSet<const QGraphicsItem *> node_items;
        std::map<std::pair<int, QString>, std::pair<diagram::Node, const QGraphicsItem *>> now;
        for (size_t i = 0; i < shown.nodes.size(); ++i) {
            const QGraphicsItem *item = scene.nodeItem(int(i));
            QVERIFY(item);
            QCOMPARE(item->pos(), layout.centres[i]);
            QCOMPARE(diagram::Scene::nodeIndexOf(item), int(i));
            const diagram::Node &node = shown.nodes[i];
            const std::pair<int, QString> key{int(node.kind), node.name};
            const auto before = drawn.find(key);
            if (before != drawn.end() && before->second.first == node)
                QCOMPARE(item, before->second.second);
            now[key] = {node, item};
            node_items.insert(item);
        }
        QCOMPARE(node_items.size(), qsizetype(shown.nodes.size()));
        // Every edge drawn once along its own path, by its ends.
        QMultiMap<std::pair<qreal, qreal>, QPointF> edge_ends;
        for (const QGraphicsItem *item : scene.items()) {
            if (node_items.contains(item))
                continue;
            const auto *edge = dynamic_cast<const QGraphicsPathItem *>(item);
            QVERIFY(edge);
            const auto [start, end] = endsOf(edge->path());
            edge_ends.insert({start.x(), start.y()}, end);
        }
        for (size_t e = 0; e < shown.edges.size(); ++e) {
            const QVector<QPointF> &points = layout.edges[e].points;
            const std::pair<qreal, qreal> start{points.front().x(), points.front().y()};
            QVERIFY2(edge_ends.contains(start, points.back()), qPrintable(QString::number(e)));
            edge_ends.remove(start, points.back());
        }
        QVERIFY(edge_ends.isEmpty());
        drawn = now;
        previous = graph;
    }
}

void TestDiagramScene::anUnusableLayoutDrawsNothing()
{
    QRandomGenerator random{7};
    diagram::Scene scene;
    diagram::Graph graph;
    while (graph.nodes.size() < 3)
        graph = randomGraph(random);
    scene.show(graph, randomLayout(graph, random));
    QVERIFY(!scene.items().isEmpty());
    diagram::Layout failed;
    failed.error = QStringLiteral("no layout");
    scene.show(graph, failed);
    QVERIFY(scene.items().isEmpty());
    QCOMPARE(scene.graph().nodes.size(), graph.nodes.size());
    // And drawn again once laid out.
    const diagram::Layout layout = randomLayout(graph, random);
    scene.show(graph, layout);
    QCOMPARE(scene.items().size(), qsizetype(graph.nodes.size() + graph.edges.size()));
    QCOMPARE(scene.nodeItem(0)->pos(), layout.centres[0]);
}

void TestDiagramScene::aDrawingWithoutSceneLooksAsTheScene_data()
{
    QTest::addColumn<int>("seed");
    QTest::addColumn<bool>("marked");
    for (int seed = 1; seed <= 4; ++seed)
        QTest::newRow(qPrintable(QStringLiteral("random %1").arg(seed))) << seed << (seed % 2 == 0);
}

// Drawn on a thread of its own, the picture is the one Qt's rendering of a
// scene showing the same graph gives, but for the smoothing of edges.
void TestDiagramScene::aDrawingWithoutSceneLooksAsTheScene()
{
    QFETCH(int, seed);
    QFETCH(bool, marked);
    QRandomGenerator random{quint32(seed)};
    diagram::Graph graph;
    while (graph.nodes.size() < 3)
        graph = randomGraph(random);
    diagram::Layout layout = randomLayout(graph, random);
    // Nodes spread on a grid, so that the picture is not mostly overlap.
    for (size_t i = 0; i < layout.centres.size(); ++i)
        layout.centres[i] = QPointF(150.0 * double(i % 6), 90.0 * double(i / 6));
    diagram::Highlight highlight;
    if (marked)
        highlight.reactions = {0, 2};

    QTemporaryDir folder;
    const QString scene_path = folder.filePath("scene.png");
    const QString drawn_path = folder.filePath("drawn.png");
    diagram::Scene scene;
    scene.show(graph, layout);
    scene.setHighlight(highlight);
    QCOMPARE(diagram::exportScene(scene, scene_path), QString());
    QString error = QStringLiteral("not run");
    std::thread([&] { error = diagram::exportDrawing(graph, layout, highlight, drawn_path); }).join();
    QCOMPARE(error, QString());

    const QImage expected(scene_path), drawn(drawn_path);
    QVERIFY(!expected.isNull());
    QCOMPARE(drawn.size(), expected.size());
    qsizetype differing = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor a = drawn.pixelColor(x, y), b = expected.pixelColor(x, y);
            differing += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
                             + std::abs(a.blue() - b.blue())
                         > 96;
        }
    QVERIFY2(differing < qsizetype(drawn.width()) * drawn.height() / 200,
             qPrintable(QString::number(differing)));

    diagram::Layout failed;
    failed.error = QStringLiteral("no layout");
    QCOMPARE(diagram::exportDrawing(graph, failed, {}, drawn_path), failed.error);
}

QTEST_MAIN(TestDiagramScene)
#include "tst_diagram_scene.moc"
