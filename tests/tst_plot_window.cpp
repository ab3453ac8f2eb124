/*
 * Drives a PlotWindow as a user would and reads back its chart, axes, title and exported files.
 * Most tests hand it a ready table through showTable(), so the expected values are known in
 * advance. The last three start real simulations, which finish later and report through a signal
 * the test waits for. Helpers count what is visible or record how many ticks an axis would draw.
 * Legend markers and the results of a run arrive through the event loop, so such checks retry or
 * wait instead of looking once.
 */
#include "plot/plot_window.h"
#include "support/modal_driver.h"
#include "support/network_fixture.h"

#include <QChart>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QImage>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPushButton>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QtTest>

namespace {

// Two species and a messenger RNA, two samples, values written by hand.
simulate::ResultTable smallTable()
{
    simulate::ResultTable table;
    table.times = {0, 2};
    table.columns = {"LacI", "GFP", "mRNA_GFP"};
    table.messenger = {false, false, true};
    // For a messenger column this is the index of its protein's column, here 1 for GFP; a
    // protein's own column has -1.
    table.protein = {-1, -1, 1};
    // Values are stored row by row, one row per time: 1, 0, 0 at 0 s and 1, 0.5, 0.25 at 2 s.
    table.values = {1, 0, 0, 1, 0.5, 0.25};
    return table;
}

// Returns null when no series has the name, so callers must pass the name of a column they put in
// the table.
QLineSeries *lineNamed(const QChart *chart, const QString &name)
{
    for (QAbstractSeries *series : chart->series())
        if (series->name() == name)
            return qobject_cast<QLineSeries *>(series);
    return nullptr;
}

// A tick interval is round when it is 1, 2 or 5 times a power of ten.
bool isRound(double interval)
{
    // Divides out the power of ten, which leaves a number from 1 up to 10: for 0.02 the logarithm
    // is about -1.7, its floor -2, and 0.02 / 0.01 gives 2. The interval must be above zero.
    const double scaled = interval / std::pow(10.0, std::floor(std::log10(interval)));
    // 10 is in the list because rounding in the logarithm can put an exact power of ten just below
    // its whole exponent, which gives about 10 instead of 1.
    for (double round : {1.0, 2.0, 5.0, 10.0})
        if (std::abs(scaled - round) < 1e-9)
            return true;
    return false;
}

int visibleSeries(const QChart *chart)
{
    int visible = 0;
    for (const QAbstractSeries *series : chart->series())
        visible += series->isVisible() ? 1 : 0;
    return visible;
}

int visibleMarkers(const QChart *chart)
{
    int visible = 0;
    for (const QLegendMarker *marker : chart->legend()->markers())
        visible += marker->isVisible() ? 1 : 0;
    return visible;
}

// An unreadable file gives an empty text, so a comparison with the expected content fails.
QByteArray fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestPlotWindow : public QObject
{
    Q_OBJECT

private slots:
    void linesAndAxes();
    void messengersToggle();
    void legendShowsAndHides();
    void exports_data();
    void exports();
    void exportsAddTheirExtension_data();
    void exportsAddTheirExtension();
    void coloursAndDashes();
    void roundTicksAtEveryZoom_data();
    void roundTicksAtEveryZoom();
    void ticksStayFewWhateverTheRange_data();
    void ticksStayFewWhateverTheRange();
    void titleNamesSystemAndTimes();
    void drawsADecimatedCopy();
    void simulatesOffTheGuiThread();
    void cancelLeavesNoPlot();
    void ngspiceOverThePreview();
};

void TestPlotWindow::linesAndAxes()
{
    PlotWindow window("S");
    window.show(); // markers count as visible once the legend has laid them out
    window.showTable(smallTable());
    QCOMPARE(window.chart()->series().size(), 3);
    QCOMPARE(window.chart()->series().at(1)->name(), QString("GFP"));
    // Messenger RNAs start hidden.
    QCOMPARE(visibleSeries(window.chart()), 2);
    // The legend is laid out by later events, so the check is repeated while the event loop runs.
    QTRY_COMPARE(visibleMarkers(window.chart()), 2);
    const auto bottom = window.chart()->axes(Qt::Horizontal);
    const auto left = window.chart()->axes(Qt::Vertical);
    QCOMPARE(bottom.size(), 1);
    QCOMPARE(left.size(), 1);
    QCOMPARE(bottom.first()->titleText(), QString("Time (s)"));
    QCOMPARE(left.first()->titleText(), QString("Concentration"));
    QCOMPARE(qobject_cast<QValueAxis *>(bottom.first())->max(), 2.0);
    auto *line = qobject_cast<QLineSeries *>(window.chart()->series().at(1));
    // The points pair each time with the second column: 0 from the first row and 0.5 from the
    // second.
    QCOMPARE(line->points(), (QList<QPointF>{{0, 0}, {2, 0.5}}));
}

void TestPlotWindow::messengersToggle()
{
    PlotWindow window("S");
    window.show(); // markers count as visible once the legend has laid them out
    window.showTable(smallTable());
    // The check box is used to show the messenger RNAs and the setter to hide them, so both ways
    // of switching are covered.
    window.findChild<QCheckBox *>("messengersBox")->click();
    QVERIFY(window.messengersShown());
    QCOMPARE(visibleSeries(window.chart()), 3);
    QTRY_COMPARE(visibleMarkers(window.chart()), 3);
    window.setMessengersShown(false);
    QCOMPARE(visibleSeries(window.chart()), 2);
}

void TestPlotWindow::legendShowsAndHides()
{
    PlotWindow window("S");
    window.show(); // markers count as visible once the legend has laid them out
    window.showTable(smallTable());
    QLegendMarker *lacI = window.chart()->legend()->markers(window.chart()->series().at(0)).first();
    // Emitting the signal takes the place of a mouse click on the legend.
    emit lacI->clicked();
    QVERIFY(!window.chart()->series().at(0)->isVisible());
    // Qt Charts hides a marker along with its series, so the window has to show it again, or a
    // hidden line could not be brought back.
    QTRY_VERIFY(lacI->isVisible()); // still there to be clicked back
    // Two lines are visible at the start, as the messenger RNA is hidden; without LacI only GFP is
    // left.
    QCOMPARE(visibleSeries(window.chart()), 1);
    emit lacI->clicked();
    QVERIFY(window.chart()->series().at(0)->isVisible());
    QCOMPARE(visibleSeries(window.chart()), 2);
}

void TestPlotWindow::exports_data()
{
    QTest::addColumn<bool>("messengers");
    QTest::addColumn<QByteArray>("csv");
    // The CSV follows what is shown: with messenger RNAs hidden, their column is missing from the
    // header and from each row.
    QTest::newRow("species") << false << QByteArray("time,LacI,GFP\n0,1,0\n2,1,0.5\n");
    QTest::newRow("with messenger RNAs")
        << true << QByteArray("time,LacI,GFP,mRNA_GFP\n0,1,0,0\n2,1,0.5,0.25\n");
}

void TestPlotWindow::exports()
{
    QFETCH(bool, messengers);
    QFETCH(QByteArray, csv);
    QTemporaryDir dir;
    PlotWindow window("S");
    window.resize(640, 480);
    window.showTable(smallTable());
    window.setMessengersShown(messengers);
    QString error;
    QVERIFY2(window.exportCsv(dir.filePath("out.csv"), &error), qPrintable(error));
    QCOMPARE(fileText(dir.filePath("out.csv")), csv);
    QVERIFY2(window.exportPng(dir.filePath("out.png"), &error), qPrintable(error));
    // Loading the file again proves that it holds a readable picture, not merely that something
    // was written.
    const QImage picture(dir.filePath("out.png"));
    QVERIFY(!picture.isNull());
    QVERIFY(picture.width() > 100 && picture.height() > 100);

    // The folder does not exist, so the export must return false and give a message that starts
    // with the full path.
    QVERIFY(!window.exportPng(dir.filePath("no_such_folder/out.png"), &error));
    QVERIFY2(error.startsWith("Cannot write " + dir.filePath("no_such_folder/out.png")),
             qPrintable(error));
}

void TestPlotWindow::exportsAddTheirExtension_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    // An extension is added only when the typed name has none, so "samples.txt" keeps its own even
    // when CSV is exported.
    QTest::newRow("CSV without") << "exportCsvButton" << "samples" << "samples.csv";
    QTest::newRow("CSV with") << "exportCsvButton" << "samples.csv" << "samples.csv";
    QTest::newRow("CSV with another") << "exportCsvButton" << "samples.txt" << "samples.txt";
    QTest::newRow("PNG without") << "exportPngButton" << "plot" << "plot.png";
    QTest::newRow("PNG with") << "exportPngButton" << "plot.png" << "plot.png";
}

