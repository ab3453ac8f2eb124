#include "app/lazy_parts_loader.h"
#include "io/model_file.h"
#include "kinetics/model_network.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

Q_DECLARE_METATYPE(BackEndEntry)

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
    void everyBackEndWritesAsTheCommandLine_data();
    void everyBackEndWritesAsTheCommandLine();
    void plotWindowSimulatesForItsParent_data();
    void plotWindowSimulatesForItsParent();
    void diagramIsLaidOutThroughTheModule();

private:
    // The back end's answer, waited for with events answered.
    QString exported(const QString &back_end, const QByteArray &model_text, const QString &system,
                     const QString &path) const
    {
        QFuture<QString> future =
            parts->exportModel(back_end, model_text, system, path, TOLVANE_PATTERN_DIR);
        while (!future.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return future.result();
    }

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
    QCOMPARE(exported("sbml", model_file::text(example), "Receiver", path), QString());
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
    const QString refused = exported("sbml", model_file::text(example), "Nothing", path);
    QVERIFY2(refused.contains("Nothing"), qPrintable(refused));
    QVERIFY(!QFile::exists(path));

    const QString garbled = exported("sbml", "{", "Receiver", path);
    QVERIFY(!garbled.isEmpty());
    QVERIFY(!QFile::exists(path));
    const QString unnamed = exported("sbml", model_file::text(example), QString(), path);
    QVERIFY2(unnamed.contains("sbml"), qPrintable(unnamed));
    QVERIFY(!QFile::exists(path));
    const QString unknown = exported("no-such-format", model_file::text(example), "Receiver", path);
    QVERIFY2(unknown.contains("no-such-format"), qPrintable(unknown));
    QVERIFY(!QFile::exists(path));

    kinetics::BuildResult built = kinetics::networkOf(example, *example.findSystem("Receiver"));
    QVERIFY(built.ok());
    QWidget owner;
    QString error;
    QVERIFY(!parts->openPlot("no-such-engine", "Receiver", std::move(built.network), &owner, &error));
    QVERIFY2(error.contains("no-such-engine"), qPrintable(error));
    QVERIFY(owner.children().isEmpty());

    const SbmlReading reading = parts->importSbml(QStringLiteral(TOLVANE_EXAMPLE_MODEL));
    QVERIFY(!reading.ok());
    QVERIFY(reading.model_text.isEmpty());
}

// Whatever the back end, the module writes what tolvane-cli export writes
// from the same file: a picture starts as its format does, anything else is
// the command line's bytes, file by file for the design's folder.
void TestLazyParts::everyBackEndWritesAsTheCommandLine_data()
{
    QTest::addColumn<BackEndEntry>("entry");
    const std::vector<BackEndEntry> entries = parts->backEnds();
    QVERIFY(entries.size() >= 7);
    for (const BackEndEntry &entry : entries)
        QTest::newRow(qPrintable(entry.name)) << entry;
}

void TestLazyParts::everyBackEndWritesAsTheCommandLine()
{
    QFETCH(BackEndEntry, entry);
    QVERIFY(!entry.description.isEmpty());
    const QString ours = scratch.filePath(entry.name + "-window" + entry.extension);
    const QString theirs = scratch.filePath(entry.name + "-cli" + entry.extension);
    QCOMPARE(exported(entry.name, model_file::text(example), "Receiver", ours), QString());

    QProcess cli;
    cli.setProcessEnvironment([] {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        return environment;
    }());
    cli.start(TOLVANE_CLI, {"export", entry.name, TOLVANE_EXAMPLE_MODEL, "--system", "Receiver",
                            "-o", theirs, "--patterns", TOLVANE_PATTERN_DIR});
    QVERIFY(cli.waitForFinished(60000));
    QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());

    const auto bytes = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    if (entry.extension == ".png") {
        QVERIFY(bytes(ours).startsWith("\x89PNG\r\n"));
    } else if (entry.extension == ".svg") {
        QVERIFY(bytes(ours).contains("<svg"));
    } else if (entry.extension.isEmpty()) {
        const QStringList files = QDir(theirs).entryList(QDir::Files);
        QVERIFY(!files.isEmpty());
        QCOMPARE(QDir(ours).entryList(QDir::Files), files);
        for (const QString &file : files)
            QVERIFY2(bytes(QDir(ours).filePath(file)) == bytes(QDir(theirs).filePath(file)),
                     qPrintable(file));
    } else {
        QVERIFY(!bytes(theirs).isEmpty());
        QCOMPARE(bytes(ours), bytes(theirs));
    }
}

void TestLazyParts::plotWindowSimulatesForItsParent_data()
{
    QTest::addColumn<QString>("engine");
    // The two the window's Simulation menu names.
    QTest::newRow("preview") << "preview";
    QTest::newRow("ngspice") << "ngspice";
}

void TestLazyParts::plotWindowSimulatesForItsParent()
{
    QFETCH(QString, engine);
    const SystemRequest *receiver = example.findSystem("Receiver");
    QVERIFY(receiver);
    kinetics::BuildResult built = kinetics::networkOf(example, *receiver);
    QVERIFY2(built.ok(), qPrintable(built.error));

    QWidget owner;
    QString error;
    QWidget *plot = parts->openPlot(engine, "Receiver", std::move(built.network), &owner, &error);
    QVERIFY2(plot, qPrintable(error));
    QCOMPARE(plot->parent(), &owner);
    QVERIFY(plot->isVisible());
    QSignalSpy finished(plot, SIGNAL(simulationFinished(bool)));
    QSignalSpy spiced(plot, SIGNAL(ngspiceFinished(bool)));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    QCOMPARE(finished.first().first().toBool(), true);
    if (engine == "ngspice") {
        QTRY_COMPARE_WITH_TIMEOUT(spiced.size(), 1, 60000);
        QCOMPARE(spiced.first().first().toBool(), true);
    }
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
