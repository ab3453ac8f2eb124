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
    // A schedule's own times hold whatever the run's end; only its corners
    // are cut there. The counting drives keep their switches as they are.
    for (drive_schedule::Waveform &waveform : copy->drives)
        if (waveform.levels.form != drive_schedule::Form::Counting)
            waveform = drive_schedule::schedule(1, schedule.end_time, {waveform.levels}).front();
    return *copy;
}

} // namespace engines
