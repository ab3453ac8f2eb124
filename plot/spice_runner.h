#pragma once

#include "kinetics/network.h"
#include "plot/background_run.h"
#include "spice/ngspice_run.h"

#include <string>

// Runs a system's circuit in ngspice in the background, as SimulationRunner
// runs the preview.
class SpiceRunner : public BackgroundRun
{
    Q_OBJECT

public:
    using BackgroundRun::BackgroundRun;
    ~SpiceRunner() override;

    // Starts a run unless one is going; answers whether it started.
    bool start(kinetics::Network network, std::string system);
    // The outcome of the run that last finished, handed over once.
    spice::Outcome takeOutcome() { return std::move(last); }

private:
    void keepOutcome() override;

    kinetics::Network network;
    std::string system;
    spice::Outcome running;
    spice::Outcome last;
};
