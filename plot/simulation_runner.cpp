#include "plot/simulation_runner.h"

// The thread reads the network and writes the outcome: it must end first.
SimulationRunner::~SimulationRunner()
{
    stop();
}

bool SimulationRunner::start(kinetics::Network next, simulate::Options options)
{
    if (isRunning())
        return false;
    network = std::move(next);
    return startWork([this, options](std::atomic<bool> *cancel,
                                     std::function<void(double)> progress) mutable {
        options.cancel = cancel;
        options.progress = std::move(progress);
        running = simulate::run(network, options);
    });
}

void SimulationRunner::keepOutcome()
{
    last = std::move(running);
    running = {};
}
