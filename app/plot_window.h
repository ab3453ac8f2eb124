#pragma once

#include "app/simulation_runner.h"
#include "simulate/result_table.h"

#include <QWidget>

#include <memory>

class QChart;
class QLegendMarker;
class QLineSeries;
class QValueAxis;

namespace Ui {
class PlotWindow;
}

// A simulation's plot: one line per species (messenger RNAs on request), a
// legend whose markers show and hide lines, rubber-band zoom, and export of
// the samples as CSV and of the picture as PNG. It runs the simulation it is
// given off the GUI thread, with a progress bar and a Cancel button.
class PlotWindow : public QWidget
{
    Q_OBJECT

public:
    explicit PlotWindow(const QString &system_name, QWidget *parent = nullptr);
    ~PlotWindow() override;

    // Starts simulating `network`; the plot appears when the run finishes.
    void simulate(kinetics::Network network);
    // Plots samples already at hand.
    void showTable(simulate::ResultTable table);

    QChart *chart() const;
    const simulate::ResultTable &table() const { return samples; }
    bool messengersShown() const;
    void setMessengersShown(bool shown);

    // The samples of the lines the legend lists (messenger RNAs when shown).
    bool exportCsv(const QString &path, QString *error) const;
    bool exportPng(const QString &path) const;

signals:
    // After each run, whether it gave a plot.
    void simulationFinished(bool plotted);

private:
    void runFinished();
    void showProgress(int percent);
    void setRunning(bool running);
    void toggleFromLegend(QLegendMarker *marker);
    void applyMessengerVisibility();
    void resetZoom();
    void askCsvPath();
    void askPngPath();

    std::unique_ptr<Ui::PlotWindow> ui;
    SimulationRunner runner;
    simulate::ResultTable samples;
    std::vector<QLineSeries *> lines; // one per column of the samples
    QValueAxis *time_axis = nullptr;
    QValueAxis *concentration_axis = nullptr;
};
