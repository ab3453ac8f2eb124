/*
 * Runs one simulation at a time and draws each column of its result as a line over time, with
 * zoom, legend switches and export to CSV and PNG. simulate hands the network to the runner, whose
 * signals lead back to showProgress and runFinished; the latter shows the table or the reason
 * there is none. Column c of samples is drawn by lines[c], so showTable renews both together. The
 * messengers box governs which of those lines are seen and whether the CSV includes them.
 */
#include "app/plot_window.h"

#include "ui_plot_window.h"

#include <QChart>
#include <QFileDialog>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMessageBox>
#include <QPixmap>
#include <QValueAxis>

#include <algorithm>

namespace {

// A hidden line's legend entry stays, dimmed, so it can be clicked back.
constexpr qreal kHiddenLabelOpacity = 0.35;

void dim(QLegendMarker *marker, bool dimmed)
{
    // Changing just the alpha keeps the label's own colour, so undimming needs no stored original.
    QColor color = marker->labelBrush().color();
    color.setAlphaF(dimmed ? kHiddenLabelOpacity : 1.0);
    marker->setLabelBrush(color);
}

} // namespace

PlotWindow::PlotWindow(const QString &system_name, QWidget *parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::PlotWindow>())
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
    // The axes join the chart once, here, and outlive the lines: each new result attaches its
    // lines to the same two.
    plot->addAxis(time_axis, Qt::AlignBottom);
    plot->addAxis(concentration_axis, Qt::AlignLeft);
    // The view lets go of the chart it was made with instead of deleting it.
    QChart *placeholder = ui->chartView->chart();
    ui->chartView->setChart(plot);
    // Deleted after the view has taken the new chart, so the view does not hold a dead one in
    // between.
    delete placeholder;
    ui->chartView->setRubberBand(QChartView::RectangleRubberBand);
    ui->chartView->setRenderHint(QPainter::Antialiasing);
    ui->progressBar->setRange(0, 100);

    connect(ui->messengersBox, &QCheckBox::toggled, this, &PlotWindow::applyMessengerVisibility);
    connect(ui->resetZoomButton, &QPushButton::clicked, this, &PlotWindow::resetZoom);
    connect(ui->exportCsvButton, &QPushButton::clicked, this, &PlotWindow::askCsvPath);
    connect(ui->exportPngButton, &QPushButton::clicked, this, &PlotWindow::askPngPath);
    // The click goes straight to the runner; the window's controls change when runFinished is
    // called.
    connect(ui->cancelButton, &QPushButton::clicked, &runner, &SimulationRunner::cancel);
    connect(&runner, &SimulationRunner::progressChanged, this, &PlotWindow::showProgress);
    connect(&runner, &SimulationRunner::finished, this, &PlotWindow::runFinished);
    setRunning(false);
    ui->exportCsvButton->setEnabled(false);
    ui->exportPngButton->setEnabled(false);
}

PlotWindow::~PlotWindow() = default;

QChart *PlotWindow::chart() const
{
    return ui->chartView->chart();
}

void PlotWindow::simulate(kinetics::Network network)
{
    // A call during a run is ignored and its network dropped; the running simulation goes on.
    if (runner.isRunning())
        return;
    // Clears the old plot. It also empties the status line, so the "Simulating..." text has to be
    // set after it.
    showTable({});
    ui->statusLabel->setText(tr("Simulating..."));
    ui->progressBar->setValue(0);
    setRunning(true);
    runner.start(std::move(network));
}

void PlotWindow::runFinished()
{
    // The lines were cleared when the run began, so this leaves both export buttons off. A
    // finished run turns them on through showTable; a failed one keeps them off.
    setRunning(false);
    simulate::Outcome outcome = runner.takeOutcome();
    if (!outcome.finished()) {
        ui->statusLabel->setText(outcome.message);
        emit simulationFinished(false);
        return;
    }
    showTable(std::move(outcome.table));
    emit simulationFinished(true);
}

void PlotWindow::showProgress(int percent)
{
    ui->progressBar->setValue(percent);
}

void PlotWindow::setRunning(bool running)
{
    ui->progressBar->setVisible(running);
    ui->cancelButton->setVisible(running);
    // Export needs an idle runner and at least one line to write.
    ui->exportCsvButton->setEnabled(!running && !lines.empty());
    ui->exportPngButton->setEnabled(!running && !lines.empty());
}

