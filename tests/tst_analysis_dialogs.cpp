#include "dialogs/ensemble_dialog.h"
#include "dialogs/scan_dialog.h"
#include "dialogs/sensitivity_dialog.h"
#include "dialogs/steady_state_dialog.h"
#include "io/sbml_import.h"
#include "kinetics/model_network.h"
#include "model/system_request.h"
#include "plot/analysis_plots.h"
#include "support/network_fixture.h"
#include "support/widget_steps.h"
#include "support/window_session.h"

#include <QAction>
#include <QAreaSeries>
#include <QChart>
#include <QLineSeries>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <random>

using namespace widget_steps;

namespace {

// One gene, expressed at a constant rate: m = ktr (1 + basal) / dmRNA and
// Gfp = ktl m / dP at rest.
const QByteArray kModel = R"({"format": "tolvane-model", "version": 2,
  "species": [{"name": "Gfp", "initial_value": 0}],
  "reactions": [
    {"name": "ExpressGfp", "kind": "synthesis", "activators": [], "repressors": [],
     "microRNAs": [], "product": "Gfp", "one_step": false,
     "constants": {"Ka": 0.2, "Kr": 0.02, "na": 2, "nr": -2, "ktr": 0.3, "ktl": 0.7,
                   "dmRNA": 0.2, "dP": 0.05, "basal": 0.01}}],
  "systems": [{"name": "One", "reactions": ["ExpressGfp"], "driven": [],
               "simulation_time": 100, "step_time": 0.5}]})";

double logUniform(std::mt19937_64 &random, double low, double high)
{
    std::uniform_real_distribution<double> u(0.0, 1.0);
    return std::exp(std::log(low) + u(random) * (std::log(high) - std::log(low)));
}

bool close(double a, double b, double share)
{
    return std::abs(a - b) <= share * std::max(std::abs(a), std::abs(b)) + 1e-12;
}

// A gene activated by A, held at `level`: at rest P = ktl ktr (basal + share) / (kdm kdp),
// the share A^n / (Ka^n + A^n).
double activatedProtein(const kinetics::SynthesisConstants &k, double level, double Ka)
{
    const double share = std::pow(level, k.na) / (std::pow(Ka, k.na) + std::pow(level, k.na));
    return k.ktl * k.ktr * (k.basal + share) / (k.kdm * k.kdp);
}

kinetics::Network activatedGene(const kinetics::SynthesisConstants &k, double level)
{
    return fixture::System().species("A", level).species("P", 0.0).gene("g", {"A"}, {}, "P", {}, k)
        .network();
}

kinetics::SynthesisConstants drawnGene(std::mt19937_64 &random)
{
    kinetics::SynthesisConstants k = fixture::geneConstants();
    k.Kxa = logUniform(random, 1e-3, 1e3);
    k.na = logUniform(random, 0.5, 8.0);
    k.ktr = logUniform(random, 1e-3, 1e3);
    k.ktl = logUniform(random, 1e-3, 1e3);
    k.kdm = logUniform(random, 1e-3, 1e2);
    k.kdp = logUniform(random, 1e-3, 1e2);
    k.basal = logUniform(random, 1e-4, 1.0);
    return k;
}

// The points of the line of that name in the chart.
QList<QPointF> linePoints(const QChart &chart, const QString &name)
{
    for (QAbstractSeries *series : chart.series())
        if (auto *line = qobject_cast<QLineSeries *>(series); line && line->name() == name)
            return line->points();
    return {};
}

// Runs the dialog as Run does and waits for its answer; whether it answered.
bool runAndWait(AnalysisDialog &dialog, int timeout = 60000)
{
    QSignalSpy ended(&dialog, &AnalysisDialog::analysisFinished);
    dialog.run();
    if (ended.isEmpty() && !ended.wait(timeout))
        return false;
    return ended.first().first().toBool();
}

int column(const QTableWidget &table, const QString &header)
{
    for (int c = 0; c < table.columnCount(); ++c)
        if (table.horizontalHeaderItem(c)->text() == header)
            return c;
    return -1;
}

} // namespace

