#pragma once

#include "generate/spice_netlist.h"
#include "kinetics/network.h"
#include "simulate/result_table.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>
#include <string>

// Runs a system's SPICE circuit in ngspice's shared library, in this process:
// the circuit goes in as lines, the node voltages come back point by point
// through its data callback and are sampled as they come.
namespace spice {

struct Options
{
    simulate::Messengers messengers = simulate::Messengers::Included;
    // Called from ngspice's thread with the share of the simulated time done.
    std::function<void(double)> progress;
    // Set from any thread to stop the run soon; the outcome is then Cancelled.
    const std::atomic<bool> *cancel = nullptr;
};

struct Outcome
{
    enum class Status { Finished, Failed, Cancelled };
    Status status = Status::Failed;
    // Why it failed, naming the system, with ngspice's own error lines; empty
    // when finished.
    QString message;
    // Everything ngspice printed, in its words, one line each.
    QStringList log;
    // The table the preview fills for the same network, sampled at the same
    // times; empty unless finished.
    simulate::ResultTable table;

    bool finished() const { return status == Status::Finished; }
};

// Where two runs of one system differ most: |a-b| / max(|a|, |b|, floor)
// over every sample of every column both have.
struct Difference
{
    double relative = 0.0;
    std::string column;
    double time = 0.0;
};
// Concentrations below this share of the system's concentration scale (its
// largest initial value or drive level) differ absolutely.
constexpr double kDifferenceShare = 1.0e-6;
double differenceFloor(const kinetics::Network &network);
// Nothing when the tables have no sample in common.
std::optional<Difference> largestDifference(const simulate::ResultTable &a,
                                            const simulate::ResultTable &b, double floor);

// Writes the circuit of `network` and runs it.
Outcome run(const kinetics::Network &network, const std::string &system,
            const Options &options = {});

// Runs `netlist`, written for `network`.
Outcome runNetlist(const spice_netlist::Netlist &netlist, const kinetics::Network &network,
                   const std::string &system, const Options &options = {});

} // namespace spice
