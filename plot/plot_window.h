#pragma once

#include "engines/runner.h"
#include "spice/ngspice_run.h"
#include "simulate/result_table.h"
#include "simulate/traces.h"

#include <QWidget>

#include <memory>
#include <optional>

class QChart;
class QCheckBox;
class QLegendMarker;
class QLineSeries;
class QValueAxis;

namespace Ui {
class PlotWindow;
}

// A simulation's plot: one line per species (messenger RNAs on request, dashed
// in their protein's colour), a legend whose markers show and hide lines,
// rubber-band zoom with round ticks, and export of the samples as CSV and of
// the picture as PNG. The lines are drawn from a decimated copy of the
// samples. It runs the simulation it is given off the GUI thread, with a
// progress bar and a Cancel button.
class PlotWindow : public QWidget
{
    Q_OBJECT

public:
    explicit PlotWindow(const QString &system_name, QWidget *parent = nullptr);
    ~PlotWindow() override;

    // Starts simulating `network`; the plot appears when the run finishes.
    void simulate(kinetics::Network network);
    // The same with any engine of the registry (engines/).
    void simulateWith(const engines::Engine &engine, kinetics::Network network);
    // Plots samples already at hand, and keeps them for the CSV export.
    void showTable(simulate::ResultTable table);
    // Plots a run whose samples went elsewhere; there is then no CSV to export.
    void showTraces(simulate::Traces traces);

    // Simulates `network` as simulate() does, then runs the same system's
    // circuit in ngspice and draws ngspice's lines over the preview's.
    void simulateWithNgspice(kinetics::Network network);
    // Draws ngspice's samples, of the same columns and times as the preview's
    // shown samples, dotted over them, with a toggle and the largest difference.
    void showNgspice(const simulate::ResultTable &table);
    bool ngspiceShown() const;
    void setNgspiceShown(bool shown);
    // The largest difference between ngspice and the preview, once drawn.
    std::optional<spice::Difference> ngspiceDifference() const { return spice_difference; }

    QChart *chart() const;
    const simulate::ResultTable &table() const { return samples; }
    bool messengersShown() const;
    void setMessengersShown(bool shown);

    // The samples of the lines the legend lists (messenger RNAs when shown).
    bool exportCsv(const QString &path, QString *error) const;
    // The plot as shown, titled with the system and the time range; written
    // whole or not at all.
    bool exportPng(const QString &path, QString *error) const;
    // That picture's PNG bytes; empty when it could not be encoded.
    QByteArray pngBytes() const;

signals:
    // After each run, whether it gave a plot.
    void simulationFinished(bool plotted);
    // After an ngspice run, whether its lines were drawn.
    void ngspiceFinished(bool drawn);

private:
    void drawTraces();
    void spiceFinished();
    void applyNgspiceVisibility();
    void runFinished();
    void showProgress(int percent);
    void setRunning(bool running);
    void toggleFromLegend(QLegendMarker *marker);
    void applyMessengerVisibility();
    void resetZoom();
    void timeRangeChanged();
    QString askExportPath(const QString &caption, const QString &filter,
                          const QString &extension);
    void askCsvPath();
    void askPngPath();

    std::unique_ptr<Ui::PlotWindow> ui;
    engines::Runner runner;
    QString system;
    simulate::ResultTable samples; // rows only when shown from a table
    simulate::Traces drawn;
    std::vector<QLineSeries *> lines; // one per column of the samples
    QValueAxis *time_axis = nullptr;
    QValueAxis *concentration_axis = nullptr;
    engines::Runner spice_runner;
    std::optional<kinetics::Network> spice_pending; // run in ngspice once the preview is drawn
    std::vector<QLineSeries *> spice_lines;
    QCheckBox *spice_box = nullptr;
    std::optional<spice::Difference> spice_difference;
    double spice_floor = spice::kDifferenceShare; // of the system ngspice runs
};