// The analyses' dialogs: each request reaches its analysis off the window's
// thread, and what the dialog and its pictures show agrees with closed forms.
class TestAnalysisDialogs : public QObject, private WindowSession
{
    Q_OBJECT

private slots:
    void analyseMenuOpensSteadyStates();
    void steadyStateTableIsTheClosedForm();
    void repressilatorOscillatesAtThePublishedPeriod();
    void scanCurveIsTheClosedForm();
    void scanHeatMapIsTheClosedForm();
    void ensembleMeanAndHistogramArePoisson();
    void cancelStopsAnEnsemble();
    void sensitivitiesOfOneStepGene();
    void refusedRequestsSayWhy();
    void heatMapPutsHighValuesTopRight();
};

// Analyse > Steady States on the one remembered system: its dialog, a run,
// and the table's Gfp the closed form's.
void TestAnalysisDialogs::analyseMenuOpensSteadyStates()
{
    openSession();
    QTemporaryDir scratch;
    const QString path = scratch.filePath("model.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kModel);
    file.close();
    QVERIFY(window->openModelFile(path));
    driver->then<QInputDialog>([](QInputDialog &choice) {
        QCOMPARE(choice.comboBoxItems(), QStringList{"One"});
        chooseItem(choice, "One");
    });
    window->findChild<QAction *>("steadyStateAction")->trigger();
    QList<SteadyStateDialog *> dialogs;
    QTRY_COMPARE((dialogs = window->findChildren<SteadyStateDialog *>()).size(), 1);
    SteadyStateDialog &dialog = *dialogs.first();
    QCOMPARE(dialog.windowTitle(), QString("Steady states of One"));
    QVERIFY(runAndWait(dialog));
    const QTableWidget &table = *dialog.table();
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(table.item(0, 0)->text(), QString("stable"));
    const double gfp = table.item(0, column(table, "Gfp"))->text().toDouble();
    QVERIFY2(close(gfp, 0.7 * 0.3 * 1.01 / (0.2 * 0.05), 1e-5), qPrintable(QString::number(gfp)));
    // The slower loss leads: -dP.
    QVERIFY(table.item(0, 1)->text().startsWith(QStringLiteral("-0.05")));
    // Stable: no run asked where it goes.
    QVERIFY(dialog.oscillations().empty());
    QVERIFY(dialog.oscillationText().isEmpty());
    dialog.close();
    closeSession();
}

void TestAnalysisDialogs::steadyStateTableIsTheClosedForm()
{
    std::mt19937_64 random(381);
    for (int sample = 0; sample < 6; ++sample) {
        const kinetics::SynthesisConstants k = drawnGene(random);
        const double level = logUniform(random, 1e-3, 1e3);
        SteadyStateDialog dialog("G", activatedGene(k, level), nullptr);
        dialog.setRandomStarts(2);
        QVERIFY2(runAndWait(dialog), qPrintable(dialog.statusText()));
        const QTableWidget &table = *dialog.table();
        QCOMPARE(table.rowCount(), 1);
        const double shown = table.item(0, column(table, "P"))->text().toDouble();
        const double expected = activatedProtein(k, level, k.Kxa);
        // Six digits shown.
        QVERIFY2(close(shown, expected, 1e-5),
                 qPrintable(QStringLiteral("sample %1: %2, expected %3").arg(sample).arg(shown).arg(expected)));
    }
}

// Elowitz and Leibler's repressilator: one fixed point, unstable through a
// complex pair, and the run around it swings at the published model's
// period, 7,521 s (125.35 minutes).
void TestAnalysisDialogs::repressilatorOscillatesAtThePublishedPeriod()
{
    sbml_import::Import imported = sbml_import::read(
        QStringLiteral(TOLVANE_TEST_DATA_DIR "/sbml/published/BIOMD0000000012.xml"));
    QVERIFY2(imported.ok(), qPrintable(imported.error));
    SystemRequest request;
    request.name = "published";
    for (const Reaction &r : imported.model->reactionStore())
        request.reactions.push_back(r.name);
    request.simulation_time = 3000.0 * 60.0;
    request.step_time = 15.0;
    kinetics::BuildResult built = kinetics::networkOf(*imported.model, request);
    QVERIFY2(built.ok(), qPrintable(built.error));
    SteadyStateDialog dialog("Repressilator", built.network, nullptr);
    dialog.setRandomStarts(3);
    QVERIFY2(runAndWait(dialog), qPrintable(dialog.statusText()));
    const QTableWidget &table = *dialog.table();
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(table.item(0, 0)->text(), QString("oscillatory"));
    bool px_found = false;
    for (const engines::SpeciesOscillation &o : dialog.oscillations())
        if (built.network.states[o.state].name == "PX") {
            px_found = true;
            QVERIFY2(std::abs(o.oscillation.period - 7521.0) <= 0.002 * 7521.0,
                     qPrintable(QString::number(o.oscillation.period)));
        }
    QVERIFY(px_found);
    QVERIFY(dialog.oscillationText().contains("PX: period 75"));
}

// A dose-response curve: P at rest over Ka on a logarithmic grid.
void TestAnalysisDialogs::scanCurveIsTheClosedForm()
{
    std::mt19937_64 random(382);
    const kinetics::SynthesisConstants k = drawnGene(random);
    const double level = logUniform(random, 1e-2, 1e2);
    ScanDialog dialog("G", activatedGene(k, level), nullptr);
    dialog.setAxis(0, "g:Ka", 1e-3, 1e3, 13, true);
    dialog.setReadout(analyse::Readout::Steady);
    QVERIFY2(runAndWait(dialog), qPrintable(dialog.statusText()));
    QCOMPARE(dialog.plots().size(), std::size_t(1));
    const QList<QPointF> points = linePoints(*dialog.plots().front()->chart(), "P");
    QCOMPARE(points.size(), 13);
    QVERIFY(close(points.front().x(), 1e-3, 1e-12));
    QVERIFY(close(points.back().x(), 1e3, 1e-12));
    for (const QPointF &p : points)
        QVERIFY2(close(p.y(), activatedProtein(k, level, p.x()), 1e-6),
                 qPrintable(QStringLiteral("Ka %1: %2, expected %3")
                                .arg(p.x()).arg(p.y()).arg(activatedProtein(k, level, p.x()))));
    // The table offered for export: a row per Ka, the readouts at full precision.
    const QList<QByteArray> rows = dialog.plots().front()->table().trimmed().split('\n');
    QCOMPARE(rows.size(), 14);
    const QList<QByteArray> header = rows.front().split(',');
    QCOMPARE(header.front(), QByteArray("g:Ka"));
    const auto p_column = header.indexOf("P_steady");
    QVERIFY(p_column > 0);
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QList<QByteArray> cells = rows[r].split(',');
        const double ka = cells[0].toDouble(), p = cells[p_column].toDouble();
        QVERIFY(close(p, activatedProtein(k, level, ka), 1e-6));
    }
}

