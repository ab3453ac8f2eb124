#include "app/lazy_parts_loader.h"
#include "io/model_file.h"
#include "kinetics/model_network.h"

#include <QFile>
#include <QLibraryInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

// The module the program loads SBML and the plot from, loaded as the program
// loads it: models cross as model-file text and come back whole, and a file
// that is not the module is refused with a reason.
class TestLazyParts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void otherFilesAreRefused_data();
    void otherFilesAreRefused();
    void sbmlRoundTripThroughTheModule();
    void refusalsComeBackWithTheirReason();
    void plotWindowSimulatesForItsParent();
    void diagramIsLaidOutThroughTheModule();

private:
    LazyParts *parts = nullptr;
    Model example;
    QTemporaryDir scratch;
};

void TestLazyParts::initTestCase()
{
    QString error;
    parts = loadLazyParts({QStringLiteral(TOLVANE_PARTS_MODULE_FILE)}, &error);
    QVERIFY2(parts, qPrintable(error));
    model_file::Reading reading = model_file::read(QStringLiteral(TOLVANE_EXAMPLE_MODEL));
    QVERIFY2(reading.model, qPrintable(reading.error));
    example = std::move(*reading.model);
    QVERIFY(scratch.isValid());
}

void TestLazyParts::otherFilesAreRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << scratch.filePath("tolvane_parts.so") << "tolvane_parts.so";
    QTest::newRow("not a library") << QStringLiteral(TOLVANE_EXAMPLE_MODEL) << "quorum_receiver";
    // A Qt plugin of another kind loads but offers no parts.
    QTest::newRow("another plugin")
        << QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/imageformats/libqico.so"
        << "not Tolvane's SBML and plot module";
}

void TestLazyParts::otherFilesAreRefused()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    if (QTest::currentDataTag() == QByteArray("another plugin") && !QFile::exists(file))
        QSKIP("Qt's ICO plugin is not installed");
    QString error;
    QVERIFY(!loadLazyParts({file}, &error));
    QVERIFY2(error.startsWith("The SBML and plot module cannot be loaded: "), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
}

void TestLazyParts::sbmlRoundTripThroughTheModule()
{
    const QString path = scratch.filePath("receiver.xml");
    QCOMPARE(parts->exportSbml(model_file::text(example), "Receiver", path), QString());
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll().contains("<sbml"));

    // The export states the whole example, so it comes back as the same model.
    const SbmlReading reading = parts->importSbml(path);
    QVERIFY2(reading.ok(), qPrintable(reading.error));
    QCOMPARE(reading.left_out, QString());
    QCOMPARE(reading.model_text, model_file::text(example));
}

void TestLazyParts::refusalsComeBackWithTheirReason()
{
    const QString path = scratch.filePath("nothing.xml");
    const QString refused = parts->exportSbml(model_file::text(example), "Nothing", path);
    QVERIFY2(refused.contains("Nothing"), qPrintable(refused));
    QVERIFY(!QFile::exists(path));

    const QString garbled = parts->exportSbml("{", "Receiver", path);
    QVERIFY(!garbled.isEmpty());
    QVERIFY(!QFile::exists(path));

    const SbmlReading reading = parts->importSbml(QStringLiteral(TOLVANE_EXAMPLE_MODEL));
    QVERIFY(!reading.ok());
    QVERIFY(reading.model_text.isEmpty());
}

void TestLazyParts::plotWindowSimulatesForItsParent()
{
    const SystemRequest *receiver = example.findSystem("Receiver");
    QVERIFY(receiver);
    kinetics::BuildResult built = kinetics::networkOf(example, *receiver);
    QVERIFY2(built.ok(), qPrintable(built.error));

    QWidget owner;
    QWidget *plot = parts->openPlot("Receiver", std::move(built.network), &owner);
    QVERIFY(plot);
    QCOMPARE(plot->parent(), &owner);
    QVERIFY(plot->isVisible());
    QSignalSpy finished(plot, SIGNAL(simulationFinished(bool)));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    QCOMPARE(finished.first().first().toBool(), true);
}

// The graph crosses into the module and its layout comes back: a node's
// centre for each of the example's seven nodes, a path for each of its six
// edges, inside the bounds.
void TestLazyParts::diagramIsLaidOutThroughTheModule()
{
    const diagram::Graph graph = diagram::graphOf(example);
    const std::vector<QSizeF> sizes(graph.nodes.size(), QSizeF(50, 30));
    const diagram::Layout layout = parts->layOutDiagram(graph, sizes);
    QVERIFY2(layout.ok(), qPrintable(layout.error));
    QCOMPARE(layout.centres.size(), size_t(7));
    QCOMPARE(layout.edges.size(), size_t(6));
    for (const QPointF &centre : layout.centres)
        QVERIFY(layout.bounds.contains(centre));
    for (const diagram::EdgePath &edge : layout.edges)
        QVERIFY(edge.points.size() >= 4);
}

QTEST_MAIN(TestLazyParts)
#include "tst_lazy_parts.moc"
