#pragma once

#include "analyse/scan.h"
#include "analyse/sensitivity.h"
#include "analyse/stochastic.h"
#include "plot/analysis_plots.h"

#include <cstddef>
#include <vector>

// The analyses' answers as pictures, the same for the window and for
// tolvane-cli's --png.
namespace plot {

// A scan of one setting: a curve per species read out. `values` holds
// points x species of the scan.
CurvePlot scanCurves(const QString &system, const kinetics::Network &network,
                     const analyse::Scan &scan, const std::vector<double> &values);
// A scan of two settings: the heat map of species `k` of the scan.
HeatMap scanHeatMap(const QString &system, const kinetics::Network &network,
                    const analyse::Scan &scan, const std::vector<double> &values, std::size_t k);

// Each state of `shown` (the summary's states): its mean between the
// outermost percentiles, and the next ones inward when there are four or more.
BandPlot ensembleBands(const QString &system, const kinetics::Network &network,
                       const std::vector<std::size_t> &shown,
                       const analyse::EnsembleSummary &summary);
QString histogramTitle(const QString &system, const QString &species, double time,
                       std::size_t runs);

// How `state` moves with each constant over the run, scaled by the constant
// over the state's level when `scaled` (left out where the level is 0).
CurvePlot sensitivityCurves(const QString &system, const kinetics::Network &network,
                            const analyse::SensitivityOutcome &outcome, std::size_t state,
                            bool scaled);

} // namespace plot
