#include "io/model_file.h"
#include "model/model.h"
#include "support/scratch_dir.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QXmlStreamReader>
#include <QtTest>

// tolvane-cli diagram with no display at all: the SVG read back as XML must
// hold every node's text and one mark per edge of the kind the model gives
// it, counted by hand; the PNG must be a picture; a refused command writes
// nothing.
class TestDiagramExport : public QObject
{
    Q_OBJECT

private slots:
    void svgHoldsTheNetwork_data();
    void svgHoldsTheNetwork();
    void pngIsAPicture();
    void refusedCommandsWriteNothing_data();
    void refusedCommandsWriteNothing();
};

namespace {

struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// The command line tool with neither a display nor a platform named.
Run runCli(const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    QProcess cli;
    cli.setProcessEnvironment(environment);
    cli.start(TOLVANE_CLI, arguments);
    Run run;
    if (!cli.waitForFinished(60000) || cli.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = cli.exitCode();
    run.out = QString::fromLocal8Bit(cli.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(cli.readAllStandardError());
    return run;
}

// What the SVG shows: its texts, and its paths sorted by what they draw.
struct Drawn
{
    QStringList texts;
    int curves = 0;       // edges: unfilled paths with Bézier segments
    int dashed = 0;       // of which dashed
    int filled_heads = 0; // arrowheads: activates, produces, forms the complex
    int open_heads = 0;   // binds
    int bars = 0;         // T-bars: represses, microRNA represses
    QString error;
};

Drawn readSvg(const QString &path)
{
    Drawn drawn;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        drawn.error = "cannot open " + path;
        return drawn;
    }
    QXmlStreamReader xml(&file);
    // The attributes of the groups the reader is inside.
    QList<QXmlStreamAttributes> groups;
    const auto inherited = [&](const QString &name) {
        for (int i = groups.size() - 1; i >= 0; --i)
            if (groups[i].hasAttribute(name))
                return groups[i].value(name).toString();
        return QString();
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("g"))
            groups.removeLast();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("g")) {
            groups << xml.attributes();
        } else if (xml.name() == QLatin1String("text")) {
            drawn.texts << xml.readElementText().trimmed();
        } else if (xml.name() == QLatin1String("polyline")) {
            if (xml.attributes().value("points").split(' ', Qt::SkipEmptyParts).size() == 2)
                ++drawn.bars;
        } else if (xml.name() == QLatin1String("path")) {
            const QString d = xml.attributes().value("d").toString();
            const bool filled = inherited("fill") != QLatin1String("none");
            const QStringList points = d.split(QRegularExpression("[ML]"), Qt::SkipEmptyParts);
            if (d.contains('C') && !filled) {
                ++drawn.curves;
                if (!inherited("stroke-dasharray").isEmpty())
                    ++drawn.dashed;
            } else if (!d.contains('C') && points.size() >= 3 && points.size() <= 4
                       && inherited("fill") == QLatin1String("#ffffff")) {
                ++drawn.open_heads;
            } else if (!d.contains('C') && points.size() >= 3 && points.size() <= 4 && filled) {
                ++drawn.filled_heads;
            }
        }
    }
    if (xml.hasError())
        drawn.error = xml.errorString();
    drawn.texts.sort();
    return drawn;
}

QStringList sorted(QStringList texts)
{
    texts.sort();
    return texts;
}

// A model with a name too long to draw whole.
QString longNameModel(const QString &folder)
{
    Model model;
    model.addSpecies("AVeryLongSpeciesNameIndeed", 1.5);
    model.addSpecies("Product", 0.0);
    ReactionRequest request;
    request.name = "Make";
    request.inputs = {"AVeryLongSpeciesNameIndeed"};
    request.product = "Product";
    model.addReaction(request);
    const QString path = folder + "/long.json";
    const QString problem = model_file::save(model, path);
    if (!problem.isEmpty())
        qWarning("%s", qPrintable(problem));
    return problem.isEmpty() ? path : QString();
}

} // namespace

