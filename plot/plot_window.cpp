#include "plot/plot_window.h"

#include "engines/ngspice_engine.h"
#include "engines/preview_engine.h"
#include "engines/registry.h"
#include "io/whole_file.h"
#include "plot/palette.h"
#include "ui_plot_window.h"

#include <QBuffer>
#include <QCheckBox>
#include <QChart>
#include <QFileDialog>
#include <QFileInfo>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>
#include <QValueAxis>

#include <algorithm>
#include <array>
#include <cmath>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// A hidden line's legend entry stays, dimmed, so it can be clicked back.
constexpr qreal kHiddenLabelOpacity = 0.35;

using plot::kLineWidth;
using plot::paletteColor;

// Ticks every 1, 2 or 5 times a power of ten, about this many to a span.
constexpr double kTicksPerSpan = 6.0;

double roundTickInterval(double span)
{
    const double raw = span / kTicksPerSpan;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0})
        if (raw <= factor * magnitude * (1.0 + 1e-9))
            return factor * magnitude;
    return 10.0 * magnitude;
}

// Holds the axis to a few ticks, however its range changes, until roundTicks
// gives it an interval for the new span: an interval meant for another span
// would have it lay out span / interval ticks and labels.
void holdTicks(QValueAxis *axis)
{
    axis->setTickType(QValueAxis::TicksFixed);
}

// Ticks on the multiples of a round interval, whatever the zoom made the range.
void roundTicks(QValueAxis *axis)
{
    const double span = axis->max() - axis->min();
    if (!(span > 0.0) || !std::isfinite(span))
        return;
    const double interval = roundTickInterval(span);
    const int decimals = std::max(0, int(-std::floor(std::log10(interval) + 1e-9)));
    // The interval first: dynamic ticks at an old interval could be many.
    axis->setTickAnchor(0.0);
    axis->setTickInterval(interval);
    axis->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
    axis->setTickType(QValueAxis::TicksDynamic);
}

QString withExtension(const QString &path, const QString &extension)
{
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + extension;
}

void dim(QLegendMarker *marker, bool dimmed)
{
    QColor color = marker->labelBrush().color();
    color.setAlphaF(dimmed ? kHiddenLabelOpacity : 1.0);
    marker->setLabelBrush(color);
}

} // namespace

PlotWindow::PlotWindow(const QString &system_name, QWidget *parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::PlotWindow>()), system(system_name)
{
    ui->setupUi(this);
    setWindowTitle(tr("Simulation of %1").arg(system_name));

    auto *plot = new QChart;
    plot->setAnimationOptions(QChart::NoAnimation);
    plot->legend()->setAlignment(Qt::AlignRight);
    time_axis = new QValueAxis(plot);
    time_axis->setTitleText(tr("Time (s)"));
    concentration_axis = new QValueAxis(plot);
    concentration_axis->setTitleText(tr("Concentration"));
    plot->addAxis(time_axis, Qt::AlignBottom);
    plot->addAxis(concentration_axis, Qt::AlignLeft);
    // The view lets go of the chart it was made with instead of deleting it.
    QChart *placeholder = ui->chartView->chart();
    ui->chartView->setChart(plot);
    delete placeholder;
    ui->chartView->setRubberBand(QChartView::RectangleRubberBand);
    ui->chartView->setRenderHint(QPainter::Antialiasing);
    ui->progressBar->setRange(0, 100);

    // Each axis's own ticks only: a zoom moves one axis, then the other, and
    // the other's old interval is only good for its old range.
    connect(time_axis, &QValueAxis::rangeChanged, this, &PlotWindow::timeRangeChanged);
    connect(concentration_axis, &QValueAxis::rangeChanged, this,
            [this] { roundTicks(concentration_axis); });
    connect(ui->messengersBox, &QCheckBox::toggled, this, &PlotWindow::applyMessengerVisibility);
    connect(ui->resetZoomButton, &QPushButton::clicked, this, &PlotWindow::resetZoom);
    connect(ui->exportCsvButton, &QPushButton::clicked, this, &PlotWindow::askCsvPath);
    connect(ui->exportPngButton, &QPushButton::clicked, this, &PlotWindow::askPngPath);
    connect(ui->cancelButton, &QPushButton::clicked, &runner, &engines::Runner::cancel);
    connect(&runner, &engines::Runner::progressChanged, this, &PlotWindow::showProgress);
    connect(&runner, &engines::Runner::finished, this, &PlotWindow::runFinished);
    connect(ui->cancelButton, &QPushButton::clicked, &spice_runner, &engines::Runner::cancel);
    connect(&spice_runner, &engines::Runner::progressChanged, this, &PlotWindow::showProgress);
    connect(&spice_runner, &engines::Runner::finished, this, &PlotWindow::spiceFinished);
    spice_box = new QCheckBox(tr("Show ngspice"), this);
    spice_box->setObjectName(QStringLiteral("ngspiceBox"));
    spice_box->setToolTip(tr("Draw ngspice's run of the same circuit, dotted, over the preview"));
    spice_box->setChecked(true);
    spice_box->setVisible(false);
    ui->commandLayout->insertWidget(1, spice_box);
    connect(spice_box, &QCheckBox::toggled, this, &PlotWindow::applyNgspiceVisibility);
    setRunning(false);
    ui->exportCsvButton->setEnabled(false);
    ui->exportPngButton->setEnabled(false);
}