void PlotWindow::showTable(simulate::ResultTable table)
{
    // Stored first, because the points, the messenger switch and the axis ranges below are all
    // read from it.
    samples = std::move(table);
    // The chart deletes its series here, so the pointers in lines are dead until the next
    // statement drops them.
    chart()->removeAllSeries();
    lines.clear();
    for (std::size_t c = 0; c < samples.columns.size(); ++c) {
        QList<QPointF> points;
        points.reserve(qsizetype(samples.rowCount()));
        for (std::size_t row = 0; row < samples.rowCount(); ++row)
            points.append({samples.times[row], samples.at(row, c)});
        auto *line = new QLineSeries;
        line->setName(QString::fromStdString(samples.columns[c]));
        // Handing over all points at once makes the chart update once instead of once per sample.
        line->replace(points);
        chart()->addSeries(line);
        // A series can be attached to an axis only after it belongs to the same chart, hence
        // addSeries first. Its legend marker also exists only from then on.
        line->attachAxis(time_axis);
        line->attachAxis(concentration_axis);
        lines.push_back(line);
        for (QLegendMarker *marker : chart()->legend()->markers(line))
            connect(marker, &QLegendMarker::clicked, this,
                    [this, marker] { toggleFromLegend(marker); });
    }
    // New lines start visible, so the box's state must be applied again to hide messengers when it
    // is unchecked.
    applyMessengerVisibility();
    resetZoom();
    const bool plotted = !lines.empty();
    ui->exportCsvButton->setEnabled(plotted);
    ui->exportPngButton->setEnabled(plotted);
    ui->statusLabel->setText(plotted ? tr("%n samples.", nullptr, int(samples.rowCount()))
                                     : QString());
}

void PlotWindow::toggleFromLegend(QLegendMarker *marker)
{
    QAbstractSeries *line = marker->series();
    // The line's own visibility is the state, so a second click undoes the first. dim runs after
    // the switch and reads the new value: a line just hidden gets the faint label.
    line->setVisible(!line->isVisible());
    // Hiding a line hides its marker too; the marker stays to bring it back.
    marker->setVisible(true);
    dim(marker, !line->isVisible());
}

bool PlotWindow::messengersShown() const
{
    return ui->messengersBox->isChecked();
}

void PlotWindow::setMessengersShown(bool shown)
{
    // The box signals a real change, which runs applyMessengerVisibility; setting the value it
    // already has does nothing.
    ui->messengersBox->setChecked(shown);
}

void PlotWindow::applyMessengerVisibility()
{
    const bool shown = messengersShown();
    for (std::size_t c = 0; c < lines.size(); ++c) {
        // Other lines are skipped, so what the user hid through the legend stays hidden.
        if (!samples.messenger[c])
            continue;
        lines[c]->setVisible(shown);
        for (QLegendMarker *marker : chart()->legend()->markers(lines[c])) {
            // Unlike a legend click, the box hides the entry together with its line. Showing
            // messengers again brings all of them back undimmed, including those hidden one by
            // one.
            marker->setVisible(shown);
            dim(marker, false);
        }
    }
}

void PlotWindow::resetZoom()
{
    chart()->zoomReset();
    // The time axis needs a width above zero: no samples give 0 to 1, and a lone sample at time 0
    // gives an end of 1e-12.
    const double end = samples.times.empty() ? 1.0 : std::max(samples.times.back(), 1e-12);
    // Starting both at zero keeps zero on the axis. Values of hidden lines count too, so the scale
    // does not depend on what is shown.
    double low = 0.0, high = 0.0;
    for (double value : samples.values) {
        low = std::min(low, value);
        high = std::max(high, value);
    }
    // The integrator's rounding leaves specks below zero; they are not worth an axis label.
    if (low < 0.0 && -low < 1e-6 * high)
        low = 0.0;
    time_axis->setRange(0.0, end);
    // The top gets 5 percent of headroom: 0 to 8 becomes 0 to 8.4. All-zero values would give an
    // empty range, so the axis then runs from 0 to 1. applyNiceNumbers afterwards adjusts the
    // range to round tick values.
    concentration_axis->setRange(low, high > low ? low + (high - low) * 1.05 : low + 1.0);
    concentration_axis->applyNiceNumbers();
}

bool PlotWindow::exportCsv(const QString &path, QString *error) const
{
    // The CSV follows the messengers box, not the legend: a line hidden by a legend click is still
    // written.
    return simulate::writeCsv(samples, path,
                              messengersShown() ? simulate::Messengers::Included
                                                : simulate::Messengers::Omitted,
                              error);
}

bool PlotWindow::exportPng(const QString &path) const
{
    // Saves the view as it appears, at its present size and zoom and without hidden lines. False
    // means the image could not be written.
    return ui->chartView->grab().save(path, "PNG");
}

void PlotWindow::askCsvPath()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Export CSV"), QString(),
                                                      tr("CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!exportCsv(path, &error))
        QMessageBox::warning(this, tr("Export CSV"), error);
}

void PlotWindow::askPngPath()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Export PNG"), QString(),
                                                      tr("PNG images (*.png)"));
    if (path.isEmpty())
        return;
    if (!exportPng(path))
        QMessageBox::warning(this, tr("Export PNG"), tr("Cannot write %1.").arg(path));
}