// Two settings: Ka and the activator's level, each cell the closed form.
void TestAnalysisDialogs::scanHeatMapIsTheClosedForm()
{
    std::mt19937_64 random(383);
    const kinetics::SynthesisConstants k = drawnGene(random);
    ScanDialog dialog("G", activatedGene(k, 1.0), nullptr);
    dialog.setAxis(0, "g:Ka", 1e-2, 1e2, 7, true);
    dialog.setSecondAxisUsed(true);
    dialog.setAxis(1, "init:A", 1e-2, 1e2, 5, true);
    dialog.setReadout(analyse::Readout::Steady);
    dialog.setPictured("P");
    QVERIFY2(runAndWait(dialog), qPrintable(dialog.statusText()));
    QCOMPARE(dialog.plots().size(), std::size_t(1));
    const plot::HeatMap *map = dialog.plots().front()->heatMap();
    QVERIFY(map);
    QCOMPARE(map->xs.size(), std::size_t(7));
    QCOMPARE(map->ys.size(), std::size_t(5));
    QCOMPARE(map->values.size(), std::size_t(35));
    for (std::size_t ix = 0; ix < map->xs.size(); ++ix)
        for (std::size_t iy = 0; iy < map->ys.size(); ++iy) {
            const double expected = activatedProtein(k, map->ys[iy], map->xs[ix]);
            QVERIFY(close(map->values[ix * map->ys.size() + iy], expected, 1e-6));
        }
}