void TestDiagramExport::svgHoldsTheNetwork_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("marks"); // curves, dashed, filled, open, bars

    const QStringList quorum{"LuxR", "1", "AHL", "0", "LuxR_AHL", "0", "LacI", "0", "Gfp", "0",
                             "SenseAHL", "ExpressGfp", "gene"};
    QTest::newRow("quorum receiver") << QString(TOLVANE_EXAMPLE_MODEL) << QString() << quorum
                                     << QList<int>{6, 0, 3, 2, 1};
    // AHL and LacI are driven: their mark stands in place of their initial value.
    QTest::newRow("quorum receiver, its system marked")
        << QString(TOLVANE_EXAMPLE_MODEL) << "Receiver"
        << QStringList{"LuxR", "1", "AHL", "[driven]", "LuxR_AHL", "0", "LacI", "[driven]",
                       "Gfp", "0", "SenseAHL", "ExpressGfp", "gene"}
        << QList<int>{6, 0, 3, 2, 1};
    QTest::newRow("every reaction form")
        << QString(TOLVANE_TEST_DATA_DIR "/sbml/every_shape.json") << "Everything"
        << QStringList{"Ara", "0.5", "Bcd", "0.25", "TetR", "[driven]", "miR1", "0.1", "miR2",
                       "[driven]", "Pro", "0", "Qsr", "0.3", "Cpx", "0", "Dim", "0", "Spare",
                       "7", "Express", "gene", "Leak", "gene", "Repress", "gene", "Bind", "Pair"}
        << QList<int>{16, 2, 8, 4, 4};
    QTest::newRow("a long name, elided") << "long" << QString()
        << QStringList{QStringLiteral("AVeryLongSpecie\u2026"), "1.5", "Product", "0", "Make", "gene"}
        << QList<int>{2, 0, 2, 0, 0};
}

void TestDiagramExport::svgHoldsTheNetwork()
{
    QFETCH(QString, model);
    QFETCH(QString, system);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, marks);
    ScratchDir scratch(ScratchDir::NoOutputTree);
    if (model == "long")
        model = longNameModel(scratch.path());
    QStringList arguments{"diagram", model, "-o", "out.svg"};
    if (!system.isEmpty())
        arguments << "--system" << system;
    const Run run = runCli(arguments);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QString("diagram written to out.svg\n"));
    const Drawn drawn = readSvg("out.svg");
    QCOMPARE(drawn.error, QString());
    QCOMPARE(drawn.texts, sorted(texts));
    QCOMPARE((QList<int>{drawn.curves, drawn.dashed, drawn.filled_heads, drawn.open_heads,
                         drawn.bars}),
             marks);
}

void TestDiagramExport::pngIsAPicture()
{
    ScratchDir scratch(ScratchDir::NoOutputTree);
    const Run run = runCli({"diagram", TOLVANE_EXAMPLE_MODEL, "-o", "out.png"});
    QCOMPARE(run.status, 0);
    QImage picture("out.png");
    QVERIFY(!picture.isNull());
    // Seven nodes side by side in at least four ranks: wider than tall, and
    // more than white.
    QVERIFY(picture.width() > picture.height());
    QVERIFY(picture.width() >= 400);
    int dark = 0;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2)
            dark += qGray(picture.pixel(x, y)) < 100;
    QVERIFY(dark > 100);
}

void TestDiagramExport::refusedCommandsWriteNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    const QString example = TOLVANE_EXAMPLE_MODEL;
    QTest::newRow("no picture suffix") << QStringList{"diagram", example, "-o", "out.pdf"}
                                       << "diagram writes a .svg or a .png file.";
    QTest::newRow("no -o") << QStringList{"diagram", example}
                           << "diagram takes one model file, at most one --system and one -o.";
    QTest::newRow("unknown system")
        << QStringList{"diagram", example, "--system", "Nothing", "-o", "out.svg"} << "Nothing";
    QTest::newRow("missing model") << QStringList{"diagram", "absent.json", "-o", "out.svg"}
                                   << "absent.json";
}

void TestDiagramExport::refusedCommandsWriteNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    ScratchDir scratch(ScratchDir::NoOutputTree);
    const Run run = runCli(arguments);
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(error), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    QCOMPARE(QDir(".").entryList(QDir::Files), QStringList());
}

QTEST_GUILESS_MAIN(TestDiagramExport)
#include "tst_diagram_export.moc"
