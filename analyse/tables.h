#pragma once

#include "analyse/scan.h"
#include "analyse/stochastic.h"

#include <QByteArray>

#include <cstddef>
#include <vector>

// The analyses' answers as CSV tables, the same bytes from the command line
// and from the window.
namespace analyse {

// A number as the tables write it: the shortest text that reads back as the
// same double; nothing for NaN, a value the analysis did not find.
QByteArray tableNumber(double value);

// One row per point: the settings' values, then each species' readout
// (`values`: points x species of the scan).
QByteArray scanTable(const kinetics::Network &network, const Scan &scan,
                     const std::vector<double> &values);

// One row per time: each state of `shown`'s mean, standard deviation and
// percentiles.
QByteArray ensembleTable(const kinetics::Network &network, const std::vector<std::size_t> &shown,
                         const EnsembleSummary &summary);

} // namespace analyse