// Birth and death at rates k and d in volume V: the count is Poisson of mean
// kV/d once the start is forgotten; the band chart's mean and the
// histogram's mean lie within five standard errors of it, and the histogram
// holds every run.
void TestAnalysisDialogs::ensembleMeanAndHistogramArePoisson()
{
    const double d = 0.5, volume = 20.0, lambda = 60.0, k = lambda * d / volume;
    kinetics::SynthesisConstants c = fixture::geneConstants();
    c.basal = 0.0;
    c.ktr = k;
    c.kdp = d;
    const kinetics::Network network =
        fixture::System().species("P", 0.0).oneStepGene("g", {}, {}, "P", c).times(1.0, 30.0).network();
    EnsembleDialog dialog("B", network, nullptr);
    const int runs = 800;
    dialog.setRuns(runs);
    dialog.setVolume(volume);
    dialog.setHistogram("P", 30.0);
    QVERIFY2(runAndWait(dialog), qPrintable(dialog.statusText()));
    const auto plots = dialog.plots();
    QCOMPARE(plots.size(), std::size_t(2));
    const QList<QPointF> mean = linePoints(*plots[0]->chart(), "P");
    QVERIFY(!mean.isEmpty());
    QCOMPARE(mean.back().x(), 30.0);
    const double error = std::sqrt(lambda / runs);
    QVERIFY2(std::abs(mean.back().y() * volume - lambda) <= 5.0 * error,
             qPrintable(QString::number(mean.back().y() * volume)));
    // The histogram's bars, read back from the outline's steps.
    const auto *bars = qobject_cast<QAreaSeries *>(plots[1]->chart()->series().front());
    QVERIFY(bars);
    const QList<QPointF> outline = bars->upperSeries()->points();
    double held = 0.0, weighted = 0.0;
    for (qsizetype i = 0; i + 3 < outline.size(); i += 4) {
        const double count = outline[i + 1].y();
        held += count;
        weighted += count * (outline[i].x() + 0.5); // one molecule count per bar here
    }
    QCOMPARE(held, double(runs));
    QVERIFY2(std::abs(weighted / held - lambda) <= 5.0 * error, qPrintable(QString::number(weighted / held)));
}

// A long ensemble runs while the window's thread goes on; Cancel ends it
// with no answer and no picture.
void TestAnalysisDialogs::cancelStopsAnEnsemble()
{
    kinetics::SynthesisConstants c = fixture::geneConstants();
    c.ktr = 100.0;
    c.kdp = 1.0;
    const kinetics::Network network =
        fixture::System().species("P", 0.0).oneStepGene("g", {}, {}, "P", c).times(1.0, 1000.0).network();
    EnsembleDialog dialog("B", network, nullptr);
    dialog.setRuns(100000);
    dialog.setVolume(1000.0);
    dialog.show();
    QSignalSpy ended(&dialog, &AnalysisDialog::analysisFinished);
    dialog.run();
    QVERIFY(dialog.isRunning());
    QTest::qWait(100); // the window's thread takes events meanwhile
    QVERIFY(dialog.isRunning());
    auto *cancel = dialog.findChild<QPushButton *>("cancelButton");
    QVERIFY(cancel && cancel->isVisible());
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(ended.wait(20000));
    QCOMPARE(ended.first().first().toBool(), false);
    QCOMPARE(dialog.statusText(), QString("The ensemble was cancelled."));
    QVERIFY(dialog.plots().empty());
    QVERIFY(!cancel->isVisible());
}