void TestPlotWindow::exportsAddTheirExtension()
{
    QFETCH(QString, button);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QTemporaryDir dir;
    PlotWindow window("S");
    window.resize(640, 480);
    window.show();
    window.showTable(smallTable());
    ModalDriver driver;
    const QString target = dir.filePath(typed);
    // The step has to be registered before the click, because the click opens a modal dialog and
    // does not return until it is closed. The path is captured by value.
    driver.then<QFileDialog>([target](QFileDialog &dialog) {
        // This is the object name of the name field in Qt's own file dialog; a native dialog has
        // no such child.
        auto *name = dialog.findChild<QLineEdit *>("fileNameEdit");
        QVERIFY(name);
        name->setText(target);
        QTest::keyClick(name, Qt::Key_Return);
    });

    window.findChild<QPushButton *>(button)->click();

    QVERIFY(driver.allStepsTaken());
    // No message box may have appeared, such as one reporting a failed export.
    QVERIFY(driver.takeBoxes().isEmpty());
    // Comparing the whole listing shows that exactly one file was written, and under the expected
    // name.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
}

// Species solid, each its own colour; a messenger RNA dashed in its protein's.
void TestPlotWindow::coloursAndDashes()
{
    simulate::ResultTable table;
    table.times = {0, 1};
    table.columns = {"LacI", "TetR", "Gfp", "mRNA_TetR", "mRNA_Gfp"};
    table.messenger = {false, false, false, true, true};
    // Columns 3 and 4 point to columns 1 and 2, so mRNA_TetR belongs to TetR and mRNA_Gfp to Gfp.
    // LacI has no messenger, so a match by mere position among the proteins would give wrong
    // colours.
    table.protein = {-1, -1, -1, 1, 2};
    // Two times by five columns make ten values; their size does not matter to this test.
    table.values = std::vector<double>(10, 1.0);
    PlotWindow window("S");
    window.showTable(table);

    QList<QColor> species;
    for (const char *name : {"LacI", "TetR", "Gfp"}) {
        const QPen pen = lineNamed(window.chart(), name)->pen();
        QCOMPARE(pen.style(), Qt::SolidLine);
        // Each colour is compared with those already seen, so two species sharing one fail at the
        // second name.
        QVERIFY2(!species.contains(pen.color()), name);
        species << pen.color();
    }
    for (const auto &[messenger, protein] :
         {std::pair{"mRNA_TetR", "TetR"}, std::pair{"mRNA_Gfp", "Gfp"}}) {
        const QPen pen = lineNamed(window.chart(), messenger)->pen();
        QCOMPARE(pen.style(), Qt::DashLine);
        QCOMPARE(pen.color(), lineNamed(window.chart(), protein)->pen().color());
    }
}

