#include "engines/timed_network.h"

namespace engines {

const kinetics::Network &timedNetwork(const kinetics::Network &network, const Schedule &schedule,
                                      std::optional<kinetics::Network> &copy)
{
    if (schedule.step_time == network.step_time && schedule.end_time == network.sim_time)
        return network;
    copy = network;
    copy->step_time = schedule.step_time;
    copy->sim_time = schedule.end_time;
    return *copy;
}

} // namespace engines
