#include "backends/entries.h"

#include "backends/system_network.h"
#include "simulate/simulation.h"

namespace backends {

namespace {

QString writeSamples(const Subject &subject, const QString &path)
{
    QString error;
    const auto network = networkOf(subject, &error);
    if (!network)
        return error;
    simulate::Options options;
    options.messengers = simulate::Messengers::Omitted;
    const simulate::Outcome outcome = simulate::run(*network, options);
    if (!outcome.finished())
        return outcome.message;
    simulate::writeCsv(outcome.table, path, options.messengers, &error);
    return error;
}

} // namespace

BackEnd csvBackEnd()
{
    return {"csv",
            QT_TRANSLATE_NOOP("backends", "the preview's samples of the system (time, then one "
                                          "column per species), as CSV"),
            ".csv", Reads::System, false, writeSamples};
}

} // namespace backends