void TestPlotWindow::roundTicksAtEveryZoom_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("interval"); // about six ticks to the span, worked out by hand
    // The intervals agree with a sixth of the span taken up to the next 1, 2 or 5 times a power of
    // ten. Here 42.7 / 6 is about 7.1, which gives 10, and in the third row 0.07 / 6 is about
    // 0.0117, which gives 0.02.
    QTest::newRow("4.6 to 47.3") << 4.6 << 47.3 << 10.0;
    QTest::newRow("0 to 1") << 0.0 << 1.0 << 0.2;
    QTest::newRow("0 to 0.07") << 0.0 << 0.07 << 0.02;
    QTest::newRow("100 to 1100") << 100.0 << 1100.0 << 200.0;
    QTest::newRow("0.31 to 0.33") << 0.31 << 0.33 << 0.005;
}

void TestPlotWindow::roundTicksAtEveryZoom()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(double, interval);
    PlotWindow window("S");
    window.resize(640, 480);
    window.show();
    window.showTable(smallTable());
    auto *time = qobject_cast<QValueAxis *>(window.chart()->axes(Qt::Horizontal).first());
    auto *concentration = qobject_cast<QValueAxis *>(window.chart()->axes(Qt::Vertical).first());

    // The range is set on the axis itself, so the window has to notice the change and choose a new
    // interval.
    time->setRange(low, high);
    QCOMPARE(time->tickType(), QValueAxis::TicksDynamic);
    // With the anchor at 0, ticks fall on multiples of the interval: 10, 20, 30 and 40 for the
    // first row, although the range starts at 4.6.
    QCOMPARE(time->tickAnchor(), 0.0);
    QVERIFY(qFuzzyCompare(time->tickInterval(), interval));

    // A rubber band over the middle of the plot area.
    const QRectF area = window.chart()->plotArea();
    // The margins are uneven on purpose of the check: 58 % of the width and 42 % of the height
    // remain, so neither axis ends on a round number.
    window.chart()->zoomIn(area.adjusted(area.width() * 0.23, area.height() * 0.31,
                                         -area.width() * 0.19, -area.height() * 0.27));
    for (QValueAxis *axis : {time, concentration}) {
        QCOMPARE(axis->tickType(), QValueAxis::TicksDynamic);
        QCOMPARE(axis->tickAnchor(), 0.0);
        QVERIFY2(isRound(axis->tickInterval()), qPrintable(QString::number(axis->tickInterval())));
        // This is the span divided by the interval, which need not be a whole number.
        const double ticks = (axis->max() - axis->min()) / axis->tickInterval();
        QVERIFY2(ticks >= 2.5 && ticks <= 15, qPrintable(QString::number(ticks)));
    }
}