// Made at rate r = ktr (1 + basal) straight into P, lost at kdp, from 0:
// P = r / kdp (1 - e^(-kdp t)), so the scaled sensitivity to ktr is 1 and to
// kdp is -1 + kdp t e^(-kdp t) / (1 - e^(-kdp t)).
void TestAnalysisDialogs::sensitivitiesOfOneStepGene()
{
    std::mt19937_64 random(384);
    kinetics::SynthesisConstants c = fixture::geneConstants();
    c.ktr = logUniform(random, 1e-2, 1e2);
    c.kdp = logUniform(random, 1e-2, 1.0);
    c.basal = logUniform(random, 1e-3, 1.0);
    const kinetics::Network network =
        fixture::System().species("P", 0.0).oneStepGene("g", {}, {}, "P", c).times(0.5, 20.0).network();
    SensitivityDialog dialog("S", network, nullptr);
    dialog.setSpecies("P");
    dialog.setScaled(true);
    QVERIFY2(runAndWait(dialog), qPrintable(dialog.statusText()));
    QCOMPARE(dialog.plots().size(), std::size_t(1));
    const QChart &chart = *dialog.plots().front()->chart();
    const QList<QPointF> to_ktr = linePoints(chart, "g:ktr");
    const QList<QPointF> to_loss = linePoints(chart, "g:dP");
    QVERIFY(!to_ktr.isEmpty());
    QVERIFY(!to_loss.isEmpty());
    for (const QPointF &p : to_ktr)
        QVERIFY2(close(p.y(), 1.0, 1e-4), qPrintable(QStringLiteral("t %1: %2").arg(p.x()).arg(p.y())));
    for (const QPointF &p : to_loss) {
        const double e = std::exp(-c.kdp * p.x());
        const double expected = -1.0 + c.kdp * p.x() * e / (1.0 - e);
        QVERIFY2(std::abs(p.y() - expected) <= 1e-4,
                 qPrintable(QStringLiteral("t %1: %2, expected %3").arg(p.x()).arg(p.y()).arg(expected)));
    }
}

void TestAnalysisDialogs::refusedRequestsSayWhy()
{
    const kinetics::Network network = activatedGene(fixture::geneConstants(), 1.0);
    ScanDialog scan("G", network, nullptr);
    scan.setAxis(0, "g:Ka", 1.0, 1e7, 5, true); // Ka reaches 1e6 at most
    QVERIFY(!runAndWait(scan));
    QVERIFY(!scan.isRunning());
    QVERIFY2(scan.statusText().contains("1e+06") || scan.statusText().contains("1e6"),
             qPrintable(scan.statusText()));
    QVERIFY(scan.plots().empty());

    EnsembleDialog ensemble("G", network, nullptr);
    ensemble.setVolume(0.0);
    QVERIFY(!runAndWait(ensemble));
    QVERIFY(!ensemble.isRunning());
    QVERIFY2(ensemble.statusText().contains("volume", Qt::CaseInsensitive),
             qPrintable(ensemble.statusText()));

    // 1,000 runs of a million samples each: more than an ensemble may hold.
    kinetics::SynthesisConstants c = fixture::geneConstants();
    EnsembleDialog huge("H",
                        fixture::System().species("P", 0.0).oneStepGene("g", {}, {}, "P", c)
                            .times(0.01, 10000.0).network(),
                        nullptr);
    huge.setRuns(1000);
    QVERIFY(!runAndWait(huge));
    QVERIFY(!huge.isRunning());
    QCOMPARE(huge.statusText(),
             QString("1000 runs of 1000001 samples each are more than the ensemble may hold."));
}

// Values growing with both settings put the highest cell at the top right,
// in the scale's highest colour, and the lowest at the bottom left.
void TestAnalysisDialogs::heatMapPutsHighValuesTopRight()
{
    plot::HeatMap map;
    map.xs = {1, 2, 3};
    map.ys = {1, 2};
    for (int ix = 0; ix < 3; ++ix)
        for (int iy = 0; iy < 2; ++iy)
            map.values.push_back(ix + 10 * iy);
    const QImage image = plot::heatMapImage(map, {600, 400});
    // Find the cells: the extreme colours' pixels.
    const QRgb high = plot::scaleColor(1.0).rgb(), low = plot::scaleColor(0.0).rgb();
    QPoint high_at(-1, -1), low_at(-1, -1);
    int high_pixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (pixel == high && ++high_pixels > 100 && high_at.x() < 0)
                high_at = {x, y};
            if (pixel == low && low_at.x() < 0 && x < image.width() / 2)
                low_at = {x, y};
        }
    QVERIFY(high_at.x() >= 0 && low_at.x() >= 0);
    QVERIFY(high_at.x() > low_at.x());
    QVERIFY(high_at.y() < low_at.y());
}

QTEST_MAIN(TestAnalysisDialogs)
#include "tst_analysis_dialogs.moc"
