#include "plot/spice_runner.h"

// The thread reads the network and writes the outcome: it must end first.
SpiceRunner::~SpiceRunner()
{
    stop();
}

bool SpiceRunner::start(kinetics::Network next, std::string name)
{
    if (isRunning())
        return false;
    network = std::move(next);
    system = std::move(name);
    return startWork(
        [this](std::atomic<bool> *cancel, std::function<void(double)> progress) {
            spice::Options options;
            options.cancel = cancel;
            options.progress = std::move(progress);
            running = spice::run(network, system, options);
        });
}

void SpiceRunner::keepOutcome()
{
    last = std::move(running);
    running = {};
}
