#include "app/plot_window.h"
#include "support/network_fixture.h"

#include <QChart>
#include <QCheckBox>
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
    table.values = {1, 0, 0, 1, 0.5, 0.25};
    return table;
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
    void simulatesOffTheGuiThread();
    void cancelLeavesNoPlot();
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
    QTRY_COMPARE(visibleMarkers(window.chart()), 2);
    const auto bottom = window.chart()->axes(Qt::Horizontal);
    const auto left = window.chart()->axes(Qt::Vertical);
    QCOMPARE(bottom.size(), 1);
    QCOMPARE(left.size(), 1);
    QCOMPARE(bottom.first()->titleText(), QString("Time (s)"));
    QCOMPARE(left.first()->titleText(), QString("Concentration"));
    QCOMPARE(qobject_cast<QValueAxis *>(bottom.first())->max(), 2.0);
    auto *line = qobject_cast<QLineSeries *>(window.chart()->series().at(1));
    QCOMPARE(line->points(), (QList<QPointF>{{0, 0}, {2, 0.5}}));
}

void TestPlotWindow::messengersToggle()
{
    PlotWindow window("S");
    window.show(); // markers count as visible once the legend has laid them out
    window.showTable(smallTable());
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
    emit lacI->clicked();
    QVERIFY(!window.chart()->series().at(0)->isVisible());
    QTRY_VERIFY(lacI->isVisible()); // still there to be clicked back
    QCOMPARE(visibleSeries(window.chart()), 1);
    emit lacI->clicked();
    QVERIFY(window.chart()->series().at(0)->isVisible());
    QCOMPARE(visibleSeries(window.chart()), 2);
}

void TestPlotWindow::exports_data()
{
    QTest::addColumn<bool>("messengers");
    QTest::addColumn<QByteArray>("csv");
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
    QVERIFY(window.exportPng(dir.filePath("out.png")));
    const QImage picture(dir.filePath("out.png"));
    QVERIFY(!picture.isNull());
    QVERIFY(picture.width() > 100 && picture.height() > 100);
}

void TestPlotWindow::simulatesOffTheGuiThread()
{
    fixture::System s;
    s.species("A", 1).species("P").gene("G", {"A"}, {}, "P").times(1, 50);
    PlotWindow window("S");
    QSignalSpy finished(&window, &PlotWindow::simulationFinished);
    window.simulate(s.network());
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().first().toBool(), true);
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
    QVERIFY(cancel->isVisible());
    cancel->click();
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY(window.chart()->series().isEmpty());
    QVERIFY(!cancel->isVisible());
    QVERIFY(!window.findChild<QPushButton *>("exportCsvButton")->isEnabled());
}

QTEST_MAIN(TestPlotWindow)
#include "tst_plot_window.moc"
