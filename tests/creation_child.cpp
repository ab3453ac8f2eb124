// Creates the synthetic network's system, for a parent that watches or
// kills it. Exit status 0 when the system was written, 1 when it was not,
// 2 for a usage error. With PAUSE_MS, the creation says "publishing" on the
// standard output once it has worked out what it publishes, and waits that
// long before it does.
// Usage: creation_child OUTPUT_FOLDER PATTERN_FOLDER REACTION_COUNT [SIMULATION_TIME [PAUSE_MS]]

#include "generate/system_creation.h"
#include "support/synthetic_network.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

int main(int argc, char *argv[])
{
    if (argc < 4 || argc > 6)
        return 2;
    const int reaction_count = std::atoi(argv[3]);
    SyntheticNetwork network = syntheticNetwork(reaction_count, 3 * reaction_count);
    if (argc >= 5)
        network.request.simulation_time = std::atof(argv[4]);
    if (argc == 6) {
        const std::chrono::milliseconds pause(std::atol(argv[5]));
        setBeforePublishHook([pause] {
            std::cout << "publishing" << std::endl;
            std::this_thread::sleep_for(pause);
        });
    }
    const CreationResult result = createSystem(network.model, network.request, {argv[1], argv[2]});
    for (const string &reason : result.reasons)
        std::cerr << reason << '\n';
    return result.written ? 0 : 1;
}
