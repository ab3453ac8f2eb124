// The plot of a long run: a repressilator simulated for SIM_TIME seconds at
// STEP-second samples, shown in the plot window as the window shows it. A
// 2 ms timer on the main thread gives the longest freeze from the start of
// the run to the first paint of the plot; the process's resident memory is
// read before the window opens (after a small plot was shown and closed),
// with the plot shown, and after it closed. In the same run the baseline:
// the same samples decimated and drawn into a picture of the same size with
// QPainter alone. The plot runs its own simulation, as
// the window's does, so the time shown includes the run's.
// Usage: bench_plot [SIM_TIME [STEP]]

#include "bench/bench_support.h"
#include "plot/plot_window.h"
#include "simulate/simulation.h"
#include "support/network_fixture.h"

#include <QApplication>
#include <QChart>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr int kTickMs = 2;
const QSize kPlotSize(900, 600);

long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

kinetics::Network repressilator(double sim_time, double step)
{
    return fixture::System()
        .species("LacI", 1.0)
        .species("TetR")
        .species("CI")
        .gene("ExpressTetR", {}, {"LacI"}, "TetR")
        .gene("ExpressCI", {}, {"TetR"}, "CI")
        .gene("ExpressLacI", {}, {"CI"}, "LacI")
        .times(step, sim_time)
        .network();
}

// The decimated lines drawn as polylines: what any plot has to do at least.
double paintAloneMs(const simulate::ResultTable &table)
{
    QElapsedTimer timer;
    timer.start();
    const simulate::Traces traces = simulate::decimate(table);
    QImage picture(kPlotSize, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const double end = table.times.empty() ? 1.0 : table.times.back();
    for (const simulate::Trace &trace : traces.lines) {
        const double high = std::max(1e-12, *std::max_element(trace.values.begin(),
                                                               trace.values.end()));
        QPainterPath path;
        for (size_t i = 0; i < trace.times.size(); ++i) {
            const QPointF point(trace.times[i] / end * kPlotSize.width(),
                                (1.0 - trace.values[i] / high) * kPlotSize.height());
            if (i == 0)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
        painter.drawPath(path);
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const double sim_time = argc > 1 ? std::atof(argv[1]) : 10000.0;
    const double step = argc > 2 ? std::atof(argv[2]) : 10.0;
    const kinetics::Network network = repressilator(sim_time, step);
    const simulate::Outcome outcome = simulate::run(network);
    if (!outcome.finished()) {
        std::fprintf(stderr, "bench_plot: %s\n", qPrintable(outcome.message));
        return 1;
    }
    const double alone_ms = paintAloneMs(outcome.table);
    const auto settle = [&application] {
        // The deferred deletes and whatever the chart's items posted.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            application.processEvents();
        }
    };
    // What Qt Charts keeps once it has drawn a first plot (fonts, caches) is
    // not the plot's: a small plot is shown and closed first.
    {
        auto *first = new PlotWindow(QStringLiteral("Warm-up"));
        first->setAttribute(Qt::WA_DeleteOnClose);
        first->resize(kPlotSize);
        first->show();
        first->showTable(simulate::run(repressilator(10, 1)).table);
        first->grab();
        first->close();
        settle();
    }
    const long before_kib = residentKiB();

    auto *window = new PlotWindow(QStringLiteral("Repressilator"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(kPlotSize);
    window->show();
    application.processEvents();

    // From the table handed over to the first paint of the chart.
    double longest_gap_ms = 0, shown_ms = 0;
    bool painted = false;
    {
        QElapsedTimer clock;
        qint64 last = 0;
        QEventLoop loop;
        QTimer ticker;
        ticker.setInterval(kTickMs);
        QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest_gap_ms = std::max(longest_gap_ms, double(now - last) / 1e6);
            last = now;
            if (painted) {
                shown_ms = double(now) / 1e6;
                loop.quit();
            }
        });
        // As the window does: the plot simulates in the background, then draws.
        QObject::connect(window, &PlotWindow::simulationFinished, &loop, [&] {
            window->repaint();
            window->grab();
            painted = true;
        });
        QTimer::singleShot(0, &loop, [&] {
            clock.start();
            ticker.start();
            window->simulate(network);
        });
        loop.exec();
    }
    const long shown_kib = residentKiB();
    window->close();
    settle();
    const long after_kib = residentKiB();

    std::printf("%9.0f %6.2f %7zu %10.0f %10.0f %9.1f %9.0f %8.1f %9.1f %9.1f %6.3f\n", sim_time,
                step, outcome.table.rowCount(), longest_gap_ms, shown_ms, alone_ms,
                longest_gap_ms / alone_ms, before_kib / 1024.0, shown_kib / 1024.0,
                after_kib / 1024.0, double(after_kib) / double(before_kib));
    return 0;
}