PlotWindow::~PlotWindow()
{
#ifdef __GLIBC__
    // The run's thread and the chart's items leave their freed memory in
    // glibc's heaps; once the chart has gone too, it goes back to the system.
    QTimer::singleShot(0, [] { malloc_trim(0); });
#endif
}

QChart *PlotWindow::chart() const
{
    return ui->chartView->chart();
}

void PlotWindow::simulate(kinetics::Network network)
{
    simulateWith(*engines::find(engines::kPreview), std::move(network));
}

void PlotWindow::simulateWith(const engines::Engine &engine, kinetics::Network network)
{
    if (runner.isRunning())
        return;
    showTable({});
    ui->statusLabel->setText(tr("Simulating..."));
    ui->progressBar->setValue(0);
    setRunning(true);
    runner.start(engine, std::move(network), system.toStdString());
}

void PlotWindow::runFinished()
{
    setRunning(false);
    engines::Result outcome = runner.takeResult();
    if (!outcome.finished()) {
        ui->statusLabel->setText(outcome.message);
        emit simulationFinished(false);
        return;
    }
    showTable(std::move(outcome.table));
    emit simulationFinished(true);
    if (spice_pending) {
        ui->statusLabel->setText(tr("Simulating with ngspice..."));
        ui->progressBar->setValue(0);
        setRunning(true);
        spice_floor = spice::differenceFloor(*spice_pending);
        spice_runner.start(*engines::find(engines::kNgspice), std::move(*spice_pending),
                           system.toStdString());
        spice_pending.reset();
    }
}

void PlotWindow::simulateWithNgspice(kinetics::Network network)
{
    if (runner.isRunning() || spice_runner.isRunning())
        return;
    spice_pending = network;
    simulate(std::move(network));
}

void PlotWindow::spiceFinished()
{
    setRunning(false);
    const engines::Result outcome = spice_runner.takeResult();
    if (!outcome.finished()) {
        ui->statusLabel->setText(outcome.status == engines::Result::Status::Cancelled
                                     ? tr("The ngspice run was cancelled.")
                                     : outcome.message);
        emit ngspiceFinished(false);
        return;
    }
    showNgspice(outcome.table);
    emit ngspiceFinished(true);
}

void PlotWindow::showNgspice(const simulate::ResultTable &table)
{
    for (QLineSeries *line : spice_lines) {
        chart()->removeSeries(line);
        delete line;
    }
    spice_lines.clear();
    const simulate::Traces traces = simulate::decimate(table);
    for (std::size_t c = 0; c < traces.columns.size() && c < lines.size(); ++c) {
        const simulate::Trace &trace = traces.lines[c];
        QList<QPointF> points;
        points.reserve(qsizetype(trace.times.size()));
        for (std::size_t i = 0; i < trace.times.size(); ++i)
            points.append({trace.times[i], trace.values[i]});
        auto *line = new QLineSeries;
        line->setName(tr("%1 (ngspice)").arg(QString::fromStdString(traces.columns[c])));
        QPen pen(lines[c]->pen().color(), kLineWidth);
        pen.setStyle(Qt::DotLine);
        line->setPen(pen);
        line->replace(points);
        chart()->addSeries(line);
        line->attachAxis(time_axis);
        line->attachAxis(concentration_axis);
        // The legend lists each species once; the toggle shows or hides all of these.
        for (QLegendMarker *marker : chart()->legend()->markers(line))
            marker->setVisible(false);
        spice_lines.push_back(line);
    }
    spice_difference = spice::largestDifference(samples, table, spice_floor);
    spice_box->setVisible(true);
    applyNgspiceVisibility();
    if (spice_difference)
        ui->statusLabel->setText(
            tr("%n samples. Largest difference between ngspice and the preview: %1 (%2 at %3 s).",
               nullptr, int(samples.rowCount()))
                .arg(spice_difference->relative, 0, 'g', 3)
                .arg(QString::fromStdString(spice_difference->column))
                .arg(spice_difference->time));
}

