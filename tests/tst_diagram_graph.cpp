#include "diagram/diagram_graph.h"
#include "diagram/graphviz_layout.h"
#include "io/model_file.h"
#include "model/model.h"
#include "support/synthetic_network.h"

#include <QtTest>

#include <cmath>

// The diagram's graph made from models whose pictures are known by hand, and
// Graphviz's layout of it read back the right way up.
class TestDiagramGraph : public QObject
{
    Q_OBJECT

private slots:
    void graphOfModel_data();
    void graphOfModel();
    void systemHighlight_data();
    void systemHighlight();
    void layoutPutsEdgesOnTheirNodes_data();
    void layoutPutsEdgesOnTheirNodes();
};

namespace {

ReactionRequest synthesis(const string &name, std::vector<string> activators,
                          std::vector<string> repressors, const string &product)
{
    ReactionRequest request;
    request.name = name;
    request.type = SynthesisType;
    request.inputs = std::move(activators);
    request.repressors = std::move(repressors);
    request.product = product;
    return request;
}

Model toggleSwitch()
{
    Model model;
    model.addSpecies("LacI", 1.0);
    model.addSpecies("TetR", 0.0);
    model.addReaction(synthesis("MakeLacI", {}, {"TetR"}, "LacI"));
    model.addReaction(synthesis("MakeTetR", {}, {"LacI"}, "TetR"));
    return model;
}

Model repressilator()
{
    Model model;
    model.addSpecies("LacI", 0.5);
    model.addSpecies("TetR", 0.0);
    model.addSpecies("CI", 0.0);
    model.addReaction(synthesis("MakeLacI", {}, {"CI"}, "LacI"));
    model.addReaction(synthesis("MakeTetR", {}, {"LacI"}, "TetR"));
    model.addReaction(synthesis("MakeCI", {}, {"TetR"}, "CI"));
    return model;
}

Model fromFile(const QString &path)
{
    model_file::Reading reading = model_file::read(path);
    if (!reading.model)
        qFatal("%s", qPrintable(reading.error));
    return std::move(*reading.model);
}

Model modelNamed(const QString &which)
{
    if (which == QLatin1String("toggle"))
        return toggleSwitch();
    if (which == QLatin1String("repressilator"))
        return repressilator();
    if (which == QLatin1String("synthetic"))
        return std::move(syntheticNetwork(100, 100).model);
    if (which == QLatin1String("quorum"))
        return fromFile(QStringLiteral(TOLVANE_EXAMPLE_MODEL));
    return fromFile(QStringLiteral(TOLVANE_TEST_DATA_DIR "/sbml/every_shape.json"));
}

// A node as "S:name=value" (species), "G:name" (gene) or "B:name" (binding).
QString nodeText(const diagram::Node &node)
{
    switch (node.kind) {
    case diagram::NodeKind::Species:
        return QStringLiteral("S:%1=%2").arg(node.name, node.detail);
    case diagram::NodeKind::Gene:
        return QStringLiteral("G:") + node.name;
    case diagram::NodeKind::Binding:
        return QStringLiteral("B:") + node.name;
    }
    return {};
}

// An edge as "from MARK to": -> activates, -| represses, -/ microRNA
// represses, => produces, +> binds, *> forms the complex.
QString edgeText(const diagram::Graph &graph, const diagram::Edge &edge)
{
    const char *mark = "?";
    switch (edge.kind) {
    case diagram::EdgeKind::Activates: mark = "->"; break;
    case diagram::EdgeKind::Represses: mark = "-|"; break;
    case diagram::EdgeKind::MicroRnaRepresses: mark = "-/"; break;
    case diagram::EdgeKind::Produces: mark = "=>"; break;
    case diagram::EdgeKind::Binds: mark = "+>"; break;
    case diagram::EdgeKind::FormsComplex: mark = "*>"; break;
    }
    return graph.nodes[size_t(edge.from)].name + QLatin1Char(' ') + QLatin1String(mark)
           + QLatin1Char(' ') + graph.nodes[size_t(edge.to)].name;
}

QStringList sorted(QStringList texts)
{
    texts.sort();
    return texts;
}

} // namespace

void TestDiagramGraph::graphOfModel_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("nodes");
    QTest::addColumn<QStringList>("edges");

    QTest::newRow("toggle switch")
        << "toggle" << QStringList{"S:LacI=1", "S:TetR=0", "G:MakeLacI", "G:MakeTetR"}
        << QStringList{"TetR -| MakeLacI", "MakeLacI => LacI", "LacI -| MakeTetR",
                       "MakeTetR => TetR"};
    QTest::newRow("repressilator")
        << "repressilator"
        << QStringList{"S:LacI=0.5", "S:TetR=0", "S:CI=0", "G:MakeLacI", "G:MakeTetR", "G:MakeCI"}
        << QStringList{"CI -| MakeLacI", "MakeLacI => LacI", "LacI -| MakeTetR",
                       "MakeTetR => TetR", "TetR -| MakeCI", "MakeCI => CI"};
    QTest::newRow("quorum receiver")
        << "quorum"
        << QStringList{"S:LuxR=1", "S:AHL=0", "S:LuxR_AHL=0", "S:LacI=0", "S:Gfp=0",
                       "B:SenseAHL", "G:ExpressGfp"}
        << QStringList{"LuxR +> SenseAHL", "AHL +> SenseAHL", "SenseAHL *> LuxR_AHL",
                       "LuxR_AHL -> ExpressGfp", "LacI -| ExpressGfp", "ExpressGfp => Gfp"};
    // Two activators, a repressor and two microRNAs on one gene; two genes
    // making one product; a binding of a binding's complex; a species
    // nothing uses, shown alone.
    QTest::newRow("every reaction form")
        << "every"
        << QStringList{"S:Ara=0.5", "S:Bcd=0.25", "S:TetR=2", "S:miR1=0.1", "S:miR2=0.2",
                       "S:Pro=0", "S:Qsr=0.3", "S:Cpx=0", "S:Dim=0", "S:Spare=7",
                       "G:Express", "G:Leak", "G:Repress", "B:Bind", "B:Pair"}
        << QStringList{"Ara -> Express", "Bcd -> Express", "TetR -| Express", "miR1 -/ Express",
                       "miR2 -/ Express", "Express => Pro", "Bcd -> Leak", "Leak => Qsr",
                       "Qsr -| Repress", "Repress => Pro", "Ara +> Bind", "Bcd +> Bind",
                       "Bind *> Cpx", "Qsr +> Pair", "Cpx +> Pair", "Pair *> Dim"};
}

