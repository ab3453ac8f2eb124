#include "diagram/diagram_graph.h"
#include "diagram/graphviz_layout.h"
#include "io/model_file.h"
#include "model/model.h"
#include "support/synthetic_network.h"

#include <QtTest>

#include <QRandomGenerator>

#include <algorithm>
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
    void connectedPartsOfRandomGraphs_data();
    void connectedPartsOfRandomGraphs();
    void partsLaidOutAsAlone();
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

// The toggle switch twice over, under other names, and `lone` species no
// reaction names, between and after them.
Model partsAndLoneSpecies(int lone)
{
    Model model;
    for (const string &side : {string("A"), string("B")}) {
        model.addSpecies("LacI" + side, 1.0f);
        model.addSpecies("TetR" + side, 0.0f);
        for (int i = 0; i < lone / 2; ++i)
            model.addSpecies("Lone" + side + std::to_string(i), float(i % 3));
        model.addReaction(synthesis("MakeLacI" + side, {}, {"TetR" + side}, "LacI" + side));
        model.addReaction(synthesis("MakeTetR" + side, {}, {"LacI" + side}, "TetR" + side));
    }
    return model;
}

Model loneSpecies(int count)
{
    Model model;
    for (int i = 0; i < count; ++i)
        model.addSpecies("S" + std::to_string(i), 0.0f);
    return model;
}

Model fromFile(const QString &path)
{
    model_file::Reading reading = model_file::read(path);
    if (!reading.model)
        qFatal("%s", qPrintable(reading.error));
    return std::move(*reading.model);
}

// A reversible dimerisation (stoichiometry 2), an enzyme's conversion (a modifier) and
// a decay (no product), all general reactions.
Model generalNetwork()
{
    const auto require = [](const string &refusal) {
        if (!refusal.empty())
            qFatal("%s", refusal.c_str());
    };
    Model model;
    for (const char *name : {"Mono", "Dimer", "Prod", "Enz"})
        require(model.addSpecies(name, 1.0));
    const auto general = [](const char *name, std::vector<ReactionRequest::Share> reactants,
                            std::vector<ReactionRequest::Share> products,
                            std::vector<string> modifiers, RateForm form, bool reversible = false) {
        ReactionRequest request;
        request.type = GeneralType;
        request.name = name;
        request.reactants = std::move(reactants);
        request.products = std::move(products);
        request.modifiers = std::move(modifiers);
        request.form = form;
        request.reversible = reversible;
        return request;
    };
    require(model.addReaction(general("Dimerise", {{"Mono", 2}}, {{"Dimer", 1}}, {}, RateForm::MassAction, true)));
    require(model.addReaction(
        general("Convert", {{"Dimer", 1}}, {{"Prod", 3}}, {"Enz"}, RateForm::MichaelisMenten)));
    require(model.addReaction(general("Decay", {{"Prod", 1}}, {}, {}, RateForm::MassAction)));
    return model;
}

Model modelNamed(const QString &which)
{
    if (which == QLatin1String("general"))
        return generalNetwork();
    if (which == QLatin1String("toggle"))
        return toggleSwitch();
    if (which == QLatin1String("repressilator"))
        return repressilator();
    if (which == QLatin1String("synthetic"))
        return std::move(syntheticNetwork(100, 100).model);
    if (which == QLatin1String("parts"))
        return partsAndLoneSpecies(40);
    if (which == QLatin1String("lone"))
        return loneSpecies(300);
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
    case diagram::NodeKind::Process:
        return QStringLiteral("P:%1(%2)").arg(node.name, node.detail);
    }
    return {};
}

// An edge as "from MARK to": -> activates, -| represses, -/ microRNA
// represses, => produces, +> binds, *> forms the complex, cN> is consumed N
// times (<cN> when the reaction is reversible), yN> yields N, ..> modifies.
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
    case diagram::EdgeKind::Modifies: mark = "..>"; break;
    case diagram::EdgeKind::Consumes:
    case diagram::EdgeKind::Yields:
        return graph.nodes[size_t(edge.from)].name
               + QStringLiteral(" %1%2%3> ")
                     .arg(edge.both_ways ? QStringLiteral("<") : QString())
                     .arg(edge.kind == diagram::EdgeKind::Consumes ? 'c' : 'y')
                     .arg(edge.stoichiometry)
               + graph.nodes[size_t(edge.to)].name;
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
    QTest::newRow("general reactions")
        << "general"
        << QStringList{"S:Mono=1", "S:Dimer=1", "S:Prod=1", "S:Enz=1",
                       "P:Dimerise(mass action)", "P:Convert(michaelis menten)",
                       "P:Decay(mass action)"}
        << QStringList{"Mono <c2> Dimerise", "Dimerise y1> Dimer", "Dimer c1> Convert",
                       "Enz ..> Convert", "Convert y3> Prod", "Prod c1> Decay"};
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
    QTest::newRow("general reactions") << "general";
    // 200 nodes: past dot's share, laid out by sfdp.
    QTest::newRow("100 reactions") << "synthetic";
    QTest::newRow("two parts and lone species") << "parts";
    QTest::newRow("lone species only") << "lone";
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