bool PlotWindow::ngspiceShown() const
{
    return spice_box->isChecked();
}

void PlotWindow::setNgspiceShown(bool shown)
{
    spice_box->setChecked(shown);
}

void PlotWindow::applyNgspiceVisibility()
{
    for (std::size_t c = 0; c < spice_lines.size(); ++c) {
        spice_lines[c]->setVisible(spice_box->isChecked() && lines[c]->isVisible());
        // Showing a line shows its legend entry again.
        for (QLegendMarker *marker : chart()->legend()->markers(spice_lines[c]))
            marker->setVisible(false);
    }
}

void PlotWindow::showProgress(int percent)
{
    ui->progressBar->setValue(percent);
}

void PlotWindow::setRunning(bool running)
{
    ui->progressBar->setVisible(running);
    ui->cancelButton->setVisible(running);
    ui->exportCsvButton->setEnabled(!running && !lines.empty() && samples.rowCount() > 0);
    ui->exportPngButton->setEnabled(!running && !lines.empty());
}

void PlotWindow::showTable(simulate::ResultTable table)
{
    samples = std::move(table);
    drawn = simulate::decimate(samples);
    drawTraces();
}

void PlotWindow::showTraces(simulate::Traces traces)
{
    samples = {};
    samples.columns = traces.columns;
    samples.messenger = traces.messenger;
    samples.protein = traces.protein;
    drawn = std::move(traces);
    drawTraces();
}

void PlotWindow::drawTraces()
{
    // Attaching a line may widen the axes before resetZoom sets their ticks.
    holdTicks(time_axis);
    holdTicks(concentration_axis);
    chart()->removeAllSeries();
    lines.clear();
    spice_lines.clear();
    spice_difference.reset();
    if (spice_box)
        spice_box->setVisible(false);
    std::vector<QColor> colors(drawn.columns.size());
    std::size_t next_color = 0;
    for (std::size_t c = 0; c < drawn.columns.size(); ++c)
        if (!drawn.messenger[c])
            colors[c] = paletteColor(next_color++);
    for (std::size_t c = 0; c < drawn.columns.size(); ++c)
        if (drawn.messenger[c])
            colors[c] = drawn.protein[c] >= 0 ? colors[std::size_t(drawn.protein[c])]
                                               : paletteColor(next_color++);
    for (std::size_t c = 0; c < drawn.columns.size(); ++c) {
        const simulate::Trace &trace = drawn.lines[c];
        QList<QPointF> points;
        points.reserve(qsizetype(trace.times.size()));
        for (std::size_t i = 0; i < trace.times.size(); ++i)
            points.append({trace.times[i], trace.values[i]});
        auto *line = new QLineSeries;
        line->setName(QString::fromStdString(drawn.columns[c]));
        QPen pen(colors[c], kLineWidth);
        if (drawn.messenger[c])
            pen.setStyle(Qt::DashLine);
        line->setPen(pen);
        line->replace(points);
        chart()->addSeries(line);
        line->attachAxis(time_axis);
        line->attachAxis(concentration_axis);
        lines.push_back(line);
        for (QLegendMarker *marker : chart()->legend()->markers(line))
            connect(marker, &QLegendMarker::clicked, this,
                    [this, marker] { toggleFromLegend(marker); });
    }
    applyMessengerVisibility();
    resetZoom();
    const bool plotted = !lines.empty();
    ui->exportCsvButton->setEnabled(plotted && samples.rowCount() > 0);
    ui->exportPngButton->setEnabled(plotted);
    ui->statusLabel->setText(plotted && samples.rowCount() > 0
                                 ? tr("%n samples.", nullptr, int(samples.rowCount()))
                                 : QString());
}