void TestDiagramGraph::graphOfModel()
{
    QFETCH(QString, model);
    QFETCH(QStringList, nodes);
    QFETCH(QStringList, edges);
    const diagram::Graph graph = diagram::graphOf(modelNamed(model));
    QStringList node_texts;
    for (const diagram::Node &node : graph.nodes)
        node_texts << nodeText(node);
    QCOMPARE(sorted(node_texts), sorted(nodes));
    QStringList edge_texts;
    for (const diagram::Edge &edge : graph.edges)
        edge_texts << edgeText(graph, edge);
    QCOMPARE(sorted(edge_texts), sorted(edges));
}

void TestDiagramGraph::systemHighlight_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("reactions");
    QTest::addColumn<QStringList>("driven");

    QTest::newRow("quorum receiver") << "quorum" << QStringList{"SenseAHL", "ExpressGfp"}
                                     << QStringList{"AHL", "LacI"};
    QTest::newRow("every reaction form")
        << "every" << QStringList{"Express", "Leak", "Repress", "Bind", "Pair"}
        << QStringList{"TetR", "miR2"};
}

void TestDiagramGraph::systemHighlight()
{
    QFETCH(QString, model);
    QFETCH(QStringList, reactions);
    QFETCH(QStringList, driven);
    const Model source = modelNamed(model);
    const diagram::Graph graph = diagram::graphOf(source);
    const diagram::Highlight marked = diagram::highlightOf(graph, source.systems().front());
    QStringList marked_reactions;
    for (int i : marked.reactions) {
        QVERIFY(diagram::isReaction(graph.nodes[size_t(i)].kind));
        marked_reactions << graph.nodes[size_t(i)].name;
    }
    QStringList marked_driven;
    for (int i : marked.driven) {
        QCOMPARE(graph.nodes[size_t(i)].kind, diagram::NodeKind::Species);
        marked_driven << graph.nodes[size_t(i)].name;
    }
    QCOMPARE(marked_reactions, reactions);
    QCOMPARE(marked_driven, driven);
}

void TestDiagramGraph::layoutPutsEdgesOnTheirNodes_data()
{
    QTest::addColumn<QString>("model");
    QTest::newRow("toggle switch") << "toggle";
    QTest::newRow("quorum receiver") << "quorum";
    QTest::newRow("every reaction form") << "every";
    // 200 nodes: past dot's share, laid out by sfdp.
    QTest::newRow("100 reactions") << "synthetic";
}

// Each edge starts on its tail's border and ends on its head's: a layout
// read back upside down or from the wrong node would miss them. Nodes do not
// overlap, and everything lies inside the bounds.
void TestDiagramGraph::layoutPutsEdgesOnTheirNodes()
{
    QFETCH(QString, model);
    const diagram::Graph graph = diagram::graphOf(modelNamed(model));
    std::vector<QSizeF> sizes;
    for (size_t i = 0; i < graph.nodes.size(); ++i)
        sizes.push_back(QSizeF(60 + 4 * double(i % 3), 30));
    const diagram::Layout layout = diagram::layOut(graph, sizes);
    QVERIFY2(layout.ok(), qPrintable(layout.error));
    QCOMPARE(layout.centres.size(), graph.nodes.size());
    QCOMPARE(layout.edges.size(), graph.edges.size());
    std::vector<QRectF> boxes;
    for (size_t i = 0; i < graph.nodes.size(); ++i) {
        QRectF box(QPointF(), sizes[i]);
        box.moveCenter(layout.centres[i]);
        QVERIFY(layout.bounds.adjusted(-1, -1, 1, 1).contains(box));
        for (const QRectF &other : boxes)
            QVERIFY(!box.intersects(other));
        boxes.push_back(box);
    }
    // A binding is an ellipse; the rest are boxes.
    const auto touches = [&](size_t node, const QPointF &point) {
        const QRectF &box = boxes[node];
        if (graph.nodes[node].kind == diagram::NodeKind::Binding) {
            const double dx = (point.x() - box.center().x()) / (box.width() / 2);
            const double dy = (point.y() - box.center().y()) / (box.height() / 2);
            return qAbs(std::sqrt(dx * dx + dy * dy) - 1.0) < 0.1;
        }
        return box.adjusted(-2, -2, 2, 2).contains(point)
               && !box.adjusted(2, 2, -2, -2).contains(point);
    };
    for (size_t i = 0; i < graph.edges.size(); ++i) {
        const QVector<QPointF> &points = layout.edges[i].points;
        QVERIFY(points.size() >= 4);
        QCOMPARE((points.size() - 1) % 3, 0);
        const diagram::Edge &edge = graph.edges[i];
        QVERIFY2(touches(size_t(edge.from), points.first()), qPrintable(QString::number(i)));
        QVERIFY2(touches(size_t(edge.to), points.last()), qPrintable(QString::number(i)));
    }
}

QTEST_GUILESS_MAIN(TestDiagramGraph)
#include "tst_diagram_graph.moc"
