#pragma once

#include "kinetics/network.h"
#include "kinetics/sampling.h"
#include "simulate/result_table.h"

#include <QString>

#include <atomic>
#include <cstddef>
#include <functional>
#include <vector>

// Integrates a network with CVODE (BDF, Newton, sparse direct solves by KLU),
// restarting at every switch of a driven species.
namespace simulate {

struct Options
{
    // Per step. The absolute tolerance is this share of the network's
    // concentration scale (concentrationScale), so that a species that binds
    // away or decays reaches zero to well below what the plot and the CSV show;
    // a state that a fast flux reads or fills gets a finer one (down to 1e-10
    // of it), by how far the Jacobian at the start says its error would carry
    // within a sample.
    double relative_tolerance = 1.0e-8;
    double absolute_tolerance_share = 1.0e-12;
    // Internal steps allowed between two samples before the solver gives up.
    long max_steps_per_sample = 100000;
    Messengers messengers = Messengers::Included;
    // Called after each sample with the share of the simulated time done.
    std::function<void(double)> progress;
    // Set from any thread to stop the run soon; the outcome is then Cancelled.
    const std::atomic<bool> *cancel = nullptr;
    // When set, each sample goes here (its time, then one value per column of
    // the table) instead of into the outcome's table, which then has its
    // columns and no rows: a long run holds no more than its state.
    std::function<void(double time, const double *values)> sample_sink;
};

// What the solver did, summed over the restarts.
struct SolverWork
{
    long steps = 0;
    long derivative_evaluations = 0;
    long jacobian_evaluations = 0;
    long restarts = 0;
};

struct Outcome
{
    enum class Status { Finished, Failed, Cancelled };
    Status status = Status::Failed;
    QString message;   // why it failed; empty when finished
    // When the solver failed on the way: the time it got to. Equations that
    // run away stop both engines there, whatever their steps.
    double stopped_at = 0.0;
    ResultTable table; // empty unless finished
    SolverWork work;

    bool finished() const { return status == Status::Finished; }
};

// The sampling the preview and ngspice share (kinetics/sampling.h).
using kinetics::concentrationScale;
using kinetics::kMaxTableValues;
using kinetics::sampleCount;
using kinetics::SampleClock;
using kinetics::sampleTimes;

// The table a run of `network` fills, before its first row: the columns,
// which are messenger RNAs, and which protein each messenger RNA makes.
ResultTable emptyTable(const kinetics::Network &network, Messengers messengers);

Outcome run(const kinetics::Network &network, const Options &options = {});

} // namespace simulate