void PlotWindow::toggleFromLegend(QLegendMarker *marker)
{
    QAbstractSeries *line = marker->series();
    line->setVisible(!line->isVisible());
    // Hiding a line hides its marker too; the marker stays to bring it back.
    marker->setVisible(true);
    dim(marker, !line->isVisible());
    applyNgspiceVisibility();
}

bool PlotWindow::messengersShown() const
{
    return ui->messengersBox->isChecked();
}

void PlotWindow::setMessengersShown(bool shown)
{
    ui->messengersBox->setChecked(shown);
}

void PlotWindow::applyMessengerVisibility()
{
    const bool shown = messengersShown();
    for (std::size_t c = 0; c < lines.size(); ++c) {
        if (!samples.messenger[c])
            continue;
        lines[c]->setVisible(shown);
        for (QLegendMarker *marker : chart()->legend()->markers(lines[c])) {
            marker->setVisible(shown);
            dim(marker, false);
        }
    }
    applyNgspiceVisibility();
}

void PlotWindow::resetZoom()
{
    // A deep zoom's interval on the whole range would make ticks without bound.
    holdTicks(time_axis);
    holdTicks(concentration_axis);
    chart()->zoomReset();
    double end = 1e-12, low = 0.0, high = 0.0;
    for (const simulate::Trace &trace : drawn.lines) {
        if (!trace.times.empty())
            end = std::max(end, trace.times.back());
        for (double value : trace.values) {
            low = std::min(low, value);
            high = std::max(high, value);
        }
    }
    if (drawn.lines.empty() || drawn.lines.front().times.empty())
        end = 1.0;
    // The integrator's rounding leaves specks below zero; they are not worth an axis label.
    if (low < 0.0 && -low < 1e-6 * high)
        low = 0.0;
    time_axis->setRange(0.0, end);
    concentration_axis->setRange(low, high > low ? low + (high - low) * 1.05 : low + 1.0);
    concentration_axis->applyNiceNumbers();
    // An unchanged range sends no signal to round its ticks.
    timeRangeChanged();
    roundTicks(concentration_axis);
}

bool PlotWindow::exportCsv(const QString &path, QString *error) const
{
    return simulate::writeCsv(samples, path,
                              messengersShown() ? simulate::Messengers::Included
                                                : simulate::Messengers::Omitted,
                              error);
}

// Zooming moves the range to wherever the rubber band ended.
void PlotWindow::timeRangeChanged()
{
    roundTicks(time_axis);
    chart()->setTitle(tr("%1, %2 s to %3 s")
                          .arg(system, QString::number(time_axis->min(), 'g', 6),
                               QString::number(time_axis->max(), 'g', 6)));
}

QByteArray PlotWindow::pngBytes() const
{
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!ui->chartView->grab().save(&buffer, "PNG"))
        return {};
    return encoded;
}

bool PlotWindow::exportPng(const QString &path, QString *error) const
{
    // Encoded in memory first, so a full disk fails the write and not the encoder.
    const QByteArray encoded = pngBytes();
    const QString problem = !encoded.isEmpty()
                                ? whole_file::write(path, encoded)
                                : whole_file::failure(path, tr("the picture could not be encoded"));
    if (error)
        *error = problem;
    return problem.isEmpty();
}

QString PlotWindow::askExportPath(const QString &caption, const QString &filter,
                                  const QString &extension)
{
    return withExtension(QFileDialog::getSaveFileName(this, caption, QString(), filter),
                         extension);
}

void PlotWindow::askCsvPath()
{
    const QString path = askExportPath(tr("Export CSV"), tr("CSV files (*.csv)"),
                                       QStringLiteral("csv"));
    if (path.isEmpty())
        return;
    QString error;
    if (!exportCsv(path, &error))
        QMessageBox::warning(this, tr("Export CSV"), error);
}

void PlotWindow::askPngPath()
{
    const QString path = askExportPath(tr("Export PNG"), tr("PNG images (*.png)"),
                                       QStringLiteral("png"));
    if (path.isEmpty())
        return;
    QString error;
    if (!exportPng(path, &error))
        QMessageBox::warning(this, tr("Export PNG"), error);
}