// The most ticks an axis's settings make at any moment: dynamic ticks come
// every interval over the range, fixed ones as many as they are.
class TickWatch
{
public:
    // Looks at the axis after each signal that can change its number of ticks, so it also sees
    // states in between, such as a new range with the old interval. The connections last as long
    // as the axis and hold a pointer to this object, so a watch must stay in place and alive while
    // its axis can still change.
    explicit TickWatch(QValueAxis *axis) : axis(axis)
    {
        const auto look = [this] { most = std::max(most, ticksNow()); };
        QObject::connect(axis, &QValueAxis::minChanged, axis, look);
        QObject::connect(axis, &QValueAxis::maxChanged, axis, look);
        QObject::connect(axis, &QValueAxis::tickTypeChanged, axis, look);
        QObject::connect(axis, &QValueAxis::tickIntervalChanged, axis, look);
        QObject::connect(axis, &QValueAxis::tickCountChanged, axis, look);
    }
    double ticksNow() const
    {
        if (axis->tickType() == QValueAxis::TicksFixed)
            return axis->tickCount();
        // A dynamic axis without a positive interval counts as infinitely many ticks, so it fails
        // any limit.
        return axis->tickInterval() > 0 ? (axis->max() - axis->min()) / axis->tickInterval()
                                        : INFINITY;
    }
    // The highest number seen after a signal; the settings the axis has when the watch is made are
    // not counted.
    double most = 0;

private:
    // Not owned; the axis belongs to the chart.
    QValueAxis *axis;
};

// Samples from 0 to `end` seconds rising to `top`: a straight line, two columns.
simulate::ResultTable rampTable(double end, double top, int rows)
{
    simulate::ResultTable table;
    table.columns = {"A", "B"};
    table.messenger = {false, false};
    table.protein = {-1, -1};
    for (int i = 0; i < rows; ++i) {
        // Runs from 0 to exactly 1, so the last time equals `end`, which the test compares with
        // the axis. At least two rows are needed, as one would divide zero by zero.
        const double share = double(i) / (rows - 1);
        table.times.push_back(end * share);
        table.values.push_back(top * share);
        // The second column falls as the first rises, so both ends of the value range occur in the
        // first and in the last row.
        table.values.push_back(top * (1 - share));
    }
    return table;
}

void TestPlotWindow::ticksStayFewWhateverTheRange_data()
{
    QTest::addColumn<double>("end");
    QTest::addColumn<double>("top");
    // Four lengths with three heights give twelve rows, with spans from a billionth to a trillion.
    for (double end : {1e-6, 1.0, 1e4, 1e9})
        for (double top : {1e-9, 1.0, 1e12})
            QTest::newRow(qPrintable(QStringLiteral("%1 s, up to %2").arg(end).arg(top)))
                << end << top;
}

