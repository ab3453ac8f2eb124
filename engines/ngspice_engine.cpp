#include "engines/ngspice_engine.h"

#include "engines/timed_network.h"
#include "spice/ngspice_run.h"

namespace engines {

namespace {

Result::Status statusOf(spice::Outcome::Status status)
{
    switch (status) {
    case spice::Outcome::Status::Finished:
        return Result::Status::Finished;
    case spice::Outcome::Status::Failed:
        return Result::Status::Failed;
    case spice::Outcome::Status::Cancelled:
        return Result::Status::Cancelled;
    }
    return Result::Status::Failed;
}

Result runNgspice(const kinetics::Network &network, const std::string &system,
                  const Schedule &schedule, const Settings &, const Control &control)
{
    spice::Options options;
    options.messengers = control.messengers;
    options.progress = control.progress;
    options.cancel = control.cancel;
    std::optional<kinetics::Network> copy;
    spice::Outcome outcome = spice::run(timedNetwork(network, schedule, copy), system, options);
    Result result;
    result.status = statusOf(outcome.status);
    result.message = std::move(outcome.message);
    result.log = std::move(outcome.log);
    result.table = std::move(outcome.table);
    return result;
}

} // namespace

Engine ngspiceEngine()
{
    return {kNgspice,
            QT_TRANSLATE_NOOP("engines", "ngspice (its shared library) over the system's SPICE "
                                         "circuit"),
            {},
            runNgspice};
}

} // namespace engines
