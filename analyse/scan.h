#pragma once

#include "analyse/settings.h"
#include "kinetics/network.h"

#include <QString>

#include <atomic>
#include <cstddef>
#include <vector>

// A grid of one or two settings, each point read out as one number per
// species: each point is a network of its own, so the points can be made in
// any order and by any process.
namespace analyse {

struct ScanAxis
{
    Setting setting;
    double from = 0.0, to = 0.0;
    int points = 2;
    bool logarithmic = false;

    std::vector<double> values() const;
};

enum class Readout { Final, Steady, Maximum, Minimum, Period, Amplitude };

const char *readoutName(Readout readout);
// Every readout, in the order the command line and the dialog list them.
std::vector<Readout> readouts();
// By its name on the command line; false when there is none of that name.
bool readoutOf(const std::string &name, Readout *readout);

struct Scan
{
    std::vector<ScanAxis> axes; // one or two; the first varies slowest
    Readout readout = Readout::Final;
    std::vector<std::size_t> species; // states read out

    std::size_t pointCount() const;
    // The settings' values at point `index`, one per axis.
    std::vector<double> pointValues(std::size_t index) const;
};

// Why the scan cannot run: no axis or more than two, fewer than one point
// (or one point over a range), a logarithmic axis through 0, a value outside
// a setting's range, no species. Empty when it can.
QString scanProblem(const Scan &scan);

// The readout at one point: one number per species of the scan, NaN where
// the point has none (no steady state found, no sustained oscillation, a run
// that failed).
std::vector<double> scanPoint(const kinetics::Network &network, const Scan &scan,
                              std::size_t index, const std::atomic<bool> *cancel = nullptr);

} // namespace analyse