// A plot is first drawn empty while its run goes, as the window's is, then
// with the samples; then zoomed deep into, zoomed out and reset. No moment
// may give an axis more than a few ticks, or the chart lays out that many.
void TestPlotWindow::ticksStayFewWhateverTheRange()
{
    QFETCH(double, end);
    QFETCH(double, top);
    PlotWindow window("S");
    window.resize(640, 480);
    window.show();
    window.showTable({});
    // The pointers are used again after the next showTable(), so the window has to keep the same
    // axis objects when it gets a new table.
    auto *time = qobject_cast<QValueAxis *>(window.chart()->axes(Qt::Horizontal).first());
    auto *concentration = qobject_cast<QValueAxis *>(window.chart()->axes(Qt::Vertical).first());
    // The watches start on the empty plot, so the first thing they record is the jump from its
    // scale to that of the samples, where an old interval could meet a much larger range.
    TickWatch time_ticks(time), concentration_ticks(concentration);

    window.showTable(rampTable(end, top, 1001));
    QCOMPARE(time->max(), end);
    // Each zoom keeps the middle tenth of both directions, so six of them leave about a millionth
    // of the range. The plot area is read again each time, as new axis labels can change its size.
    for (int zoom = 0; zoom < 6; ++zoom) {
        const QRectF area = window.chart()->plotArea();
        window.chart()->zoomIn(area.adjusted(area.width() * 0.45, area.height() * 0.45,
                                             -area.width() * 0.45, -area.height() * 0.45));
    }
    window.chart()->zoomOut();
    // zoomOut() goes back only part of the way; the button has to restore the full range of the
    // samples.
    window.findChild<QPushButton *>("resetZoomButton")->click();
    QCOMPARE(time->min(), 0.0);
    QCOMPARE(time->max(), end);
    // Round ticks, about six to the span (2 to 15 leaves room for rounding).
    QVERIFY2(time_ticks.most <= 15, qPrintable(QString::number(time_ticks.most)));
    QVERIFY2(concentration_ticks.most <= 15,
             qPrintable(QString::number(concentration_ticks.most)));
    QCOMPARE(time->tickType(), QValueAxis::TicksDynamic);
    // The upper limit alone would also accept an axis with hardly a tick, so the final state is
    // checked for too few as well.
    QVERIFY(time_ticks.ticksNow() >= 2.5);
}

void TestPlotWindow::titleNamesSystemAndTimes()
{
    PlotWindow window("Toggle");
    window.showTable(smallTable());
    QCOMPARE(window.chart()->title(), QString("Toggle, 0 s to 2 s"));
    // The title has to follow the visible range and not the table, so a zoom changes the times it
    // names.
    qobject_cast<QValueAxis *>(window.chart()->axes(Qt::Horizontal).first())->setRange(0.5, 1.5);
    QCOMPARE(window.chart()->title(), QString("Toggle, 0.5 s to 1.5 s"));
}

// A hundred thousand samples of a sine: the line holds a bounded copy that
// still reaches the highest and the lowest sample; the window keeps every
// sample for the CSV.
void TestPlotWindow::drawsADecimatedCopy()
{
    constexpr int kRows = 100000;
    simulate::ResultTable table;
    table.columns = {"X"};
    table.messenger = {false};
    table.protein = {-1};
    for (int i = 0; i < kRows; ++i) {
        table.times.push_back(i * 0.1);
        table.values.push_back(std::sin(i * 0.1));
    }
    PlotWindow window("S");
    // The table is moved into the window, so the test reads the samples back from window.table()
    // from here on.
    window.showTable(std::move(table));
    const QList<QPointF> points = qobject_cast<QLineSeries *>(window.chart()->series().first())
                                      ->points();
    // The limit leaves room for two points per bucket and one for each end, and it does not grow
    // with the number of samples.
    QVERIFY(points.size() <= 2 * int(simulate::kTraceBuckets) + 2);
    double low = 0, high = 0;
    for (const QPointF &point : points) {
        low = std::min(low, point.y());
        high = std::max(high, point.y());
    }
    const std::vector<double> &values = window.table().values;
    // Every nth sample or an average per bucket would miss the peaks; the drawn line has to
    // contain the extreme samples themselves.
    QCOMPARE(high, *std::max_element(values.begin(), values.end()));
    QCOMPARE(low, *std::min_element(values.begin(), values.end()));
    QCOMPARE(points.first(), QPointF(0, 0));
    // The last sample is kept too, so the line ends at the table's last time, 9999.9 s.
    QCOMPARE(points.last().x(), (kRows - 1) * 0.1);
    QCOMPARE(window.table().rowCount(), std::size_t(kRows));
}