namespace {

// The nodes reached from `start` along edges taken either way, found by a
// breadth-first walk over the edge list.
std::vector<int> reachedFrom(const diagram::Graph &graph, int start, std::vector<bool> &seen)
{
    std::vector<int> reached{start};
    seen[size_t(start)] = true;
    for (size_t next = 0; next < reached.size(); ++next)
        for (const diagram::Edge &edge : graph.edges)
            for (const auto &[a, b] : {std::pair(edge.from, edge.to), std::pair(edge.to, edge.from)})
                if (a == reached[next] && !seen[size_t(b)]) {
                    seen[size_t(b)] = true;
                    reached.push_back(b);
                }
    std::sort(reached.begin(), reached.end());
    return reached;
}

} // namespace

void TestDiagramGraph::connectedPartsOfRandomGraphs_data()
{
    QTest::addColumn<int>("nodes");
    QTest::addColumn<int>("edges");
    QTest::newRow("no node") << 0 << 0;
    QTest::newRow("no edge") << 20 << 0;
    QTest::newRow("sparse") << 60 << 25;
    QTest::newRow("about one edge a node") << 80 << 80;
    QTest::newRow("dense") << 40 << 200;
}

// The parts against a breadth-first walk from each node not yet reached.
void TestDiagramGraph::connectedPartsOfRandomGraphs()
{
    QFETCH(int, nodes);
    QFETCH(int, edges);
    QRandomGenerator random(quint32(nodes * 1000 + edges));
    for (int round = 0; round < 20; ++round) {
        diagram::Graph graph;
        graph.nodes.resize(size_t(nodes));
        for (int e = 0; e < edges; ++e)
            graph.edges.push_back({random.bounded(nodes), random.bounded(nodes),
                                   diagram::EdgeKind::Activates});
        std::vector<std::vector<int>> expected;
        std::vector<bool> seen(size_t(nodes), false);
        for (int i = 0; i < nodes; ++i)
            if (!seen[size_t(i)])
                expected.push_back(reachedFrom(graph, i, seen));
        QCOMPARE(diagram::connectedParts(graph), expected);
    }
}

// Each part keeps the shape Graphviz gives it alone, the parts do not
// overlap, and the lone species follow in the model's order, row by row.
void TestDiagramGraph::partsLaidOutAsAlone()
{
    const diagram::Graph graph = diagram::graphOf(partsAndLoneSpecies(40));
    std::vector<QSizeF> sizes(graph.nodes.size(), QSizeF(60, 30));
    const diagram::Layout layout = diagram::layOut(graph, sizes);
    QVERIFY2(layout.ok(), qPrintable(layout.error));
    const diagram::Graph alone = diagram::graphOf(toggleSwitch());
    const diagram::Layout shape =
        diagram::layOut(alone, std::vector<QSizeF>(alone.nodes.size(), QSizeF(60, 30)));
    QVERIFY2(shape.ok(), qPrintable(shape.error));
    // The reactions of side A come first, each side's edges in the order of
    // the toggle switch's own.
    for (const char *side : {"A", "B"}) {
        const auto node = [&](const diagram::NodeKind kind, const QString &name) {
            return size_t(graph.find(kind, name + QLatin1String(side)));
        };
        const size_t lac = node(diagram::NodeKind::Species, QStringLiteral("LacI"));
        for (size_t i = 0; i < alone.nodes.size(); ++i) {
            const QPointF here = layout.centres[node(alone.nodes[i].kind, alone.nodes[i].name)]
                                 - layout.centres[lac];
            const QPointF there = shape.centres[i] - shape.centres[0];
            QVERIFY2((here - there).manhattanLength() < 0.01, qPrintable(alone.nodes[i].name));
        }
        const size_t first_edge = side[0] == 'A' ? 0 : alone.edges.size();
        for (size_t e = 0; e < alone.edges.size(); ++e) {
            const QVector<QPointF> &here = layout.edges[first_edge + e].points;
            const QVector<QPointF> &there = shape.edges[e].points;
            QCOMPARE(here.size(), there.size());
            for (qsizetype p = 0; p < here.size(); ++p)
                QVERIFY((here[p] - layout.centres[lac] - (there[p] - shape.centres[0]))
                            .manhattanLength()
                        < 0.01);
        }
    }
    std::vector<QPointF> lone;
    for (size_t i = 0; i < graph.nodes.size(); ++i)
        if (graph.nodes[i].name.startsWith(QLatin1String("Lone")))
            lone.push_back(layout.centres[i]);
    QCOMPARE(lone.size(), size_t(40));
    for (size_t i = 1; i < lone.size(); ++i) {
        const bool same_row = qFuzzyCompare(lone[i].y(), lone[i - 1].y());
        QVERIFY(same_row ? lone[i].x() > lone[i - 1].x() : lone[i].y() > lone[i - 1].y());
    }
}

QTEST_GUILESS_MAIN(TestDiagramGraph)
#include "tst_diagram_graph.moc"
