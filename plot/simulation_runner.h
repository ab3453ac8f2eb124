#pragma once

#include "kinetics/network.h"
#include "plot/background_run.h"
#include "simulate/simulation.h"

// Runs one simulation of the preview in the background.
class SimulationRunner : public BackgroundRun
{
    Q_OBJECT

public:
    using BackgroundRun::BackgroundRun;
    ~SimulationRunner() override;

    // Starts a run unless one is going; answers whether it started.
    bool start(kinetics::Network network, simulate::Options options = {});
    // The outcome of the run that last finished, handed over once.
    simulate::Outcome takeOutcome() { return std::move(last); }

private:
    void keepOutcome() override;

    kinetics::Network network;
    simulate::Outcome running;
    simulate::Outcome last;
};