void TestPlotWindow::simulatesOffTheGuiThread()
{
    fixture::System s;
    s.species("A", 1).species("P").gene("G", {"A"}, {}, "P").times(1, 50);
    PlotWindow window("S");
    // The spy is made before the run starts, so the signal cannot be missed.
    QSignalSpy finished(&window, &PlotWindow::simulationFinished);
    window.simulate(s.network());
    // wait() runs the event loop, through which the result comes back to the window, and gives up
    // after 10 seconds.
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().first().toBool(), true);
    // One sample per second from 0 to 50 s, both ends included, makes 51.
    QCOMPARE(window.table().rowCount(), std::size_t(51));
    QCOMPARE(window.chart()->series().size(), 3); // A, P, mRNA_P
    QVERIFY(window.findChild<QPushButton *>("exportCsvButton")->isEnabled());
}

void TestPlotWindow::cancelLeavesNoPlot()
{
    // A million samples: far longer than the click takes.
    fixture::System s;
    s.species("A", 1).species("P").gene("G", {"A"}, {}, "P").times(0.001, 1000);
    PlotWindow window("S");
    window.show();
    QSignalSpy finished(&window, &PlotWindow::simulationFinished);
    window.simulate(s.network());
    auto *cancel = window.findChild<QPushButton *>("cancelButton");
    // The button has to be there as soon as simulate() returns, while the run is still going.
    QVERIFY(cancel->isVisible());
    cancel->click();
    // A cancelled run still reports its end, with false as the argument, so a caller that waits
    // for the signal is not left hanging.
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY(window.chart()->series().isEmpty());
    QVERIFY(!cancel->isVisible());
    // There is no table to write, so the export stays disabled.
    QVERIFY(!window.findChild<QPushButton *>("exportCsvButton")->isEnabled());
}

// The preview, then ngspice: its dotted lines over the preview's, a toggle
// that hides them, and the largest difference, within the agreement goal.
void TestPlotWindow::ngspiceOverThePreview()
{
    fixture::System s;
    s.species("A", 1).species("P").gene("G", {"A"}, {}, "P").times(1, 50);
    PlotWindow window("S");
    QSignalSpy spiced(&window, &PlotWindow::ngspiceFinished);
    window.simulateWithNgspice(s.network());
    // The wait is longer than for the preview alone, because it covers the preview and the ngspice
    // run after it.
    QVERIFY(spiced.wait(30000));
    QCOMPARE(spiced.first().first().toBool(), true);
    QCOMPARE(window.chart()->series().size(), 6); // A, P, mRNA_P, each twice
    const auto difference = window.ngspiceDifference();
    // The difference may be absent, so this check has to come before it is read.
    QVERIFY(difference);
    QVERIFY2(difference->relative <= 1e-3, qPrintable(QString::number(difference->relative)));
    QVERIFY(window.findChild<QLabel *>("statusLabel")->text().contains("ngspice"));
    // Counts the visible ngspice lines by the ending of their names, which tells them from the
    // preview's.
    const auto dotted = [&window] {
        int shown = 0;
        for (QAbstractSeries *series : window.chart()->series())
            if (series->isVisible() && series->name().endsWith("(ngspice)"))
                ++shown;
        return shown;
    };
    // Messenger RNAs start hidden and their ngspice lines with them, so all three dotted lines
    // show only after this call.
    window.setMessengersShown(true);
    QCOMPARE(dotted(), 3);
    window.setNgspiceShown(false);
    QCOMPARE(dotted(), 0);
}

// Widgets and charts need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(TestPlotWindow)
#include "tst_plot_window.moc"
