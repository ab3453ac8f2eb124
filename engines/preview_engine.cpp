#include "engines/preview_engine.h"

#include "engines/timed_network.h"
#include "simulate/simulation.h"

namespace engines {

namespace {

const char *const kRelativeTolerance = "relative_tolerance";
const char *const kAbsoluteToleranceShare = "absolute_tolerance_share";
const char *const kMaxStepsPerSample = "max_steps_per_sample";

Result::Status statusOf(simulate::Outcome::Status status)
{
    switch (status) {
    case simulate::Outcome::Status::Finished:
        return Result::Status::Finished;
    case simulate::Outcome::Status::Failed:
        return Result::Status::Failed;
    case simulate::Outcome::Status::Cancelled:
        return Result::Status::Cancelled;
    }
    return Result::Status::Failed;
}

Result runPreview(const kinetics::Network &network, const std::string &, const Schedule &schedule,
                  const Settings &settings, const Control &control)
{
    static const Engine engine = previewEngine();
    simulate::Options options;
    options.relative_tolerance = settingValue(engine, settings, kRelativeTolerance);
    options.absolute_tolerance_share = settingValue(engine, settings, kAbsoluteToleranceShare);
    options.max_steps_per_sample = long(settingValue(engine, settings, kMaxStepsPerSample));
    options.messengers = control.messengers;
    options.progress = control.progress;
    options.cancel = control.cancel;
    std::optional<kinetics::Network> copy;
    simulate::Outcome outcome = simulate::run(timedNetwork(network, schedule, copy), options);
    Result result;
    result.status = statusOf(outcome.status);
    result.message = std::move(outcome.message);
    result.table = std::move(outcome.table);
    return result;
}

} // namespace

Engine previewEngine()
{
    const simulate::Options defaults;
    return {kPreview,
            QT_TRANSLATE_NOOP("engines", "CVODE (BDF, Newton, sparse direct solves) over the "
                                         "network's equations"),
            {{kRelativeTolerance, defaults.relative_tolerance, 1.0e-14, 1.0e-2,
              QT_TRANSLATE_NOOP("engines", "The relative tolerance of each step.")},
             {kAbsoluteToleranceShare, defaults.absolute_tolerance_share, 1.0e-20, 1.0e-3,
              QT_TRANSLATE_NOOP("engines", "The absolute tolerance, as a share of the "
                                           "network's concentration scale.")},
             {kMaxStepsPerSample, double(defaults.max_steps_per_sample), 1.0, 1.0e9,
              QT_TRANSLATE_NOOP("engines", "The internal steps allowed between two samples.")}},
            runPreview};
}

} // namespace engines
